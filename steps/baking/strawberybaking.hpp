#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The scene starter of "strawberybaking": the filled tin slides in, then the door may be tapped.
class strawberybaking : public baking::OvenStarter {
public:
    // The filled tin (its back picture; the batter and the front rim are its children).
    engine::Ref<engine::GameObject> mould;

    strawberybaking() : OvenStarter(baking::strawberry_oven) {}

    static void describe(engine::Schema<strawberybaking>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }
};
