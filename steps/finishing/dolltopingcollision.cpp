/*
 * Takes one bottle through a whole pour: the tilt's end calls drop, the bowl's growth starts
 * stopdroping, and the bottle's slide aside ends in botteloff. Alongside this, update raises the
 * filling each frame, but only while its frame animation plays, which stopdroping switches on near
 * the end. The flag pouring_ covers the time from the bottle's arrival to botteloff and outlasts
 * the button lock by a moment. The controller, a DollToping found in the scene, is called once to
 * change the topping and once when the pour is over.
 */
#include "steps/finishing/dolltopingcollision.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "platform/ui/button.hpp"
#include "shell/GameManager.hpp"
#include "steps/finishing/DollToping.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

constexpr const char* kWho = "dolltopingcollision";
constexpr const char* kBottleTag = "bottel";

// The bottle pours from here, tipped 100° in 0.1 s.
constexpr Vec3 kPourSpot{2, 3.49f, 0};
constexpr float kPourTilt = 100;
constexpr double kTilt_s = 0.1;
// The colour bowl fills after a second, in 1.5 s.
constexpr double kBowlDelay_s = 1;
constexpr double kBowlFill_s = 1.5;
// The new (switched off) collider of the bottle, for the next colour.
constexpr Vec3 kBottleBox{1.5f, 1.5f, 1.5f};
// The end of the pour: the waits of stopdroping.
constexpr double kColourAfter_s = 0.5;
constexpr double kDoneAfter_s = 1;
constexpr double kBowlGoesAfter_s = 0.5;
// The bottle stands up again and slides aside before it goes.
constexpr double kStandUp_s = 0.1;
constexpr Vec3 kBottleBack{1.02f, -3.66f, 0};
constexpr Vec3 kBottleAside{1.83f, -3.44f, 0};
constexpr double kAside_s = 0.1;
constexpr double kAsideDelay_s = 0.2;
constexpr double kBowlShrink_s = 0.5;

GameObject* named(std::string_view name) {
    return toolkit::find_named(name, kWho);
}

void cream(bool on) {
    if (GameObject* c = named("careemp"))
        if (auto* p = toolkit::part_of<engine::ParticleSystem>(*c, "ParticleSystem", kWho))
            on ? p->play() : p->stop();
}

// Accepts null, so the result of a lookup or an empty reference can be passed straight in.
engine::SpriteRenderer* sprite_of(GameObject* o) {
    return o ? toolkit::part_of<engine::SpriteRenderer>(*o, "SpriteRenderer", kWho) : nullptr;
}

}  // namespace

// Switching on makes every listed button pressable, whatever its state was before the pour.
void dolltopingcollision::switch_buttons(bool on) {
    for (const Ref<engine::Button>& b : buttonsoff)
        if (engine::Button* button = b.get()) button->set_interactable(on);
}

void dolltopingcollision::on_trigger_enter(engine::Collider& other) {
    GameObject& bottle = other.game_object();
    if (bottle.tag != kBottleTag) return;
    switch_buttons(false);
    pouring_ = true;
    // Drag member and collider come off so that the player cannot pull the bottle away in
    // mid-pour. Fresh ones are added when the bowl is full.
    if (auto* drag = bottle.get_component<dollbowldrag>()) bottle.remove_component(*drag);
    if (auto* box = bottle.get_component<engine::BoxCollider>()) bottle.remove_component(*box);
    // An empty field is filled with the bottle that arrived, because the later steps reach it only
    // through bottel.
    if (!bottel) bottel = bottle;
    bottle.transform().set_position(kPourSpot);
    engine::keyed::rotate_to(bottle, {.to = {0, 0, kPourTilt},
                                      .time = kTilt_s,
                                      .ease = engine::Ease::InExpo,
                                      .on_complete = "drop",
                                      .on_complete_target = Ref<GameObject>(game_object())});
}

void dolltopingcollision::drop() {
    cream(true);
    // Height 0 empties the filling, so that update can grow it from the bottom of its range again
    // for this colour.
    if (auto* s = sprite_of(fillingimage.get())) s->size = {DollToping::kFillingWidth, 0};
    if (auto* s = sprite_of(named("bowl clr-1"))) s->color = {1, 1, 1, 1};
    GameObject* bowl = bowlcolour.get();
    if (!bowl) {
        toolkit::warn_once("dolltopingcollision:bowlcolour", kWho,
                           ": 'bowlcolour' is not set; the pour cannot finish");
        return;
    }
    // The bowl is full 1 + 1.5 = 2.5 s after drop. Both the rest of the pour and the bottle's new
    // parts hang on this tween's end.
    engine::chain(*bowl)
        .scale(1.0f, kBowlFill_s)
        .delay(kBowlDelay_s)
        .on_complete([self = Ref<dolltopingcollision>(this)] {
            dolltopingcollision* me = self.get();
            if (!me) return;
            me->start_routine(me->stopdroping());
            if (GameObject* b = me->bottel.get()) {
                // The new drag member and collider start switched off, so the bottle cannot be
                // dragged or set off the trigger while it is being put away.
                b->add_component<dollbowldrag>().set_enabled(false);
                auto& box = b->add_component<engine::BoxCollider>();
                box.size = kBottleBox;
                box.set_enabled(false);
            }
        });
}

