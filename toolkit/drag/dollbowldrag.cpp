#include "toolkit/drag/dollbowldrag.hpp"

#include "platform/core/engine.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(dollbowldrag);

void dollbowldrag::on_enable() {
    if (hand) return;
    // The decoration controller lives in the steps; it is found by its registered name.
    for (engine::GameObject* o : engine::Engine::current().objects()) {
        if (!o || !o->active_in_hierarchy()) continue;
        if (engine::Component* doll = o->get_component("DollToping")) {
            hand.reset(toolkit::object_field(*doll, "hand"));
            return;
        }
    }
}

void dollbowldrag::picked() {
    engine::GameObject* h = hand.get();
    if (!h) return;
    h->set_active(false);
    // Tweens go on while an object is switched off: its pointing loop is ended too.
    engine::keyed::stop(*h);
    engine::chain_kill(*h);
}
