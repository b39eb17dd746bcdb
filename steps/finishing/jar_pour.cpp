/*
 * Runs one cream pour from contact to return as a chain of timed callbacks. A contact stores the
 * jar's number and place, tips it, and the tilt's end calls drop by name. From there either a fade
 * or a fixed wait leads to pour_done, whose return tween calls back under the row's own method
 * name. The steps share index, temp and the saved collider box, so they rely on the other jars
 * staying unpickable until back has run. Finishing the jars sets a flag that later callbacks check
 * before showing buttons; it does not cancel a pour already under way.
 */
#include "steps/finishing/jar_pour.hpp"

#include <optional>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

namespace finishing {

using engine::GameObject;
using engine::Ref;

std::string JarPour::who() const {
    return std::string(type().name) + " on '" + game_object().name() + "'";
}

// Gives null both for a number outside the list and for a slot whose object is empty, so callers
// need only one test.
GameObject* JarPour::indexed_jar() const {
    if (index < 0 || std::size_t(index) >= jars.size()) return nullptr;
    return jars[std::size_t(index)].get();
}

void JarPour::on_trigger_enter(engine::Collider& other) {
    GameObject& jar = other.game_object();
    // The number is read and checked before anything changes, so a rejected jar keeps its drag
    // member and collider, and the other jars stay pickable.
    const std::optional<int> number = jar_number(jar);
    if (!number) return;
    if (*number < 0 || std::size_t(*number) >= jars.size() || !jars[std::size_t(*number)]) {
        // The jar stays in the player's hand and goes home when it is let go.
        toolkit::warn_once("jarpour:index:" + std::to_string(*number), who(), ": the jar '",
                           jar.name(), "' says it is jar ", *number, " of ", jars.size(),
                           "; it is not poured");
        return;
    }
    JarColliderStatus(false);
    take_drag(jar);
    temp = jar;
    // The box's centre and size must be copied before the component is removed, because back
    // builds a fresh collider from them.
    if (auto* box = jar.get_component<engine::BoxCollider>()) {
        box_center_ = box->center;
        box_size_ = box->size;
        box_known_ = true;
        jar.remove_component(*box);
    }
    const JarPourRules& r = rules();
    jar.transform().set_position(r.pour_at);
    engine::keyed::rotate_to(jar, {.to = {0, 0, r.tilt_deg},
                                   .time = r.tilt_s,
                                   .ease = engine::Ease::InExpo,
                                   .on_complete = "drop",
                                   .on_complete_target = Ref<GameObject>(game_object())});
}

void JarPour::JarColliderStatus(bool status) {
    for (const Ref<GameObject>& j : jars)
        if (GameObject* jar = j.get())
            if (auto* box = jar->get_component<engine::BoxCollider>())
                if (!box->is_removed()) box->set_enabled(status);
}

void JarPour::stream(bool on) {
    // The streams are a separate list from the jars, so a number that passed the contact check can
    // still have no stream here.
    if (index < 0 || std::size_t(index) >= strawberypartical.size() ||
        !strawberypartical[std::size_t(index)]) {
        toolkit::warn_once("jarpour:stream:" + std::to_string(index), who(), ": strawberypartical[",
                           index, "] is not set; no stream");
        return;
    }
    engine::ParticleSystem& p = *strawberypartical[std::size_t(index)];
    on ? p.play() : p.stop();
}

void JarPour::drop() {
    const JarPourRules& r = rules();
    stream(true);
    if (r.pour_sound) toolkit::play_sound(r.pour_sound, who());
    GameObject* top = upersprite.get();
    if (!top) {
        toolkit::warn_once("jarpour:upersprite", who(),
                           ": 'upersprite' is not set; the pour cannot finish");
        return;
    }
    if (index >= 0 && std::size_t(index) < cakeupersprites.size()) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*top, "SpriteRenderer", who()))
            s->picture = cakeupersprites[std::size_t(index)];
    } else {
        toolkit::warn_once("jarpour:top:" + std::to_string(index), who(), ": cakeupersprites[",
                           index, "] is outside its ", cakeupersprites.size(),
                           " pictures; the top keeps its picture");
    }
    switch (r.cream_in) {
        case CreamIn::GrowAndFade:
            // Two separate chains run side by side. With the tree cake's row the growth ends at 2
            // s, while the fade waits 1.5 s and then takes 3 s, so the pour ends 4.5 s after drop.
            engine::chain(*top).scale(1.0f, r.grow_s);
            engine::chain(*top)
                .fade(1.0f, r.fade_s)
                .delay(r.fade_delay_s)
                .on_complete([self = Ref<JarPour>(this)] {
                    // The handle is looked up again when the fade ends, since this component may
                    // be gone by then.
                    if (JarPour* me = self.get()) me->pour_done();
                });
            break;
        case CreamIn::Animation:
            if (auto* a = toolkit::part_of<engine::FrameAnimation>(*top, "FrameAnimation", who()))
                play_spreading(*a);
            // The pour's end is timed by the row, not by the animation, so it comes even when the
            // top has no frame animation.
            start_routine(stopdroping());
            break;
    }
}

