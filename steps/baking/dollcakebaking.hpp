#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The oven of "dollbaking": takes each doll mould in by its name ("mould1" keeps its scale, the
// later ones shrink to 0.7 to fit). The fourth mould, which comes with the next button, may be
// baked too.
class dollcakebaking : public baking::OvenContact {
public:
    dollcakebaking() : OvenContact(baking::doll_oven) {}

    // Local scale of the moulds after the first inside the oven.
    static constexpr float kLaterMouldScale = 0.7f;

    static void describe(engine::Schema<dollcakebaking>& s);

protected:
    void take_in(engine::GameObject& mould) override;
};
