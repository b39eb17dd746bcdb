/*
 * Runs one pour as a chain of callbacks: the bowl's contact starts a tilt, the tilt's end calls
 * drop by name, the end of the mould jelly's growth calls poured, and the bowl's departure calls
 * activeNextButton by name. No field records the step reached; each one is started only by the end
 * of the one before. The contact works on the object that entered, while the later steps use the
 * `bowl` and `bowlinner` fields, so the scene must point these at that same bowl.
 */
#include "steps/jelly/jellymoulding.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/away.hpp"
#include "toolkit/jelly_shape.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {

// Both names are matched as plain text against the scene's object and its component; an object
// with another name is ignored without a log line.
constexpr const char* kBowlName = "jellybowl";
constexpr const char* kBowlDrag = "jellymouldboweldrag";

// A keyed in-expo tween, its completion (if any) called by name on `owner`.
engine::KeyedArgs keyed(Vec3 to, double time_s, const char* then, GameObject& owner) {
    // A null `then` becomes an empty name, for a tween that has nothing to report. The target is
    // `owner` and not the object being moved, because the named methods belong to the mould.
    return {.to = to,
            .time = time_s,
            .ease = engine::Ease::InExpo,
            .on_complete = then ? then : "",
            .on_complete_target = engine::Ref<GameObject>(owner)};
}

}  // namespace

std::string jellymoulding::who() const {
    return "jellymoulding on '" + engine::json_io::object_path(&game_object()) + "'";
}

void jellymoulding::on_trigger_enter(engine::Collider& other) {
    GameObject& entering = other.game_object();
    if (entering.name() != kBowlName) return;
    // Out of the player's hands for good: the release does not put it back, and with no box
    // left nothing can touch it or enter again.
    if (engine::Component* drag = entering.get_component(kBowlDrag))
        entering.remove_component(*drag);
    for (engine::BoxCollider* box : entering.get_components<engine::BoxCollider>())
        entering.remove_component(*box);
    entering.transform().set_position(kPourAt);
    engine::keyed::rotate_to(entering, keyed({0, 0, kTilt_deg}, kTilt_s, "drop", game_object()));
}

// Looked up afresh at each call, so drop and poured reach the same stream only while
// selectedBowelFlavour stays unchanged between them.
engine::ParticleSystem* jellymoulding::stream() {
    const int flavour = GameManager::Instance().selectedBowelFlavour;
    const engine::Ref<engine::ParticleSystem>* s =
        jelly::entry(allpartical, flavour, "allpartical (by selectedBowelFlavour)", who());
    if (s && !s->get())
        toolkit::warn_once("jellymoulding:stream", who(), ": allpartical entry ", flavour,
                           " is empty; no stream shows");
    return s ? s->get() : nullptr;
}

void jellymoulding::drop() {
    if (engine::ParticleSystem* s = stream()) s->play();
    if (GameObject* jelly = bowlinner.get()) {
        // The pour ends 7 s after drop, when this tween has run 6.9 of its 510 s, about 1.4% of
        // its time.
        const float k = kBowlJellyScale;
        engine::chain(*jelly).scale(Vec3{k, k, k}, kShrink_s).delay(kShrinkDelay_s);
    }
    toolkit::play_sound("Liquiddroping", who());
    GameObject* jelly = mouldinner.get();
    if (!jelly) {
        toolkit::warn_once("jellymoulding:mouldinner", who(),
                           ": 'mouldinner' is not set; the mould shows no jelly coming in");
        // 2 + 5 = 7 s, the moment at which the growth would have completed, so the rest of the
        // chain keeps its timing.
        start_routine(poured_after(kGrowthDelay_s + kGrowth_s));
        return;
    }
    // The tween runs on the jelly picture and may finish after this component has gone, so the
    // callback holds a handle and checks it instead of capturing `this`.
    engine::Ref<jellymoulding> self(this);
    engine::chain(*jelly).scale(Vec3{1, 1, 1}, kGrowth_s).delay(kGrowthDelay_s).on_complete([self] {
        if (jellymoulding* m = self.get()) m->poured();
    });
}

engine::Routine jellymoulding::poured_after(double seconds) {
    co_await engine::wait(seconds);
    poured();
}

void jellymoulding::poured() {
    if (engine::ParticleSystem* s = stream()) s->stop();
    GameObject& self = game_object();
    if (GameObject* b = bowl.get()) {
        engine::keyed::rotate_to(*b, keyed({0, 0, 0}, kTiltBack_s, nullptr, self));
        // The tilt back and the move run together for 1 s; only the move names a completion, so
        // activeNextButton is called once.
        engine::keyed::move_to(
            *b, keyed(toolkit::away_point(*b, kBowlAway), kBowlAway_s, "activeNextButton", self));
    } else {
        toolkit::warn_once("jellymoulding:bowl", who(), ": 'bowl' is not set; it stays");
        // With no bowl to wait for, the chain would stop here, so the button is shown at once.
        activeNextButton();
    }
    toolkit::play_sound("subtask", who());
    toravel_namespace::toravel::hit(self);
    toolkit::stop_sound("Liquiddroping", who());
}

void jellymoulding::activeNextButton() {
    if (GameObject* b = necxtbut.get())
        b->set_active(true);
    else
        toolkit::warn_once("jellymoulding:necxtbut", who(),
                           ": 'necxtbut' is not set; there is no way on");
}

void jellymoulding::describe(engine::Schema<jellymoulding>& s) {
    s.field("allpartical", &jellymoulding::allpartical)
        .field("mouldinner", &jellymoulding::mouldinner)
        .field("bowlinner", &jellymoulding::bowlinner)
        .field("bowl", &jellymoulding::bowl)
        .field("necxtbut", &jellymoulding::necxtbut);
    // The tweens above pass these two names as strings, so a renamed method needs its string
    // changed as well.
    s.method("drop", &jellymoulding::drop)
        .method("activeNextButton", &jellymoulding::activeNextButton);
}

ENGINE_REGISTER(jellymoulding);