// Counted from the full bowl, the colour changes at 0.5 s, buttons and filling start at 1.5 s, and
// the bowl begins to shrink at 2 s and is gone at 2.5 s.
engine::Routine dolltopingcollision::stopdroping() {
    co_await engine::wait(kColourAfter_s);
    if (auto* s = sprite_of(fillingimage.get())) s->color = {1, 1, 1, 1};
    if (auto* controller = engine::Engine::current().find_object_of_type<DollToping>())
        controller->ChangeDressTopping();
    else
        toolkit::warn_once("dolltopingcollision:controller", kWho,
                           ": the scene has no DollToping; the filling keeps its picture");

    co_await engine::wait(kDoneAfter_s);
    switch_buttons(true);
    GameManager::Instance().fiilingimage = false;
    if (GameObject* b = bottel.get()) {
        // Standing up takes 0.1 s and the slide waits 0.2 s, so the bottle is upright before it
        // moves. The slide ends at 0.3 s, and until then pouring() stays true although the buttons
        // already work.
        engine::keyed::rotate_to(*b, {.to = {0, 0, 0}, .time = kStandUp_s});
        b->transform().set_position(kBottleBack);
        engine::keyed::move_to(*b, {.to = kBottleAside,
                                    .time = kAside_s,
                                    .delay = kAsideDelay_s,
                                    .on_complete = "botteloff",
                                    .on_complete_target = Ref<GameObject>(game_object())});
    } else {
        // With no bottle to move there is no callback, so botteloff is called directly to end the
        // pour.
        botteloff();
    }
    DollToping::unlock(selection5button);
    cream(false);
    // These two children are picked by index, so their order under this object matters.
    for (int i : {1, 2})
        if (engine::Transform* child = transform().child(i))
            if (auto* s = sprite_of(&child->game_object())) s->set_enabled(false);
    if (GameObject* fill = fillingimage.get())
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*fill, "FrameAnimation", kWho)) {
            // This is what starts the growth: update does nothing until the animation is both
            // enabled and playing.
            a->set_enabled(true);
            a->play();
        }
    toravel_namespace::toravel::hit(game_object());
    toolkit::play_sound("subtask", kWho);

    co_await engine::wait(kBowlGoesAfter_s);
    if (GameObject* bowl = bowlcolour.get())
        engine::chain(*bowl).scale(0.0f, kBowlShrink_s).on_complete([self = Ref(this)] {
            // The filling joins the doll about 1 s after its growth began, so it is still rising
            // at that moment. That does no harm to the growth, as update changes the sprite's size
            // and not its transform.
            dolltopingcollision* me = self.get();
            if (!me) return;
            GameObject* fill = me->fillingimage.get();
            GameObject* doll = fill ? named("doll") : nullptr;
            if (doll) fill->transform().set_parent(&doll->transform(), true);
        });
}

void dolltopingcollision::botteloff() {
    if (GameObject* b = bottel.get()) b->transform().set_local_scale({0, 0, 0});
    // The exchange clears the flag and returns its old value, so a repeated call does not report
    // the same pour twice. It is cleared before the controller is called, which therefore already
    // sees pouring() as false.
    if (!std::exchange(pouring_, false)) return;
    if (auto* controller = engine::Engine::current().find_object_of_type<DollToping>())
        controller->pour_finished();
}

void dolltopingcollision::update() {
    GameObject* fill = fillingimage.get();
    if (!fill) return;
    auto* anim = fill->get_component<engine::FrameAnimation>();
    if (!anim || !anim->is_active_and_enabled() || !anim->is_playing()) return;
    auto* s = fill->get_component<engine::SpriteRenderer>();
    if (!s || s->size.y >= kFilledHeight) return;
    // The pace is 4.5 / 1.5 = 3 units per second, so a frame of 0.02 s adds 0.06. From 4.47 the
    // sum would be 4.53; the minimum holds it at 4.5, and the check above then stops further
    // growth.
    const float step = float(kFilledHeight / kFill_s * engine::Engine::current().time().delta_s);
    s->size = {DollToping::kFillingWidth, std::min(kFilledHeight, s->size.y + step)};
}

void dolltopingcollision::describe(engine::Schema<dolltopingcollision>& s) {
    s.field("fillingimage", &dolltopingcollision::fillingimage)
        .field("bottel", &dolltopingcollision::bottel)
        .field("selection5button", &dolltopingcollision::selection5button)
        .field("bowlcolour", &dolltopingcollision::bowlcolour)
        .field("buttonsoff", &dolltopingcollision::buttonsoff);
    // "drop" and "botteloff" are called by these names when the bottle's tweens end, so the
    // strings must stay the same in both places.
    s.method("drop", &dolltopingcollision::drop)
        .method("stopdroping", &dolltopingcollision::stopdroping)
        .method("botteloff", &dolltopingcollision::botteloff);
}

ENGINE_REGISTER(dolltopingcollision);
