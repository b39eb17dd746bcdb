/*
 * Runs the shared course of a bake or freeze, with an OvenRules row supplying what differs between
 * scenes. The starter slides the mould in and enables the door; the opener readies the mould for
 * dragging; the contact takes it inside and enables the open door; the closer bakes, sends it out
 * and shows the next button. Steps hand over through colliders switched on and off and through
 * tweens that call a method by name when they end, so those names must match the registered
 * methods.
 */
#include "steps/baking/oven_mechanism.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/scene_flow.hpp"
#include "toolkit/drag/drag_mechanism.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

namespace baking {

using engine::GameObject;

namespace {

std::string who_of(const engine::Component& c) {
    return c.type().name + " on '" + engine::json_io::object_path(&c.game_object()) + "'";
}

// An object field of the component; a missing one is logged once.
GameObject* field_object(const engine::Component& owner, std::string_view field,
                         std::string_view who) {
    GameObject* o = toolkit::object_field(owner, field);
    if (!o)
        toolkit::warn_once("oven:field:" + owner.type().name + ":" + std::string(field), who, ": '",
                           field, "' is not set; that part is skipped");
    return o;
}

// A reference field the scene author must set; a missing one is logged once.
GameObject* needed(const engine::Ref<GameObject>& ref, std::string_view field,
                   const engine::Component& owner) {
    if (GameObject* o = ref.get()) return o;
    toolkit::warn_once("oven:field:" + owner.type().name + ":" + std::string(field), who_of(owner),
                       ": '", field, "' is not set; that part is skipped");
    return nullptr;
}

void set_uniform_scale(GameObject& obj, float s) {
    obj.transform().set_local_scale({s, s, s});
}

}  // namespace

// ---- shared pieces ----

void show_hand(std::string_view name, HandAnimation animation, std::string_view who) {
    GameObject* hand = toolkit::find_named(name, who);
    if (!hand) return;
    // Full white restores colour and alpha together, which undoes both hide_hand and a hand hidden
    // by tint.
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*hand, "SpriteRenderer", who))
        s->color = engine::Color::white();
    if (animation == HandAnimation::Unchanged) return;
    auto* a = toolkit::part_of<engine::FrameAnimation>(*hand, "FrameAnimation", who);
    if (!a) return;
    a->set_enabled(animation == HandAnimation::On);
    // An animation that is already playing is left to run on, so repeated calls do not restart it.
    if (animation == HandAnimation::On && !a->is_playing()) a->play();
}

// Only the alpha goes to 0; the object stays active, and show_hand can bring it back.
void hide_hand(std::string_view name, bool animation_off, std::string_view who) {
    GameObject* hand = toolkit::find_named(name, who);
    if (!hand) return;
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*hand, "SpriteRenderer", who))
        s->set_alpha(0);
    if (animation_off)
        if (auto* a = hand->get_component<engine::FrameAnimation>()) a->set_enabled(false);
}

void show_hand2(const OvenRules& rules, GameObject* mould, std::string_view who) {
    // The hand is placed before it is shown. With no mould it appears wherever the scene put it.
    if (rules.hand2.follows_mould && mould)
        if (GameObject* hand = toolkit::find_named("hand2", who))
            hand->transform().set_position(mould->transform().position() + rules.hand2.offset);
    show_hand("hand2", HandAnimation::On, who);
}

// Runs the rows in order and skips empty ones; a missing object costs only its own row. A name
// starting with '@' means a field of the owner, so "@mould" is its field "mould", while "mould" is
// looked up in the scene.
void do_work(const WorkList& work, const engine::Component& owner, std::string_view who) {
    for (const Work& w : work) {
        if (w.op == WorkOp::None || !w.object) continue;
        std::string_view name = w.object;
        GameObject* obj = name.starts_with('@') ? field_object(owner, name.substr(1), who)
                                                : toolkit::find_named(name, who);
        if (!obj) continue;
        switch (w.op) {
            case WorkOp::None:
                break;
            case WorkOp::Tint:
                if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*obj, "SpriteRenderer", who))
                    s->color = w.tint;
                break;
            case WorkOp::Fade:
                // The fade runs over time while the following rows are carried out at once.
                engine::chain(*obj).fade(w.alpha, w.time_s);
                break;
            case WorkOp::Place:
                obj->transform().set_position(w.place);
                break;
            case WorkOp::Order:
                toolkit::set_order(*obj, w.order, who);
                break;
        }
    }
}

// then names the method to call on then_target when the move ends; null means no call.
void move(GameObject& obj, const Move& m, const char* then, GameObject& then_target) {
    engine::keyed::move_to(obj, {.to = m.to,
                                 .time = m.time_s,
                                 .delay = m.delay_s,
                                 .ease = m.ease,
                                 .on_complete = then ? then : "",
                                 .on_complete_target = engine::Ref<GameObject>(then_target)});
}

// ---- the starter ----

std::string OvenStarter::who() const {
    return who_of(*this);
}

