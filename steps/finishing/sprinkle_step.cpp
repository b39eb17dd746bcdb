/*
 * Carries a sprinkle pour from the button press to its timed end, for whichever controller
 * supplies the rules row. The press handlers store the choice in topint2, topint3 and top3, then
 * call touch_step, which turns the pointer into a world point and launches a waiting bottle
 * through send_bottle. The landing of the copy calls Delhair, and that starts the stoppartical
 * routine. The sprinkle buttons go off with the bottle choice and come back when the pour ends or
 * the choice is dropped. Eating can begin in between, so Delhair and stoppartical each test for it
 * afresh.
 */
#include "steps/finishing/sprinkle_step.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/ui/button.hpp"
#include "toolkit/flying_copy.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

namespace finishing {

using engine::GameObject;
using engine::Ref;

const char* SprinkleStep::who() const {
    return type().name.c_str();
}

GameObject* SprinkleStep::named(std::string_view name, const char* who) {
    return toolkit::find_named(name, who);
}

void SprinkleStep::start() {
    // NOTE: every pour starts from the bottle's place in the scene data. The bottle is left
    // standing beside the cake after a pour; a copy flying to where it stands then would pour
    // beside the cake, not onto it.
    if (GameObject* bottle = engine::Engine::current().find_any(sprinkle_rules().bottle)) {
        // Without this position send_bottle leaves the bottle where it currently stands and aims
        // there.
        pour_spot_ = bottle->transform().position();
        pour_spot_known_ = true;
    }
}

void SprinkleStep::on_touch_begin() {
    touch_step();
}

// The choice and the button lock are set before touch_step, because that call may send the bottle
// at once, or reject its index and switch the buttons on again. If the touch step holds the bottle
// back, top3 stays true and a later touch step sends it.
void SprinkleStep::sprinklesmethod(int select) {
    topint2 = select;
    top3 = true;
    set_buttons(false);
    touch_step();
}

// Starts a flight only if a bottle is already waiting; otherwise the kind is just stored. Delhair
// reads it at landing, so a change made while the copy flies still counts.
void SprinkleStep::particalmethod(int select) {
    topint3 = select;
    touch_step();
}

void SprinkleStep::sprinklescakemetrhod(int) {
    touch_step();
}

void SprinkleStep::set_buttons(bool status) {
    for (const Ref<engine::Button>& b : buttons)
        if (engine::Button* button = b.get()) button->set_interactable(status);
}

void SprinkleStep::touch_step() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        toolkit::warn_once(std::string(who()) + ":camera", who(), ": the scene has no main camera");
        return;
    }
    engine::Vec2 px = engine::Engine::current().subsystem<engine::Input>().pointer_position();
    offset = cam->screen_to_world({px.x, px.y, screenPoint.z});
    // NOTE: written so that a NaN point is outside too.
    const bool inside = offset.x > -kTouchLimit && offset.x < kTouchLimit &&
                        offset.y > -kTouchLimit && offset.y < kTouchLimit;
    // Runs even for a touch outside the square, since the controller decides for itself what the
    // square holds back.
    own_choices(inside);
    // With the flag set, a touch at x = 12 leaves top3 waiting, while one at x = 11.9, y = 0 goes
    // on to send_bottle. With the flag clear, both go on.
    if (sprinkle_rules().square_holds_bottle && !inside) return;
    if (top3) send_bottle();
}

void SprinkleStep::rain(int kind, bool on) {
    // The negative test comes first because -1 cast to size_t would be a huge index. The kind is
    // part of the log key, so each bad kind gets its own warning.
    if (kind < 0 || std::size_t(kind) >= particals.size() || !particals[std::size_t(kind)]) {
        toolkit::warn_once(std::string(who()) + ":particals:" + std::to_string(kind), who(),
                           ": particals[", kind, "] is not set; no rain");
        return;
    }
    GameObject& o = *particals[std::size_t(kind)];
    if (auto* p = toolkit::part_of<engine::ParticleSystem>(o, "ParticleSystem", who()))
        on ? p->play() : p->stop();
}

void SprinkleStep::send_bottle() {
    GameObject* original = bottelprefeb.get();
    if (!original) {
        toolkit::warn_once(std::string(who()) + ":bottelprefeb", who(),
                           ": 'bottelprefeb' is not set; the bottle choice waits");
        return;
    }
    if (topint2 < 0 || std::size_t(topint2) >= bottelsp.size()) {
        toolkit::warn_once(std::string(who()) + ":bottelsp:" + std::to_string(topint2), who(),
                           ": bottelsp[", topint2, "] is outside its ", bottelsp.size(),
                           " pictures; no bottle comes");
        // A bad index cannot become valid by waiting, so the choice is dropped and the buttons
        // return for another try. The missing template above keeps the choice instead.
        top3 = false;
        set_buttons(true);
        return;
    }
    GameObject& copy = toolkit::make_flying_copy(*original, offset, bottelsp[std::size_t(topint2)],
                                                 sprinkle_rules().copy_order, who());
    // Empty entries are skipped here so that rain does not warn about kinds nobody chose.
    for (std::size_t k = 0; k < particals.size(); ++k)
        if (particals[k]) rain(int(k), false);
    // Clearing the alpha of every place lets the fade in Delhair start from nothing on each pour.
    for (const Ref<GameObject>& place : cakesprinklesssobject)
        if (GameObject* o = place.get())
            if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*o, "SpriteRenderer", who()))
                s->color = {1, 1, 1, 0};

    GameObject* bottle = named(sprinkle_rules().bottle, who());
    // Fallback target: with no pouring bottle in the scene the copy ends where it started, and the
    // landing still runs the pour.
    engine::Vec3 to = copy.transform().position();
    if (bottle) {
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*bottle, "FrameAnimation", who()))
            a->set_enabled(false);
        // Zero scale hides the bottle while its copy flies; Delhair sets the scale back to 1.
        bottle->transform().set_local_scale({0, 0, 0});
        if (sprinkle_rules().bottle_shows_while_pouring)
            if (auto* s =
                    toolkit::part_of<engine::SpriteRenderer>(*bottle, "SpriteRenderer", who()))
                s->set_enabled(true);
        // The move must precede reading the target, or from the second pour on the copy would fly
        // to the resting place.
        if (pour_spot_known_) bottle->transform().set_position(pour_spot_);
        to = bottle->transform().position();
    }
    // The handle is resolved again at landing, so nothing runs if the component no longer
    // resolves.
    toolkit::fly_copy(copy, to, /*grows=*/false, [self = Ref<SprinkleStep>(this)] {
        if (SprinkleStep* me = self.get()) me->Delhair();
    });
    // Clearing the flag keeps further touches during the flight from sending a second copy.
    top3 = false;
}

