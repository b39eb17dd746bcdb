#include "steps/jelly/jellymaking.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/jugdrag.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kWho = "jellymaking";

// Where the jug and then the spoon wait to be picked up, above the pot (world units).
constexpr Vec3 kWaitingAt{1.14f, 3.31f, 0};
constexpr double kJugSlide_s = 1;
constexpr double kSpoonSlide_s = 0.5;
// The box given to the jug: the size of its picture, big enough for a child's finger.
constexpr Vec3 kJugBox{1.8f, 2.1f, 1};

}  // namespace

void jellymaking::start() {
    if (!waterjug) {
        engine::log::warn(kWho, ": 'waterjug' is not set; no water can be poured");
        return;
    }
    engine::keyed::move_to(*waterjug,
                           {.to = kWaitingAt,
                            .time = kJugSlide_s,
                            .ease = engine::Ease::InExpo,
                            .on_complete = "itemdragstart",
                            .on_complete_target = engine::Ref<GameObject>(game_object())});
}

void jellymaking::itemdragstart() {
    toolkit::play_sound("iteminsound", kWho);
    if (!waterjug) return;
    // NOTE: a second call must not stack parts: two drags would leave one following the finger
    // after the pot has taken the jug.
    if (!waterjug->get_component<jugdrag>()) waterjug->add_component<jugdrag>();
    if (!waterjug->get_component<engine::BoxCollider>()) {
        auto& box = waterjug->add_component<engine::BoxCollider>();
        box.size = kJugBox;
    }
}

void jellymaking::spoonwork() {
    if (!spoon) {
        engine::log::warn(kWho, ": 'spoon' is not set; nothing can be stirred");
        return;
    }
    engine::keyed::move_to(*spoon, {.to = kWaitingAt,
                                    .time = kSpoonSlide_s,
                                    .ease = engine::Ease::InExpo,
                                    .on_complete = "spoonitemdragstart",
                                    .on_complete_target = engine::Ref<GameObject>(game_object())});
}

void jellymaking::spoonitemdragstart() {
    toolkit::play_sound("iteminsound", kWho);
    if (!spoon) return;
    auto* drag = spoon->get_component<jugdrag>();
    if (!drag) {
        // Taken out of the player's hands already (the stirring is over), or a fault of the scene.
        toolkit::warn_once("jellymaking:spoon-drag", kWho, ": '", spoon->name(),
                           "' carries no jugdrag; the spoon cannot be picked up");
        return;
    }
    drag->set_enabled(true);
    toolkit::switch_collider(*spoon, true, kWho);
}

void jellymaking::describe(engine::Schema<jellymaking>& s) {
    s.field("waterjug", &jellymaking::waterjug).field("spoon", &jellymaking::spoon);
    s.method("itemdragstart", &jellymaking::itemdragstart)
        .method("spoonwork", &jellymaking::spoonwork)
        .method("spoonitemdragstart", &jellymaking::spoonitemdragstart);
}

ENGINE_REGISTER(jellymaking);
