/*
 * Splits the cut into two halves. The trigger contact takes the knife from the player, turns on
 * its animation, both particle effects and the sound, then starts stopknife, which waits and turns
 * them off again before showing the result. The first half works on the object that entered and
 * the second on the `knife` field, so the field must refer to that same object for its animation
 * to end and for it to leave.
 */
#include "steps/finishing/strawberycut.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;

ENGINE_REGISTER(strawberycut);

namespace {

constexpr const char* kWho = "strawberycut";
constexpr const char* kKnifeName = "knife01";
constexpr const char* kSecondEffect = "startp";
constexpr const char* kCuttingSound = "cutting";
constexpr double kCutting_s = 8;
// Out of view, and how long the knife takes to get there.
constexpr engine::Vec3 kKnifeAway{-10, -10, 0};
constexpr double kKnifeAway_s = 0.5;

// Accepts null, so callers can pass a lookup result or an unset reference without testing it
// first.
void particles(GameObject* o, bool on) {
    if (!o) return;
    if (auto* p = toolkit::part_of<engine::ParticleSystem>(*o, "ParticleSystem", kWho))
        on ? p->play() : p->stop();
}

}  // namespace

void strawberycut::on_trigger_enter(engine::Collider& other) {
    GameObject& k = other.game_object();
    if (k.name() != kKnifeName) return;
    // Carried by the player, not passing by.
    auto* drag = k.get_component<dollbowldrag>();
    if (!drag) return;
    // Closes the gate tested just above: a later contact finds no drag member and returns, so a
    // second stopknife is not started.
    k.remove_component(*drag);
    for (engine::BoxCollider* box : k.get_components<engine::BoxCollider>())
        k.remove_component(*box);
    if (auto* a = toolkit::part_of<engine::FrameAnimation>(k, "FrameAnimation", kWho)) {
        a->set_enabled(true);
        // An animation already running once enabled is left alone rather than started again.
        if (!a->is_playing()) a->play();
    }
    if (cuttingpart)
        particles(cuttingpart.get(), true);
    else
        toolkit::warn_once("strawberycut:cuttingpart", kWho,
                           ": 'cuttingpart' is not set; no crumbs");
    toolkit::play_sound(kCuttingSound, kWho);
    particles(toolkit::find_named(kSecondEffect, kWho), true);
    start_routine(stopknife());
}

engine::Routine strawberycut::stopknife() {
    // Objects are fetched from their references only after the wait, and each is tested, since one
    // may be unset by then.
    co_await engine::wait(kCutting_s);
    if (GameObject* k = knife.get())
        if (auto* a = k->get_component<engine::FrameAnimation>()) a->set_enabled(false);
    if (GameObject* s = shape.get()) {
        if (auto* r = toolkit::part_of<engine::SpriteRenderer>(*s, "SpriteRenderer", kWho))
            r->picture = shapesprite;
    } else {
        toolkit::warn_once("strawberycut:shape", kWho,
                           ": 'shape' is not set; the cake keeps its look");
    }
    // A missing `cuttingpart` was reported when the cut began, so it is passed over silently here.
    particles(cuttingpart.get(), false);
    particles(toolkit::find_named(kSecondEffect, kWho), false);
    toolkit::stop_sound(kCuttingSound, kWho);
    // The slide is not awaited: the next button and the burst come as the knife sets off.
    if (GameObject* k = knife.get())
        engine::keyed::move_to(*k, {.to = toolkit::away_point(*k, kKnifeAway),
                                    .time = kKnifeAway_s,
                                    .ease = engine::Ease::InExpo});
    if (GameObject* next = nextbutton.get())
        next->set_active(true);
    else
        toolkit::warn_once("strawberycut:nextbutton", kWho,
                           ": 'nextbutton' is not set; the scene cannot be left");
    toravel_namespace::toravel::particles_1();
}

void strawberycut::describe(engine::Schema<strawberycut>& s) {
    s.field("knife", &strawberycut::knife)
        .field("shape", &strawberycut::shape)
        .field("shapesprite", &strawberycut::shapesprite)
        .field("nextbutton", &strawberycut::nextbutton)
        .field("cuttingpart", &strawberycut::cuttingpart);
    s.method("stopknife", &strawberycut::stopknife);
}
