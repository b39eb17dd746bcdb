/*
 * Prepares the doll oven for its first mould when the closed door is tapped, as the last step of
 * the shared opener.
 */
#include "steps/baking/dollovenopner.hpp"

#include "toolkit/drag/dollmoulddrag.hpp"
#include "toolkit/scene_lookup.hpp"

// Replaces the base version without calling it, so the mould's own collider is not switched here.
void dollovenopner::ready_mould() {
    // NOTE: a second drag component would make the mould answer a touch twice.
    if (mpouldcount == 1 && mould1 && !mould1->get_component<dollmoulddrag>())
        mould1->add_component<dollmoulddrag>();
    if (oven)
        toolkit::switch_collider(*oven, true, who());
    else
        toolkit::warn_once("dollovenopner:oven", who(), ": 'oven' is not set; nothing can go in");
}

void dollovenopner::describe(engine::Schema<dollovenopner>& s) {
    describe_common(s);
    s.field("mould1", &dollovenopner::mould1)
        .field("oven", &dollovenopner::oven)
        .field("mpouldcount", &dollovenopner::mpouldcount);
}

ENGINE_REGISTER(dollovenopner);
