/*
 * Drives a pour as a relay in which the end of one animation starts the next step, from the
 * contact through the tilt and the filling to the bowl's return. Keyed tweens find the next step
 * by name on the object carrying the component, so the strings passed here must match those
 * registered in describe_pour. Choices and numbers come from the row behind rules_, while the
 * objects come from scene references that may be empty.
 */
#include "steps/shaping/mould_pour.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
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
using toravel_namespace::toravel;

std::string MouldPour::who() const {
    return type().name + " on '" + engine::json_io::object_path(&game_object()) + "'";
}

GameObject* MouldPour::needed(const Ref<GameObject>& ref, const char* field) const {
    if (GameObject* o = ref.get()) return o;
    // The key joins type, object and field, so each missing reference gets its own warning.
    toolkit::warn_once(type().name + ":" + game_object().name() + ":" + field, who(), ": '", field,
                       "' is not set; that step of the pour is skipped");
    return nullptr;
}

GameObject& MouldPour::own_mould() const {
    GameObject* m = mould.get();
    return m ? *m : game_object();
}

// Tilts the object that came in, whereas the later steps move the one in the bowl field; the scene
// must make both the same object.
void MouldPour::on_trigger_enter(engine::Collider& other) {
    const MouldPourRules& r = *rules_;
    GameObject& entering = other.game_object();
    if (entering.name() != r.bowl_name) return;

    entering.transform().set_position(r.pour_at);
    engine::keyed::rotate_to(
        entering,
        pour_tween({0, 0, r.tilt_deg}, {.time_s = r.tilt_s, .delay_s = 0}, "drop", game_object()));
    // The bowl leaves the player's hands at once: it follows the finger no further.
    if (engine::Component* drag = entering.get_component(r.bowl_drag))
        entering.remove_component(*drag);
    if (r.tilt_sound) toolkit::play_sound(r.tilt_sound, who());
}

void MouldPour::drop() {
    const MouldPourRules& r = *rules_;
    if (r.pour_sound) toolkit::play_sound(r.pour_sound, who());
    if (GameObject* batter = needed(bowlpaste, r.bowl_paste_field)) thin_bowl_batter(*batter);
    switch_stream(true);
    // Either branch leads to cuppanemoveout once, so the pour ends even without a picture: with a
    // delay of 0.5 and a time of 2, after 2.5 s. The thinning of the bowl's batter leads to
    // nothing and may end earlier or later.
    if (GameObject* batter = needed(paste, r.paste_field)) {
        fill_mould(*batter);
    } else {
        // Without its batter picture the mould still counts as full when the batter would be in.
        invoke("cuppanemoveout", r.fill_timing.delay_s + r.fill_timing.time_s);
    }
}

void MouldPour::thin_bowl_batter(GameObject& batter) {
    const MouldPourRules& r = *rules_;
    Vec3 to{r.bowl_scale, r.bowl_scale, r.bowl_scale};
    if (r.thinning == BowlThinning::StepFromCurrent) {
        // Relative to the present scale, so the pours add up: a bowl batter left at 0.95 by the
        // first mould goes to 0.90 at the second and 0.85 at the third. The earlier thinning must
        // have ended, or the step starts from a value in between.
        const float s = batter.transform().local_scale().x - r.bowl_step;
        to = {s, s, r.bowl_scale};
    }
    engine::keyed::scale_to(batter, pour_tween(to, r.bowl_timing, nullptr, game_object()));
}

void MouldPour::fill_mould(GameObject& batter) {
    const MouldPourRules& r = *rules_;
    if (r.fill == MouldFill::Grow) {
        engine::keyed::scale_to(
            batter, pour_tween({1, 1, 1}, r.fill_timing, "cuppanemoveout", game_object()));
        return;
    }
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(batter, "SpriteRenderer", who()))
        s->color = engine::Color{1, 1, 1, 0};
    // The fade changes alpha alone, so this scale is also the final one.
    batter.transform().set_local_scale(r.fill_start_scale);
    // The callback holds a handle and looks it up when the fade ends, so a component that is gone
    // by then is not called.
    Ref<MouldPour> self(this);
    engine::chain(batter)
        .fade(1, r.fill_timing.time_s)
        .delay(r.fill_timing.delay_s)
        .on_complete([self] {
            if (MouldPour* p = self.get()) p->cuppanemoveout();
        });
}

void MouldPour::switch_stream(bool on) {
    GameObject* stream = needed(panepastepartical, rules_->stream_field);
    if (!stream) return;
    auto* p = toolkit::part_of<engine::ParticleSystem>(*stream, "ParticleSystem", who());
    if (!p) return;
    if (on)
        p->play();
    else
        p->stop();
}

void MouldPour::cuppanemoveout() {
    const MouldPourRules& r = *rules_;
    switch_stream(false);
    toravel::hit(game_object());
    if (r.feedback == DoneFeedback::SubtaskSound)
        toolkit::play_sound("subtask", who());
    else
        toravel::particles_2();

    GameObject& self = game_object();
    // A full mould takes no second pour while it is on its way out (the bowl is draggable again
    // before the mould has left).
    if (auto* area = self.get_component<engine::BoxCollider>()) area->set_enabled(false);
    GameObject* b = needed(bowl, r.bowl_field);
    if (b) engine::keyed::rotate_to(*b, pour_tween({0, 0, 0}, r.tilt_back, nullptr, self));
    engine::keyed::move_to(own_mould(), pour_tween(toolkit::away_point(own_mould(), r.mould_away),
                                                   r.mould_away_timing, nullptr, self));
    // Only this move carries a follow-up, so nextcup waits for the bowl, not for the mould. By the
    // default timings the bowl is home after 1.3 s, while the full mould is still leaving until
    // 1.8 s.
    if (b) engine::keyed::move_to(*b, pour_tween(r.bowl_home, r.bowl_home_timing, "nextcup", self));
}

void MouldPour::nextcup() {
    const MouldPourRules& r = *rules_;
    GameObject* following = needed(next, r.next_field);
    // Returns before the drag component is given back, which keeps the bowl out of play after the
    // last mould.
    if (r.after == AfterPour::NextButton) {
        if (following) following->set_active(true);
        return;
    }
    if (following)
        engine::keyed::move_to(
            *following, pour_tween(r.next_mould_at, r.next_mould_timing, nullptr, game_object()));
    if (r.next_mould_sound) toolkit::play_sound(r.next_mould_sound, who());
    GameObject* b = needed(bowl, r.bowl_field);
    if (!b) return;
    // NOTE: one drag component at most: with two, taking one off at the next contact would leave
    // the bowl following the finger through the pour.
    if (b->get_component(r.bowl_drag)) return;
    if (const engine::TypeInfo* drag = engine::Registry::find(r.bowl_drag))
        b->add_component(*drag);
    else
        toolkit::warn_once(std::string("mouldpour:drag:") + r.bowl_drag, who(), ": no component '",
                           r.bowl_drag, "' is registered; the bowl cannot be dragged again");
}

void MouldPour::nextscene() {
    // In the table only mouldfourpaste_rules names a scene.
    if (rules_->next_scene) engine::Engine::current().load_scene(rules_->next_scene);
}

}  // namespace shaping
