#pragma once
// A button: a press (finger down and up on it while it is interactable) runs its press handlers.
//
// Press handlers are calls by name, from scene data
//     "on_press": [ { "target": "@object", "method": "selectedshape", "arg": 2 }, ... ]
// or added at run time (add_call), and C++ callbacks added at run time (add_listener). The calls
// by name run first, in list order, then the callbacks; each call goes to every component of its
// target that has the method. A call whose target is gone or whose method no component of the
// target has logs a warning, and the other handlers still run.
//
// While a press is held on it the button tints the Image of its object by `pressed_color`; while
// it is not interactable, by `disabled_color`. The automation door presses it through the by-name
// operation `press`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// One press handler called by name.
struct ButtonCall {
    Ref<GameObject> target;
    std::string method;
    // The argument (kind None for a call without one). For an object argument see arg_object.
    Arg arg;
    Ref<GameObject> arg_object;
    // The argument as written in scene data when no component of the target had the method at
    // load time; it is read with the method's argument kind at the first press.
    std::shared_ptr<const Json> unread_arg;
};

template <>
struct FieldTraits<ButtonCall> {
    static bool read(ButtonCall& v, const Json& j, FieldContext& ctx);
    static void write(const ButtonCall& v, Json& out);
    static void remap(ButtonCall& v, const CopyMap& map);
};

class Button : public Component {
public:
    // Presses do nothing while false (and the button shows disabled_color).
    bool interactable = true;
    // Tints multiplied into the Image of this object.
    Color normal_color = Color::white();
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    // The calls by name run by a press.
    std::vector<ButtonCall> on_press;

    Button() = default;
    // A copy keeps the calls by name but not the C++ callbacks (they belong to their adder).
    Button(const Button& o);

    // Adds a C++ callback, run after the calls by name.
    void add_listener(std::function<void()> fn);
    void remove_all_listeners();
    // Adds a call by name; an object argument (Arg::of(obj)) is held as a weak reference.
    void add_call(Ref<GameObject> target, std::string method, Arg arg = {});
    void clear_calls();

    void set_interactable(bool on) { interactable = on; }
    // Enabled, on an active object, and interactable.
    bool pressable() const { return is_active_and_enabled() && interactable; }
    // Presses the button as a finger would: runs the handlers when it is pressable, else logs
    // why nothing happened. The by-name operation `press`.
    void press();
    // Runs every handler, whatever the button's state.
    void run_handlers();
    // A press is held on the button (the finger is down on it).
    bool held() const { return held_; }
    // The tint the button gives its Image now.
    Color tint() const;

    void on_disable() override { held_ = false; }

    static void describe(Schema<Button>& s);

private:
    friend class UiSystem;
    static void run_call(ButtonCall& call, const std::string& where);

    bool held_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
