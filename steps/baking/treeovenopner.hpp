#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The closed oven door of "treebaking": a tap opens it, puts "hand1" away, points "hand2" at the
// tin and lets it be carried in (its drag component is on it from the start; its box comes on
// here), as the strawberry oven's door does.
class treeovenopner : public baking::OvenDoorOpener {
public:
    // The filled tin.
    engine::Ref<engine::GameObject> mould;

    treeovenopner() : OvenDoorOpener(baking::tree_oven) {}

    static void describe(engine::Schema<treeovenopner>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }
};