// Only starts the move; the door stays as it is until the tween's end calls the arrival operation.
// The slide sound belongs either to the start or to the arrival, by the rules row.
void OvenStarter::start() {
    const StarterRules& r = rules().starter;
    if (GameObject* mould = mould_object())
        move(*mould, r.arrive, r.arrival_op, game_object());
    else
        engine::log::warn(who(), ": the scene gives no mould; nothing comes in");
    if (r.slide_sound_at_start) toolkit::play_sound("iteminsound", who());
}

// May run more than once for one mould. In the freezer scene arrivals come at 1 s and 2 s; if the
// door is tapped between them, "hand1" is already off, and the check below keeps the second
// arrival from looking for it and showing it again.
void OvenStarter::arrived() {
    const StarterRules& r = rules().starter;
    if (GameObject* door = needed(ovendoor, "ovendoor", *this))
        toolkit::switch_collider(*door, true, who());
    if (!r.slide_sound_at_start) toolkit::play_sound("iteminsound", who());
    // A door that switches "hand1" off may have been opened before a later arrival.
    if (rules().opener.hand1 == Hand1Away::Deactivate && !engine::Engine::current().find("hand1"))
        return;
    show_hand("hand1", r.hand1, who());
}

// ---- the door opener ----

std::string OvenDoorOpener::who() const {
    return who_of(*this);
}

// Swaps the doors, moves the player's attention from the first hand to the second, and ends with
// ready_mould, the hook where a scene decides what becomes draggable.
void OvenDoorOpener::on_touch_begin() {
    toolkit::play_sound("dooropen", who());
    if (GameObject* o = needed(open, "open", *this)) o->set_active(true);
    if (GameObject* c = needed(close, "close", *this)) c->set_active(false);
    switch (rules().opener.hand1) {
        // Both cases hide the hand by alpha; only TintAndAnimation also stops its animation.
        case Hand1Away::Tint:
        case Hand1Away::TintAndAnimation:
            hide_hand("hand1", rules().opener.hand1 == Hand1Away::TintAndAnimation, who());
            break;
        case Hand1Away::Deactivate:
            // Only if it can be found (it may be off already).
            if (GameObject* hand = engine::Engine::current().find("hand1")) hand->set_active(false);
            break;
    }
    show_hand2(rules(), mould_object(), who());
    ready_mould();
}

void OvenDoorOpener::ready_mould() {
    if (GameObject* mould = mould_object()) toolkit::switch_collider(*mould, true, who());
}

// ---- the oven contact ----

std::string OvenContact::who() const {
    return who_of(*this);
}

void OvenContact::on_trigger_enter(engine::Collider& other) {
    const ContactRules& r = rules().contact;
    GameObject& mould = other.game_object();
    // Without an accepted name, whatever enters the trigger is taken for a mould.
    if (r.accepted_name && mould.name() != r.accepted_name) return;
    // Switched off before the mould moves, so the oven does not take a second contact during the
    // move.
    if (GameObject* o = needed(oven, "oven", *this)) toolkit::switch_collider(*o, false, who());
    // This flag and the next choose the moment: set, the cue comes at contact; clear, indicatoron
    // gives it once the mould is inside.
    if (r.rotate_sound_at_contact) toolkit::play_sound("itemrotatesound", who());
    if (r.hand3_at_contact) show_hand("hand3", HandAnimation::On, who());
    take_in(mould);
}

void OvenContact::take_in(GameObject& mould) {
    move_inside(mould, rules().contact.inside_scale);
}

// The scale changes at once, while the move takes its time; indicatoron runs when the move ends.
// An empty scale keeps the mould's size.
void OvenContact::move_inside(GameObject& mould, std::optional<float> scale) {
    // NOTE: destroyed while the finger is still down, so the release does not put it back.
    if (auto* drag = mould.get_component<toolkit::DragMechanism>()) mould.remove_component(*drag);
    move(mould, rules().contact.inside, "indicatoron", game_object());
    if (scale) set_uniform_scale(mould, *scale);
}

// The open door accepts the closing tap only from here on, so it cannot be closed before the mould
// has arrived.
void OvenContact::indicatoron() {
    const ContactRules& r = rules().contact;
    if (GameObject* door = needed(opened, "opened", *this)) {
        toolkit::switch_collider(*door, true, who());
        // For rows whose closer starts disabled: the collider alone would not be enough, so the
        // component on the door is enabled too.
        if (r.enable_closer) {
            if (auto* closer = door->get_component<OvenCloser>())
                closer->set_enabled(true);
            else
                toolkit::warn_once("oven:closer", who(), ": 'opened' carries no oven closer");
        }
    }
    if (!r.hand3_at_contact) show_hand("hand3", HandAnimation::On, who());
    if (!r.rotate_sound_at_contact) toolkit::play_sound("itemrotatesound", who());
    do_work(r.inside_work, *this, who());
    inside();
}

// ---- the closer and baker ----

