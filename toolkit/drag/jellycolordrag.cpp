/*
 * Gives a bottle disabled in mid-drag its released drawing order, 22.
 */
#include "toolkit/drag/jellycolordrag.hpp"

#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(jellycolordrag);

void jellycolordrag::on_disable() {
    // A bottle not held keeps its current order.
    if (held() && rules().released_order)
        toolkit::set_order(game_object(), *rules().released_order, "jellycolordrag");
}
