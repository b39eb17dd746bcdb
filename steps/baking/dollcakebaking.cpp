/*
 * Chooses by the mould's name how it enters the doll oven; the shared contact code has already
 * switched the oven's collider off.
 */
#include "steps/baking/dollcakebaking.hpp"

#include "platform/core/game_object.hpp"
#include "toolkit/scene_lookup.hpp"

void dollcakebaking::take_in(engine::GameObject& mould) {
    const std::string& name = mould.name();
    if (name == "mould1") {
        // With no scale given, move_inside leaves the first mould's size alone.
        move_inside(mould, std::nullopt);
    } else if (name == "mould2" || name == "mould3" || name == "mould4") {
        toolkit::play_sound("itemrotatesound", who());
        move_inside(mould, kLaterMouldScale);
    }
    // Anything else has had the common part only.
}

void dollcakebaking::describe(engine::Schema<dollcakebaking>& s) {
    describe_common(s);
}

ENGINE_REGISTER(dollcakebaking);
