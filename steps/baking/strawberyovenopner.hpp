#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The closed oven door of "strawberybaking": a tap opens it and lets the tin be carried in (the
// tin's drag component is on it from the start; its box comes on here).
class strawberyovenopner : public baking::OvenDoorOpener {
public:
    // The filled tin.
    engine::Ref<engine::GameObject> mould;

    strawberyovenopner() : OvenDoorOpener(baking::strawberry_oven) {}

    static void describe(engine::Schema<strawberyovenopner>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }
};
