/*
 * Handles the spoon's dip into the flour bag: a trigger entry is matched by name against the
 * shared mixing counter, then the spoon is seated, its heap is scaled up, and the active collider
 * passes from the bag to the bowl.
 */
#include "steps/batter/flourdrop.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "steps/batter/cakemixing.hpp"
#include "toolkit/scene_lookup.hpp"

namespace {
constexpr const char* kWho = "flourdrop";
// Where the spoon sits in the bag while it scoops, relative to its parent.
constexpr engine::Vec3 kSpoonInBag{-1.13f, 3.85f, 0};
}  // namespace

void flourdrop::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& spoon = other.game_object();
    if (spoon.name() != cakemixing::item_name(cakemixing::counter)) return;
    spoon.transform().set_local_position(kSpoonInBag);
    if (engine::GameObject* heap = toolkit::find_named("spoonflour", kWho))
        heap->transform().set_local_scale({1, 1, 1});
    // With the bag off, the full spoon does not trigger this handler again.
    if (engine::GameObject* bag = toolkit::find_named("flourbag", kWho))
        toolkit::switch_collider(*bag, false, kWho);
    if (engine::GameObject* bowl = toolkit::find_named("bowl0", kWho))
        toolkit::switch_collider(*bowl, true, kWho);
}

ENGINE_REGISTER(flourdrop);
