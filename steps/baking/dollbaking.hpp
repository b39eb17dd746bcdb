#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The scene starter of "dollbaking": the first mould slides in, then the door may be tapped.
// Every visit of the scene starts the bakes over at the first mould.
class dollbaking : public baking::OvenStarter {
public:
    // The first of the three moulds.
    engine::Ref<engine::GameObject> mould1;

    dollbaking() : OvenStarter(baking::doll_oven) {}

    // ovencloser::moudlcounter back to 1, then the slide-in.
    void start() override;

    static void describe(engine::Schema<dollbaking>& s);

protected:
    engine::GameObject* mould_object() override { return mould1.get(); }
};