void JarPour::play_spreading(engine::FrameAnimation& top) {
    // The full picture list is kept on the first pour because top.frames is overwritten below;
    // without the copy a second pour would cut a slice out of a slice.
    if (!spreading_known_) {
        spreading_ = top.frames;
        spreading_known_ = true;
    }
    const std::size_t jar_count = cakeupersprites.size();
    // The share is counted by cake top pictures, not by jars. With 12 pictures and 3 tops each jar
    // gets 4, and jar 2 plays pictures 8 to 11. With 14 the share is still 4 and the last two are
    // left out. No tops gives 0, which avoids dividing by zero.
    const std::size_t each = jar_count > 0 ? spreading_.size() / jar_count : 0;
    if (each > 0 && spreading_.size() % jar_count != 0)
        toolkit::warn_once("jarpour:spreading", who(), ": the top's animation has ",
                           spreading_.size(), " pictures for ", jar_count, " jars; each jar plays ",
                           each, " of them");
    if (each > 0 && index >= 0 && std::size_t(index) < jar_count) {
        const auto first = spreading_.begin() + std::ptrdiff_t(std::size_t(index) * each);
        top.frames.assign(first, first + std::ptrdiff_t(each));
    } else {
        top.frames = spreading_;
    }
    top.play();
}

engine::Routine JarPour::stopdroping() {
    co_await engine::wait(rules().pour_s);
    pour_done();
}

// Both ways of bringing in the cream end here, so the steps below must suit either one.
void JarPour::pour_done() {
    const JarPourRules& r = rules();
    stream(false);
    // The spreading flip-book is over: the top shows the cream of the jar that was poured,
    // whatever picture the flip-book ended on.
    if (r.cream_in == CreamIn::Animation)
        if (GameObject* top = upersprite.get()) {
            // The animation is stopped before the picture is set, so that it cannot put one of its
            // own frames over it.
            if (auto* a = top->get_component<engine::FrameAnimation>()) a->stop();
            if (index >= 0 && std::size_t(index) < cakeupersprites.size())
                if (auto* s = top->get_component<engine::SpriteRenderer>())
                    s->picture = cakeupersprites[std::size_t(index)];
        }
    if (r.pour_sound) toolkit::stop_sound(r.pour_sound, who());
    toravel_namespace::toravel::hit(game_object());
    if (r.done_sound) toolkit::play_sound(r.done_sound, who());
    // NOTE: the jar step's button is up from the first pour on, so the jars can be finished with
    // while a later pour runs; the end of that pour must not bring the button back over the next
    // panel (or, later, over the eating, where pressing it would open the decoration again).
    if (r.next_button_at_pour_end && !jars_done_) {
        if (GameObject* next = nextbutton.get())
            next->set_active(true);
        else
            toolkit::warn_once("jarpour:nextbutton", who(), ": 'nextbutton' is not set");
    }
    GameObject* jar = indexed_jar();
    if (!jar) return;
    if (r.order_at_pour_end) toolkit::set_order(*jar, *r.order_at_pour_end, who());
    engine::keyed::rotate_to(
        *jar, {.to = {0, 0, 0}, .time = r.tilt_back_s, .ease = engine::Ease::InExpo});
    // Standing up and moving run together, but only the move reports completion. A row whose
    // tilt_back_s is longer than return_s would have back run while the jar is still turning; both
    // present rows use 0.5 s for each. The name in back_method is the one describe_jars registers
    // for back.
    engine::keyed::move_to(*jar, {.to = jarorignposition,
                                  .time = r.return_s,
                                  .ease = engine::Ease::InExpo,
                                  .on_complete = r.back_method,
                                  .on_complete_target = Ref<GameObject>(game_object())});
}

void JarPour::back() {
    const JarPourRules& r = rules();
    GameObject* jar = r.give_back_to == GiveBackTo::Temp ? temp.get() : indexed_jar();
    // The drawing order goes to the jar found by number, even in rows that give the drag member
    // back to temp.
    if (r.order_when_back)
        if (GameObject* j = indexed_jar()) toolkit::set_order(*j, *r.order_when_back, who());
    if (r.selection2buton_when_back && !jars_done_) {
        if (GameObject* b = selection2buton.get())
            b->set_active(true);
        else
            toolkit::warn_once("jarpour:selection2buton", who(), ": 'selection2buton' is not set");
    }
    if (jar) {
        auto* box = jar->get_component<engine::BoxCollider>();
        // A box marked as removed counts as missing, so the jar gets a new one with the saved
        // shape instead of relying on a component that is going away.
        if (!box || box->is_removed()) {
            box = &jar->add_component<engine::BoxCollider>();
            if (box_known_) {
                box->center = box_center_;
                box->size = box_size_;
            }
        }
        give_drag(*jar);
    }
    // This runs even when no jar was found, so the remaining jars become pickable again.
    JarColliderStatus(true);
}

void JarPour::finish_jars() {
    // Nothing in this class clears the flag again, so pour_done and back leave their buttons
    // hidden from here on.
    jars_done_ = true;
    if (GameObject* b = selection2buton.get()) b->set_active(false);
    if (GameObject* j = jarsoff.get()) j->set_active(false);
    if (GameObject* cake = strawberycake.get())
        toolkit::switch_collider(*cake, false, who());
    else
        toolkit::warn_once("jarpour:strawberycake", who(), ": 'strawberycake' is not set");
}

void JarPour::slection2load() {
    if (GameObject* panel = selection2.get())
        panel->set_active(true);
    else
        toolkit::warn_once("jarpour:selection2", who(), ": 'selection2' is not set");
    finish_jars();
    if (const char* away = rules().away_on_next_panel)
        if (GameObject* o = toolkit::find_named(away, who()))
            o->transform().set_local_scale({0, 0, 0});
}

void JarPour::finalloa() {
    if (GameObject* next = nextbutton.get()) next->set_active(false);
    finish_jars();
}

}  // namespace finishing