std::string OvenCloser::who() const {
    return who_of(*this);
}

// LoadingTime is a rate, the share of the bar filled per second: at 0.25 an empty bar would take
// four seconds.
void OvenCloser::start() {
    if (LoadingBar) LoadingBar->fill = 0;
    LoadingTime = kLoadingTime;
    barFilled = false;
}

void OvenCloser::update() {
    // Despite its name, barFilled is true while the bar is running and goes false when it stops.
    if (!barFilled) return;
    engine::Image* bar = LoadingBar.get();
    if (!bar) {
        toolkit::warn_once("oven:bar", who(), ": 'LoadingBar' is not set; no bar runs");
        return;
    }
    if (bar->fill < 1) {
        const auto dt = static_cast<float>(engine::Engine::current().time().delta_s);
        // Capped at full: from 0.9, a rate of 0.25 and a frame of 0.8 s would give 1.1, which
        // becomes 1.
        bar->fill = std::min(1.0f, bar->fill + LoadingTime * dt);
    }
    if (bar->fill >= 1) stop_bar();
}

// Reached from update when the bar is full and from stopoven when the bake ends, in either order;
// a second call changes nothing.
void OvenCloser::stop_bar() {
    barFilled = false;
    if (GameObject* b = needed(barwork, "barwork", *this)) b->set_active(false);
}

void OvenCloser::on_touch_begin() {
    const CloserRules& r = rules().closer;
    hide_hand("hand3", true, who());
    for (const char* sound : r.close_sounds)
        if (sound) toolkit::play_sound(sound, who());
    do_work(r.heat_on, *this, who());
    if (GameObject* o = needed(open, "open", *this)) {
        // Takes the collider away first so a further tap cannot start a second bake. The door is
        // then hidden by zero scale, which leaves its object active during the bake.
        toolkit::switch_collider(*o, false, who());
        set_uniform_scale(*o, 0);
    }
    if (GameObject* c = needed(close, "close", *this)) {
        c->set_active(true);
        // stopoven hides the closed door by zero scale, so activating it again would not show it;
        // a row that bakes repeatedly needs this reset.
        if (r.close_scale_to_one) set_uniform_scale(*c, 1);
        toolkit::switch_collider(*c, false, who());
    }
    if (GameObject* b = needed(barwork, "barwork", *this)) b->set_active(true);
    barFilled = true;
    // The routine keeps its own time, so the bake ends after bake_s whether or not the bar has
    // filled.
    start_routine(stopoven());
}

engine::Routine OvenCloser::stopoven() {
    const CloserRules& r = rules().closer;
    co_await engine::wait(r.bake_s);
    toolkit::stop_sound("ovensound", who());
    if (r.door_sound_at_end) toolkit::play_sound("dooropen", who());
    stop_bar();
    // The next tap starts the bar without clearing it, so it has to be emptied here.
    if (LoadingBar) LoadingBar->fill = 0;
    // The open door is visible again but its collider stays off; indicatoron switches it on when
    // another mould is inside.
    if (GameObject* o = needed(open, "open", *this)) set_uniform_scale(*o, 1);
    if (GameObject* c = needed(close, "close", *this)) {
        set_uniform_scale(*c, 0);
        toolkit::switch_collider(*c, false, who());
    }
    do_work(r.heat_off, *this, who());
    toolkit::play_sound("ovencompletesound", who());
    if (r.hit_at_end) toravel_namespace::toravel::hit(game_object());
    do_work(r.out_work, *this, who());
    // Comes last, after the doors and pictures are back in place, because the mould leaves through
    // the open door.
    take_out();
}

// Finds the mould through the field name "mould", so a subclass must register such a field or
// override this.
GameObject* OvenCloser::mould_object() {
    return field_object(*this, "mould", who());
}

void OvenCloser::take_out() {
    GameObject* mould = mould_object();
    if (!mould) return;
    // The finished mould can no longer be touched or enter the oven's trigger on its way out.
    toolkit::switch_collider(*mould, false, who());
    move(*mould, rules().closer.exit, "nextcome", game_object());
}

void OvenCloser::nextcome() {
    show_next_button();
}

// Safe to repeat for the button, which simply stays active; the praise, where the row asks for it,
// is started on each call.
void OvenCloser::show_next_button() {
    if (GameObject* b = needed(nextbutton, "nextbutton", *this)) b->set_active(true);
    if (rules().closer.praise_at_next) toravel_namespace::toravel::particles_1();
}

void OvenCloser::nextlevel() {
    go_next(rules());
}

// A named scene takes precedence and loads directly; next_number counts only when next_scene is
// null, as with 7, which leads through the loading scene to "jellycaketopping".
void go_next(const OvenRules& rules) {
    const CloserRules& r = rules.closer;
    if (r.next_scene)
        engine::Engine::current().load_scene(r.next_scene);
    else
        shell::load_via_loading_scene(r.next_number);
}

}  // namespace baking
