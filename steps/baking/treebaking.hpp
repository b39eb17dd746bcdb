#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The scene starter of "treebaking": the filled fir-tree tin slides in, then the door may be
// tapped. It also carries the next button's press handler.
class treebaking : public baking::OvenStarter {
public:
    // The filled tin.
    engine::Ref<engine::GameObject> mould;

    treebaking() : OvenStarter(baking::tree_oven) {}

    // Press handler of the next button: scene number 9 ("treetoping") through the loading scene.
    void nextlevele();

    static void describe(engine::Schema<treebaking>& s);

protected:
    engine::GameObject* mould_object() override { return mould.get(); }
};
