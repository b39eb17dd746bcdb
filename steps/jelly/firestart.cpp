/*
 * Answers the tap on the stove switch in one pass: it hides the hint, shows the fire, starts the
 * knob's turn and calls spoonwork on the scene's jellymaking. The first three parts look their
 * objects up by name and are independent, so a missing one skips only its own part.
 */
#include "steps/jelly/firestart.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/jelly/jellymaking.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;

namespace {

constexpr const char* kWho = "firestart";
constexpr double kTurn_s = 3;
constexpr double kTurnBackDelay_s = 3.5;

}  // namespace

void firestart::on_touch_begin() {
    if (GameObject* hint = toolkit::find_named("stovebuttonindicator", kWho)) {
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*hint, "FrameAnimation", kWho))
            a->stop();
        hint->transform().set_local_scale({0, 0, 0});
    }
    if (GameObject* fire = toolkit::find_named("fire1", kWho)) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*fire, "SpriteRenderer", kWho))
            s->color = engine::Color{1, 1, 1, 1};
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*fire, "FrameAnimation", kWho))
            a->play();
    }
    if (GameObject* knob = toolkit::find_named("oven_switch_", kWho)) {
        // The collider goes off before the turn starts, so a tap during the animation cannot start
        // it all again.
        toolkit::switch_collider(*knob, false, kWho);
        engine::keyed::rotate_to(
            *knob, {.to = {0, 0, -180}, .time = kTurn_s, .ease = engine::Ease::Linear});
        // Both turns are queued now, and the delay keeps them apart: the first ends at 3 s, the
        // knob rests for 0.5 s, and the second runs from 3.5 s to 6.5 s.
        engine::keyed::rotate_to(*knob, {.to = {0, 0, 0},
                                         .time = kTurn_s,
                                         .delay = kTurnBackDelay_s,
                                         .ease = engine::Ease::Linear});
    }
    // An unset handle and an object without the component both end as null and share the warning
    // below.
    jellymaking* scene = goscene1 ? goscene1->get_component<jellymaking>() : nullptr;
    if (!scene) {
        toolkit::warn_once("firestart:goscene1", kWho,
                           ": 'goscene1' carries no jellymaking; the spoon does not come");
        return;
    }
    // Called during the tap itself, without waiting for the knob to finish turning.
    scene->spoonwork();
}

void firestart::describe(engine::Schema<firestart>& s) {
    s.field("goscene1", &firestart::goscene1);
}

ENGINE_REGISTER(firestart);
