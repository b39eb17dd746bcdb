/*
 * Turns one-line requests into lookups followed by a tween, a particle start, a component switch
 * or a sound. An operation that takes a Target resolves it first through Target::get and does
 * nothing on nullptr. The animation shortcuts then fill a KeyedArgs block, mostly from linear(),
 * and hand it to the keyed tweens, which carry on after the call returns. Effects and sounds go by
 * fixed object names through the toolkit lookups, so renaming such an object in a scene silences
 * its feedback. call_out_fun differs: it returns a routine that spaces two moves in time.
 */
#include "toolkit/toravel.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "platform/ui/button.hpp"
#include "toolkit/scene_lookup.hpp"

namespace toravel_namespace {

using engine::Ease;
using engine::GameObject;
using engine::KeyedArgs;
using engine::Loop;
namespace keyed = engine::keyed;

namespace {

// Seconds and speed of the shortcuts that have them fixed.
constexpr float kPopScale = 0.8f;
constexpr double kPopTime_s = 0.5;
constexpr double kPopStopTime_s = 0.1;
constexpr double kSpinSpeed_deg_per_s = 700;

// Starts the particle effect of the object of that name.
void start_effect(std::string_view name, std::string_view op) {
    // Both the object and its particle system may be missing; each case is warned about by its own
    // lookup and ends only this effect, so a caller's other effects still start.
    GameObject* o = toolkit::find_named(name, op);
    if (!o) return;
    if (auto* p = toolkit::part_of<engine::ParticleSystem>(*o, "ParticleSystem", op)) p->play();
}

// A keyed args block with the helper's defaults: linear, no loop.
KeyedArgs linear(double time_s) {
    // Callers fill in the target afterwards. An axis they leave unset takes no part in the tween,
    // which is how move_x, scale_y and the single-axis shakes work.
    return KeyedArgs{.time = time_s, .ease = Ease::Linear};
}

}  // namespace

GameObject* Target::get(std::string_view op) const {
    // A name is searched for at each call, so the same Target can find a different object once the
    // scene has changed. A Target built from a null pointer still counts as given by object: it
    // ends in the warning below and is not looked up by name.
    if (!by_object_) return toolkit::find_named(name_, op);
    if (!obj_ || obj_->is_destroyed()) {
        engine::log::warn(op, ": the object given is gone; nothing is done");
        return nullptr;
    }
    return obj_;
}

// ---- feedback ----

void toravel::hit(Target target) {
    // Both lookups run before the test, so a call that lacks both the target and the effect warns
    // about both.
    GameObject* obj = target.get("toravel::hit");
    GameObject* effect = toolkit::find_named("Hit_03", "toravel::hit");
    if (!obj || !effect) return;
    effect->transform().set_position(obj->transform().position());
    if (auto* p =
            toolkit::part_of<engine::ParticleSystem>(*effect, "ParticleSystem", "toravel::hit")) {
        // Started again even while it still shows the last hit: the burst is at the new place.
        p->stop();
        p->play();
    }
}

void toravel::particles_1() {
    toolkit::play_sound("particle_1", "toravel::particles_1");
    start_effect("particles_set_1", "toravel::particles_1");
    start_effect("last_2 (1)", "toravel::particles_1");
}

void toravel::particles_2() {
    toolkit::play_sound("particles_3", "toravel::particles_2");
    start_effect("particles_set_2", "toravel::particles_2");
    start_effect("last_2 (1)", "toravel::particles_2");
}

void toravel::particles_3() {
    toolkit::play_sound("particles_3", "toravel::particles_3");
    start_effect("last_2 (1)", "toravel::particles_3");
}

// ---- animation shortcuts ----

void toravel::move(Target target, float x, float y, float time_s) {
    if (GameObject* o = target.get("toravel::move")) {
        KeyedArgs a = linear(time_s);
        a.to = {x, y};
        keyed::move_to(*o, a);
    }
}

void toravel::move_x(Target target, float x, float time_s) {
    if (GameObject* o = target.get("toravel::move_x")) {
        KeyedArgs a = linear(time_s);
        // Only x is set, so a move along x leaves y out of its tween.
        a.x = x;
        keyed::move_to(*o, a);
    }
}

void toravel::move_y(Target target, float y, float time_s) {
    if (GameObject* o = target.get("toravel::move_y")) {
        KeyedArgs a = linear(time_s);
        a.y = y;
        keyed::move_to(*o, a);
    }
}

void toravel::move_to(Target target, Target destination, float time_s) {
    // Target and destination are both resolved before anything moves; if either is missing the
    // target stays where it is.
    GameObject* o = target.get("toravel::move_to");
    GameObject* d = destination.get("toravel::move_to");
    if (!o || !d) return;
    KeyedArgs a = linear(time_s);
    a.to = d->transform().position();  // taken now: the destination may move on
    keyed::move_to(*o, a);
}

void toravel::move_path(Target target, std::string_view path, float time_s) {
    if (GameObject* o = target.get("toravel::move_path"))
        keyed::move_path(*o, path, linear(time_s));
}

void toravel::rotate(Target target, float z, float time_s) {
    if (GameObject* o = target.get("toravel::rotate")) {
        KeyedArgs a = linear(time_s);
        a.z = z;
        keyed::rotate_to(*o, a);
    }
}

void toravel::rotate_by(Target target, float z) {
    if (GameObject* o = target.get("toravel::rotate_by")) {
        KeyedArgs a = linear(0);
        // z counts turns: 1 becomes 360 degrees, about 0.51 s at 700 degrees a second, and 0.5
        // becomes 180 degrees in about 0.26 s. The pace comes from speed, which is why linear gets
        // a time of 0. With a whole number of turns the end faces the same way as the start, so
        // the restart does not show.
        a.z = z * 360.0f;
        a.speed = kSpinSpeed_deg_per_s;
        a.loop = Loop::Restart;
        keyed::rotate_by(*o, a);
    }
}

void toravel::scale(Target target, float x, float y, float time_s) {
    if (GameObject* o = target.get("toravel::scale")) {
        KeyedArgs a = linear(time_s);
        a.to = {x, y};
        keyed::scale_to(*o, a);
    }
}

void toravel::scale_y(Target target, float y, float time_s) {
    if (GameObject* o = target.get("toravel::scale_y")) {
        KeyedArgs a = linear(time_s);
        a.y = y;
        keyed::scale_to(*o, a);
    }
}

namespace {
// Turns to the given axes and starts over each time it gets there, forever.
void shake_axes(Target target, std::string_view op, std::optional<float> x, std::optional<float> y,
                std::optional<float> z, float time_s) {
    // An axis passed as std::nullopt stays unset in the args, so the four public shakes differ
    // only in the axes they fill in.
    if (GameObject* o = target.get(op)) {
        KeyedArgs a = linear(time_s);
        a.x = x;
        a.y = y;
        a.z = z;
        a.loop = Loop::Restart;
        keyed::rotate_to(*o, a);
    }
}
}  // namespace

void toravel::shake(Target target, float x, float y, float time_s) {
    shake_axes(target, "toravel::shake", x, y, std::nullopt, time_s);
}
void toravel::shake_x(Target target, float angle, float time_s) {
    shake_axes(target, "toravel::shake_x", angle, std::nullopt, std::nullopt, time_s);
}
void toravel::shake_y(Target target, float angle, float time_s) {
    shake_axes(target, "toravel::shake_y", std::nullopt, angle, std::nullopt, time_s);
}
void toravel::shake_z(Target target, float angle, float time_s) {
    shake_axes(target, "toravel::shake_z", std::nullopt, std::nullopt, angle, time_s);
}

void toravel::pop_up(Target target) {
    if (GameObject* o = target.get("toravel::pop_up")) {
        KeyedArgs a = linear(kPopTime_s);
        a.to = {kPopScale, kPopScale};
        // Each leg takes kPopTime_s, so a full pulse out and back lasts 1 s. An object resting at
        // scale 1 shrinks to 0.8 and returns.
        a.loop = Loop::PingPong;
        keyed::scale_to(*o, a);
    }
}

void toravel::pop_Stop(Target target) {
    if (GameObject* o = target.get("toravel::pop_Stop")) {
        KeyedArgs a = linear(kPopStopTime_s);
        // The end scale is fixed at 1, not the scale the object had before pop_up, so an object
        // that rests at another size does not get it back here.
        a.to = {1.0f, 1.0f};
        keyed::scale_to(*o, a);
    }
}

namespace {
// The Ref is taken by value so that it lives in the routine's own frame; the lambda's reference to
// it therefore stays valid across the wait.
engine::Routine call_out(engine::Ref<GameObject> obj) {
    auto move_y_spring = [&obj](float y) {
        // Tested at each move, because the object may go away during the wait; the second move is
        // then skipped.
        if (!obj) return;
        KeyedArgs a{.time = 1, .ease = Ease::Spring};
        a.y = y;
        keyed::move_to(*obj, a);
    };
    // The first move fills seconds 0 to 1, the object rests until second 2, and the second move
    // fills seconds 2 to 3. A wait shorter than the first move's 1 s would cut that move off.
    move_y_spring(1);
    co_await engine::wait(2);
    move_y_spring(4);
}
}  // namespace

engine::Routine toravel::call_out_fun(GameObject& obj) {
    return call_out(engine::Ref<GameObject>(obj));
}

// ---- switches ----

namespace {
// Part selects the component, while kind is only the text used in the warning and its key; the two
// are paired by hand in each caller below.
template <class Part>
void switch_part(Target target, std::string_view op, std::string_view kind, bool on) {
    if (GameObject* o = target.get(op))
        if (auto* p = toolkit::part_of<Part>(*o, kind, op)) p->set_enabled(on);
}
}  // namespace

void toravel::col_on(Target target) {
    switch_part<engine::BoxCollider>(target, "toravel::col_on", "BoxCollider", true);
}
void toravel::col_off(Target target) {
    switch_part<engine::BoxCollider>(target, "toravel::col_off", "BoxCollider", false);
}
void toravel::sprite_on(Target target) {
    switch_part<engine::SpriteRenderer>(target, "toravel::sprite_on", "SpriteRenderer", true);
}
void toravel::sprite_off(Target target) {
    switch_part<engine::SpriteRenderer>(target, "toravel::sprite_off", "SpriteRenderer", false);
}
void toravel::but_on(Target target) {
    switch_part<engine::Button>(target, "toravel::but_on", "Button", true);
}
void toravel::but_off(Target target) {
    switch_part<engine::Button>(target, "toravel::but_off", "Button", false);
}
void toravel::layer(Target target, int order) {
    if (GameObject* o = target.get("toravel::layer"))
        toolkit::set_order(*o, order, "toravel::layer");
}

// ---- sounds ----

void toravel::amazing() {
    toolkit::play_sound("Amazing", "toravel::amazing");
}
void toravel::amazing_u() {
    toolkit::play_sound("Amazing you did it", "toravel::amazing_u");
}
void toravel::fantastic() {
    toolkit::play_sound("Fantastic", "toravel::fantastic");
}
void toravel::good_job() {
    // The object's name differs from the method's, and the lookup is exact, so the string has to
    // follow the scene.
    toolkit::play_sound("Great job", "toravel::good_job");
}
void toravel::nice() {
    toolkit::play_sound("Nice work", "toravel::nice");
}
void toravel::very_good() {
    toolkit::play_sound("Very good", "toravel::very_good");
}
void toravel::outstanding() {
    toolkit::play_sound("Outstanding", "toravel::outstanding");
}
void toravel::splendid() {
    toolkit::play_sound("Splendid", "toravel::splendid");
}

const char* toravel::click_sound(int n) {
    // The sound objects as the scenes name them: three spellings.
    static const char* const names[] = {"click-1",  "click-2",  "click-3", "click-4", "click-5",
                                        "click-6",  "click-7",  "click-8", "click-9", "click-10",
                                        "click-11", "Click-12", "click_1", "click_2", "click_3",
                                        "click_4",  "click_5",  "click_6"};
    // Draws count from 1 and the array from 0: 12 gives "Click-12", 13 gives "click_1" and 18
    // gives "click_6". A draw outside 1 to 18 gives nullptr. A longer or shorter list needs this
    // bound and the range in click() changed with it.
    return n >= 1 && n <= 18 ? names[n - 1] : nullptr;
}

void toravel::click() {
    engine::Engine* e = engine::Engine::current_or_null();
    if (!e) return;
    // The upper bound is exclusive. Staying within 1 to 18 matters because click_sound's result
    // becomes a string_view, which must not be built from nullptr.
    int n = e->random().range(1, 19);  // 1 to 18
    toolkit::play_sound(click_sound(n), "toravel::click");
}

}  // namespace toravel_namespace
