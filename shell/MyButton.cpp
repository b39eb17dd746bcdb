/*
 * Turns the start of a touch into a by-name call on another object, with target, method and
 * argument all taken from described fields. A call that nobody takes leaves only a debug line.
 */
#include "shell/MyButton.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

void MyButton::on_touch_begin() {
    engine::GameObject* target = targetObject.get();
    if (!target || methodName.empty()) {
        engine::log::debug("MyButton on '", game_object().name(), "': no target or method");
        return;
    }
    // Since -1 stands for no argument, it cannot itself be passed on; 0 is sent as a real
    // argument.
    const engine::Arg arg =
        parameterInt == -1 ? engine::Arg::none() : engine::Arg::of(parameterInt);
    // A component without the method ignores the call.
    if (target->send_message(methodName, arg) == 0)
        engine::log::debug("MyButton on '", game_object().name(), "': no component of '",
                           target->name(), "' takes '", methodName, "'");
}

void MyButton::describe(engine::Schema<MyButton>& s) {
    s.field("targetObject", &MyButton::targetObject);
    s.field("methodName", &MyButton::methodName);
    s.field("parameterInt", &MyButton::parameterInt);
}

ENGINE_REGISTER(MyButton);
