/*
 * Opens the scene in two steps. First start slides the bowl to its waiting place, then the end of
 * that slide calls drawpaste by name, which slides the first mould in and gives the bowl its drag
 * component. With dollbowl empty there is no slide to end, so start leads to no mould either.
 */
#include "steps/shaping/dollmoulding.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kWho = "dollmoulding";

// Where the bowl waits to be dragged and where the first mould stands (world units).
constexpr Vec3 kBowlHome{0.33f, 0.58f, 0};
constexpr Vec3 kFirstMouldAt{0.15f, -3.11f, 0};
constexpr double kSlide_s = 0.5;

}  // namespace

void dollmoulding::start() {
    if (dollbowl)
        engine::keyed::move_to(*dollbowl,
                               {.to = kBowlHome,
                                .time = kSlide_s,
                                .ease = engine::Ease::InExpo,
                                .on_complete = "drawpaste",
                                .on_complete_target = engine::Ref<GameObject>(game_object())});
    else
        engine::log::warn(kWho, ": 'dollbowl' is not set; no bowl comes and nothing can be poured");
    toolkit::play_sound("iteminsound", kWho);
}

void dollmoulding::drawpaste() {
    // With mouldcounter at its default of 1 this looks up "mould1". The mould is found by name, so
    // the scene object's name must match.
    const std::string first = "mould" + std::to_string(mouldcounter);
    if (GameObject* mould = toolkit::find_named(first, kWho))
        engine::keyed::move_to(
            *mould, {.to = kFirstMouldAt, .time = kSlide_s, .ease = engine::Ease::InExpo});
    toolkit::play_sound("iteminsound", kWho);
    // Checked after the mould's slide and the sound, so a call without a bowl still brings the
    // mould in.
    if (!dollbowl) return;
    // NOTE: a second call must not stack drag components (see MouldPour::nextcup).
    if (!dollbowl->get_component<dollbowldrag>()) dollbowl->add_component<dollbowldrag>();
}

void dollmoulding::describe(engine::Schema<dollmoulding>& s) {
    s.field("dollbowl", &dollmoulding::dollbowl).field("mouldcounter", &dollmoulding::mouldcounter);
    s.method("drawpaste", &dollmoulding::drawpaste);
}

ENGINE_REGISTER(dollmoulding);
