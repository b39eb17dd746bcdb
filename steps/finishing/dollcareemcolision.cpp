/*
 * Builds the final cake from three objects dropped in its trigger, told apart by name. A layer
 * goes through stack, whose finished move calls careemingon or careem2ingon to bring in the next
 * tool; the knife starts the cakeshap routine instead, which ends by showing the next button. No
 * step counter is kept, so the trigger itself takes the objects in whatever order they come with a
 * drag member.
 */
#include "steps/finishing/dollcareemcolision.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Vec3;

ENGINE_REGISTER(dollcareemcolision);

namespace {

constexpr const char* kWho = "dollcareemcolision";
// The layers' places on the final cake (in its frame).
constexpr Vec3 kCake1Place{-0.59f, -0.33f, 0};
// Same x as the first layer and 1.34 higher (1.01 against -0.33).
constexpr Vec3 kCake2Place{-0.59f, 1.01f, 0};
constexpr int kCake2Order = 32;
constexpr int kKnifeOrder = 50;
// The tools' place at rest, and how they come in.
constexpr Vec3 kToolPlace{0, 0, 0};
constexpr double kToolTwoIn_s = 1;
constexpr double kToolTwoDelay_s = 0.3;
constexpr double kToolThreeDelay_s = 1;
constexpr double kShaping_s = 3;

void bring_in(const engine::Ref<GameObject>& tool, double time_s, double delay_s,
              const char* field) {
    if (!tool) {
        toolkit::warn_once(std::string("dollcareemcolision:") + field, kWho, ": '", field,
                           "' is not set; no tool comes in");
        return;
    }
    engine::keyed::move_to(
        *tool, {.to = kToolPlace, .time = time_s, .delay = delay_s, .ease = engine::Ease::InExpo});
}

}  // namespace

void dollcareemcolision::on_trigger_enter(engine::Collider& other) {
    GameObject& obj = other.game_object();
    const std::string& name = obj.name();
    if (name != "cake1" && name != "cake2" && name != "kinife") return;
    // Dropped by the player, not standing there.
    auto* drag = obj.get_component<dollbowldrag>();
    if (!drag) return;
    if (name == "cake1") {
        // Colliders are left on here, so it is the missing drag member that keeps a stacked layer
        // from being taken again.
        obj.remove_component(*drag);
        stack(obj, kCake1Place, "careemingon");
    } else if (name == "cake2") {
        toolkit::set_order(obj, kCake2Order, kWho);
        obj.remove_component(*drag);
        stack(obj, kCake2Place, "careem2ingon");
    } else {
        obj.remove_component(*drag);
        toolkit::set_order(obj, kKnifeOrder, kWho);
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(obj, "FrameAnimation", kWho)) {
            a->set_enabled(true);
            if (!a->is_playing()) a->play();
        }
        // Started even when the knife has no FrameAnimation, so the next button still comes after
        // 3 s.
        start_routine(cakeshap());
    }
}

// Without finalcake the layer stays where it was dropped and `then` is not called, so no tool
// follows; its drag member has already been removed by then.
void dollcareemcolision::stack(GameObject& layer, Vec3 place, const char* then) {
    if (!finalcake) {
        toolkit::warn_once("dollcareemcolision:finalcake", kWho,
                           ": 'finalcake' is not set; the layers cannot be stacked");
        return;
    }
    // A layer taken before its one-second wait was over must not jump off the cake afterwards.
    engine::keyed::stop(layer, engine::TweenKind::Move);
    layer.transform().set_parent(&finalcake->transform(), true);
    // The place counts in finalcake's frame, so the parent has to be set first. The move takes no
    // time but goes through the tween, whose end calls `then`. It must follow the stop above,
    // which would otherwise cancel it too.
    engine::keyed::move_to(layer, {.to = place,
                                   .time = 0,
                                   .ease = engine::Ease::InExpo,
                                   .local = true,
                                   .on_complete = then,
                                   .on_complete_target = engine::Ref<GameObject>(game_object())});
}

void dollcareemcolision::careemingon() {
    bring_in(creamingtooltwo, kToolTwoIn_s, kToolTwoDelay_s, "creamingtooltwo");
    toolkit::play_sound("iteminsound", kWho);
}

// With a time of 0 the third tool does not slide like the second: it waits 1 s and then stands at
// its place, while the sound plays at once.
void dollcareemcolision::careem2ingon() {
    bring_in(creamingtoolthree, 0, kToolThreeDelay_s, "creamingtoolthree");
    toolkit::play_sound("iteminsound", kWho);
}

engine::Routine dollcareemcolision::cakeshap() {
    co_await engine::wait(kShaping_s);
    // The trigger switched on the animation of the object that was dropped; this switches off that
    // of the `knife` field, so the field has to point at that same object.
    if (knife)
        if (auto* a = knife->get_component<engine::FrameAnimation>()) a->set_enabled(false);
    if (upercream) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*upercream, "SpriteRenderer", kWho))
            s->picture = cakeready;
    } else {
        toolkit::warn_once("dollcareemcolision:upercream", kWho,
                           ": 'upercream' is not set; the shaped top does not show");
    }
    toravel_namespace::toravel::particles_2();
    if (nextbutton)
        nextbutton->set_active(true);
    else
        toolkit::warn_once("dollcareemcolision:nextbutton", kWho,
                           ": 'nextbutton' is not set; the scene cannot be left");
}

void dollcareemcolision::describe(engine::Schema<dollcareemcolision>& s) {
    s.field("creamingtooltwo", &dollcareemcolision::creamingtooltwo)
        .field("creamingtoolthree", &dollcareemcolision::creamingtoolthree)
        .field("finalcake", &dollcareemcolision::finalcake)
        .field("knife", &dollcareemcolision::knife)
        .field("cakeready", &dollcareemcolision::cakeready)
        .field("upercream", &dollcareemcolision::upercream)
        .field("nextbutton", &dollcareemcolision::nextbutton);
    s.method("careemingon", &dollcareemcolision::careemingon)
        .method("careem2ingon", &dollcareemcolision::careem2ingon)
        .method("cakeshap", &dollcareemcolision::cakeshap);
}
