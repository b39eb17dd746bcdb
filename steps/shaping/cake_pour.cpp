/*
 * Carries out the pour for every member class, taking names, poses, times and sounds from the row
 * of rules given at construction. Control passes from the contact through the tilt to drop, called
 * by name, and from there to pour_end, either by the growth's completion or by a timed routine. An
 * object missing from the scene costs only its own part of the pour, and the chain still reaches
 * its end. The row is held by pointer, so it must outlive the component.
 */
#include "steps/shaping/cake_pour.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/shaping/pour_tween.hpp"
#include "toolkit/away.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

namespace shaping {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

std::string CakePour::who() const {
    return type().name + " on '" + engine::json_io::object_path(&game_object()) + "'";
}

// The warning's key joins type, object and field, so each empty field of each mould is reported
// once, even though `partical` is asked for at both the start and the end of the pour.
GameObject* CakePour::needed(const Ref<GameObject>& ref, const char* field) const {
    if (GameObject* o = ref.get()) return o;
    toolkit::warn_once(type().name + ":" + game_object().name() + ":" + field, who(), ": '", field,
                       "' is not set; that step of the pour is skipped");
    return nullptr;
}

void CakePour::on_trigger_enter(engine::Collider& other) {
    const CakePourRules& r = *rules_;
    GameObject& entering = other.game_object();
    if (entering.name() != r.bowl_name) return;

    // Out of the player's hands for good: no drag component and nothing left to touch, so a
    // second contact cannot come either.
    if (engine::Component* drag = entering.get_component(r.bowl_drag))
        entering.remove_component(*drag);
    for (engine::BoxCollider* box : entering.get_components<engine::BoxCollider>())
        entering.remove_component(*box);

    entering.transform().set_position(r.pour_at);
    // The completion goes to the mould's object, where drop is registered, and not to the bowl
    // that is turning.
    engine::keyed::rotate_to(
        entering, pour_tween({0, 0, r.tilt_deg}, {.time_s = r.tilt_s}, "drop", game_object()));
}

void CakePour::switch_stream(bool on) {
    GameObject* stream = needed(partical, "partical");
    if (!stream) return;
    auto* p = toolkit::part_of<engine::ParticleSystem>(*stream, "ParticleSystem", who());
    if (!p) return;
    if (on)
        p->play();
    else
        p->stop();
}

void CakePour::drop() {
    const CakePourRules& r = *rules_;
    switch_stream(true);
    // A row may leave the sound null; the same test in pour_end keeps the start and the stop
    // paired.
    if (r.pour_sound) toolkit::play_sound(r.pour_sound, who());

    if (GameObject* batter = needed(bowlinner, "bowlinner")) {
        const float s = r.bowl_inner_scale;
        engine::chain(*batter).scale(Vec3{s, s, s}, r.shrink.time_s).delay(r.shrink.delay_s);
    }
    if (GameObject* batter = needed(mouldinner, "mouldinner")) {
        // The growth belongs to the batter picture, which may outlast this component; the handle
        // is checked before pour_end is called.
        Ref<CakePour> self(this);
        engine::chain(*batter)
            .scale(Vec3{1, 1, 1}, r.growth.time_s)
            .delay(r.growth.delay_s)
            .on_complete([self] {
                if (CakePour* p = self.get()) p->pour_end();
            });
    } else {
        // Delay plus growth time is when the tween would have completed, so the stream and the
        // sound run equally long without the picture.
        start_routine(end_after(r.growth.delay_s + r.growth.time_s));
    }
}

engine::Routine CakePour::end_after(double seconds) {
    co_await engine::wait(seconds);
    pour_end();
}

void CakePour::pour_end() {
    const CakePourRules& r = *rules_;
    switch_stream(false);
    if (r.pour_sound) toolkit::stop_sound(r.pour_sound, who());

    GameObject& self = game_object();
    if (GameObject* b = needed(bowl, "bowl")) {
        // Neither tween names a completion: nothing waits for the bowl, and the button below shows
        // while it is still tilting back and leaving.
        engine::keyed::rotate_to(*b, pour_tween({0, 0, 0}, r.tilt_back, nullptr, self));
        engine::keyed::move_to(*b, pour_tween(toolkit::away_point(*b, r.bowl_away),
                                              r.bowl_away_timing, nullptr, self));
    }
    if (GameObject* button = needed(necxtbut, "necxtbut")) button->set_active(true);
    if (r.burst_at_end) toravel_namespace::toravel::particles_1();
}

}  // namespace shaping
