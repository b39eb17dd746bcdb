#pragma once
// A touchable object that calls a method by name on every component of a target object when a
// touch begins on it, with one integer argument or none.
#include <string>

#include "platform/core/component.hpp"

class MyButton : public engine::Component {
public:
    // The object whose components receive the call.
    engine::Ref<engine::GameObject> targetObject;
    // The method to call.
    std::string methodName;
    // The integer argument; -1 calls the method without one.
    int parameterInt = -1;

    void on_touch_begin() override;

    static void describe(engine::Schema<MyButton>& s);
};
