#pragma once
// The stove switch of jelly making (the object "oven_switch_"): a tap lights the fire, turns the
// knob half a turn and back, and has the spoon brought in. Its box is on only while the stove is
// due (the pot switches it on once the flavour is in) and goes off at the tap: it works once.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class firestart : public engine::Component {
public:
    // The object carrying the scene's jellymaking component.
    engine::Ref<engine::GameObject> goscene1;

    void on_touch_begin() override;

    static void describe(engine::Schema<firestart>& s);
};
