/*
 * Brings the cream bowl in as a two-step chain. start launches a tween and returns at once; when
 * the tween ends it calls knifedrag by name on this component's object, and that makes the bowl
 * draggable. nextleve stands outside the chain.
 */
#include "steps/finishing/strawberycream.hpp"

#include "platform/core/engine.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"

ENGINE_REGISTER(strawberycream);

namespace {
constexpr const char* kWho = "strawberycream";
// Where a bowl waits beside the cake, and how long it takes to get there.
constexpr engine::Vec3 kBowlPlace{-2.2f, -2.29f, 0};
constexpr double kBowlIn_s = 2;
constexpr const char* kThisScene = "strawberycreaming";
}  // namespace

void strawberycream::start() {
    if (!bowl) {
        toolkit::warn_once("strawberycream:bowl", kWho, ": 'bowl' is not set; no cream comes");
        return;
    }
    engine::keyed::move_to(*bowl,
                           {.to = kBowlPlace,
                            .time = kBowlIn_s,
                            .ease = engine::Ease::InExpo,
                            .on_complete = "knifedrag",
                            .on_complete_target = engine::Ref<engine::GameObject>(game_object())});
}

void strawberycream::knifedrag() {
    engine::GameObject* b = bowl.get();
    if (!b) return;
    // The check keeps a repeated call from stacking a second drag component on the bowl.
    if (!b->get_component<dollbowldrag>()) b->add_component<dollbowldrag>();
    toolkit::play_sound("iteminsound", kWho);
}

void strawberycream::nextleve() {
    engine::Engine::current().load_scene(kThisScene);
}

void strawberycream::describe(engine::Schema<strawberycream>& s) {
    s.field("bowl", &strawberycream::bowl);
    // The tween in start finds knifedrag by this string, so the two names must stay equal or the
    // bowl arrives and cannot be dragged.
    s.method("knifedrag", &strawberycream::knifedrag).method("nextleve", &strawberycream::nextleve);
}