// An unset layer counts as eating not begun, so the pour then runs its normal course.
bool SprinkleStep::eating_begun() const {
    const GameObject* layer = eatwork.get();
    return layer && layer->active_self();
}

void SprinkleStep::Delhair() {
    engine::Engine& e = engine::Engine::current();
    // NOTE: the next button of the last pour stays up while a copy is in the air. Pressed then,
    // eating has begun (and put the pouring bottle away) by the time the copy lands: the cake
    // still gets its sprinkles, but neither the bottle nor its rain comes back over the eating.
    const bool eating = eating_begun();
    if (!eating) rain(topint3, true);
    // An unknown kind does not stop the pour: the places still fade in, with the pictures they
    // already have.
    const bool kind_known = topint3 >= 0 && std::size_t(topint3) < cakesprinklesspsprites.size();
    if (!kind_known)
        toolkit::warn_once(std::string(who()) + ":sprites:" + std::to_string(topint3), who(),
                           ": cakesprinklesspsprites[", topint3, "] is outside its ",
                           cakesprinklesspsprites.size(), " pictures; the sprinkles keep theirs");
    if (cakesprinklesssobject.empty())
        toolkit::warn_once(std::string(who()) + ":places", who(),
                           ": 'cakesprinklesssobject' is empty; no sprinkles show");
    for (int i = 0; i < kSprinkles && !cakesprinklesssobject.empty(); ++i) {
        const int drawn = e.random().range(0, int(cakesprinklesssobject.size()));
        // The list grows by eleven a pour while i restarts at 0: the second pour appends entries
        // 11 to 21 but lights 0 to 10.
        customsprinkles.push_back(cakesprinklesssobject[std::size_t(drawn)]);
        GameObject* place = customsprinkles[std::size_t(i)].get();
        if (!place) continue;
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*place, "SpriteRenderer", who()))
            if (kind_known) s->picture = cakesprinklesspsprites[std::size_t(topint3)];
        engine::chain(*place).fade(1.0f, kSprinkleFade_s);
    }
    // Once eating has begun the lookup is skipped altogether, so the bottle stays untouched and no
    // missing name is logged.
    if (GameObject* bottle = eating ? nullptr : named(sprinkle_rules().bottle, who())) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*bottle, "SpriteRenderer", who())) {
            if (topint2 >= 0 && std::size_t(topint2) < bottelsp.size())
                s->picture = bottelsp[std::size_t(topint2)];
            s->order = sprinkle_rules().pouring_order;
        }
        bottle->transform().set_local_scale({1, 1, 1});
        bottle->transform().set_euler({0, 0, kPourTilt});
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*bottle, "FrameAnimation", who()))
            a->set_enabled(true);
    }
    start_routine(stoppartical());
}

engine::Routine SprinkleStep::stoppartical() {
    co_await engine::wait(kPour_s);
    rain(topint3, false);
    if (GameObject* bottle = named(sprinkle_rules().bottle, who())) {
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*bottle, "FrameAnimation", who()))
            a->set_enabled(false);
        bottle->transform().set_position(sprinkle_rules().bottle_rests);
        if (sprinkle_rules().bottle_shows_while_pouring)
            if (auto* s =
                    toolkit::part_of<engine::SpriteRenderer>(*bottle, "SpriteRenderer", who()))
                s->set_enabled(false);
        bottle->transform().set_euler({0, 0, 0});
        toolkit::set_order(*bottle, sprinkle_rules().resting_order, who());
    }
    toravel_namespace::toravel::hit(game_object());
    toolkit::play_sound("subtask", who());
    // The next button stays up while a second pour runs: pressed then, eating has begun by the
    // time this pour ends, and neither the next button nor the decoration comes back over it.
    if (eating_begun()) {
        // Leaving here also keeps the sprinkle buttons off and skips own_pour_end.
        if (GameObject* n = next.get()) n->set_active(false);
        co_return;
    }
    if (GameObject* n = next.get())
        n->set_active(true);
    else
        toolkit::warn_once(std::string(who()) + ":next", who(), ": '", sprinkle_rules().next_field,
                           "' is not set");
    own_pour_end();
    set_buttons(true);
}

}  // namespace finishing
