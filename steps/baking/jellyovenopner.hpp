#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The closed freezer door of "jellyfreez": a tap opens it, switches "hand1" off (if it is still
// there), points "hand2" at the mould and lets the mould be carried in (its jellymoulddrag is on
// it from the start; its box comes on here).
class jellyovenopner : public baking::OvenDoorOpener {
public:
    // The filled mould.
    engine::Ref<engine::GameObject> mould;

    jellyovenopner() : OvenDoorOpener(baking::jelly_freezer) {}

    static void describe(engine::Schema<jellyovenopner>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }
};
