/*
 * Adds a pick-up step to the shared drag: switch on the collider of the mould set in the field, or
 * warn when it is empty.
 */
#include "toolkit/drag/strawberybowldragnew.hpp"

#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(strawberybowldragnew);

void strawberybowldragnew::picked() {
    if (mould)
        toolkit::switch_collider(*mould, true, "strawberybowldragnew");
    else
        toolkit::warn_once("strawberybowldragnew:mould:" + game_object().name(),
                           "strawberybowldragnew on '", game_object().name(),
                           "': no mould is set; no collider is switched on");
}
