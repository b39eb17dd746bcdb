#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The closed oven door of "dollbaking": a tap opens it and lets the first mould be dragged.
class dollovenopner : public baking::OvenDoorOpener {
public:
    // The first mould, and the oven whose trigger area it is carried into.
    engine::Ref<engine::GameObject> mould1, oven;
    // While 1 the tap gives mould1 its drag component.
    int mpouldcount = 1;

    dollovenopner() : OvenDoorOpener(baking::doll_oven) {}

    static void describe(engine::Schema<dollovenopner>& s);

protected:
    engine::GameObject* mould_object() override { return mould1.get(); }
    // mould1 gets a dollmoulddrag (while mpouldcount is 1); the oven's collider comes on.
    void ready_mould() override;
};
