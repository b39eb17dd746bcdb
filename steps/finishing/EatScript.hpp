#pragma once
// The tap area over the cake in the eating layer: every touch that begins on it is a bite where
// the finger is (EatRect places it), with the crunching sound.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

class EatRect;

class EatScript : public engine::Component {
public:
    // Never set (all zero): its z is the depth at which the touch is turned into a world point.
    engine::Vec3 screenPoint{};
    // The world point of the last tap.
    engine::Vec3 offset{};
    // The eating layer's bite placer.
    engine::Ref<EatRect> fsScript;

    // The sound object of a bite.
    static constexpr const char* kBiteSound = "eat bite-chew-eat-salad-crouton-crunch_z1xmzOVd";

    // The bite step.
    void on_touch_begin() override;

    static void describe(engine::Schema<EatScript>& s);
};
