/*
 * Adds a pick-up step to the shared drag: switch on the collider of oven, or warn when none is
 * set.
 */
#include "toolkit/drag/jellymoulddrag.hpp"

#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(jellymoulddrag);

void jellymoulddrag::picked() {
    if (oven)
        toolkit::switch_collider(*oven, true, "jellymoulddrag");
    else
        toolkit::warn_once("jellymoulddrag:oven:" + game_object().name(), "jellymoulddrag on '",
                           game_object().name(), "': no oven is set; no collider is switched on");
}
