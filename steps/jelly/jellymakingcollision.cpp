#include "steps/jelly/jellymakingcollision.hpp"

#include <string>
#include <string_view>

#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/jellycolordrag.hpp"
#include "toolkit/drag/jugdrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using toravel_namespace::toravel;

namespace {

constexpr const char* kJugName = "water_pouring";
constexpr const char* kSpoonName = "spoon";
constexpr std::string_view kBottleMark = "_color";
constexpr const char* kNextScene = "jellyselection";

// The jug's pouring pose, set at once when it reaches the pot.
constexpr Vec3 kJugPouringAt{1.44f, 2.65f, 0};
constexpr float kJugPouringTilt_deg = 20;
// After the pour: tipped back the other way and sent off the screen.
constexpr float kJugAwayTilt_deg = -45;
constexpr Vec3 kJugAway{10, 10, 0};
// A bottle's pouring place, in the units of its parent (the panel's bottle holder).
constexpr Vec3 kBottlePouringAt{1.44f, 300, 0};
constexpr float kBottleTipped_deg = 180;
// Where the spoon goes in (world) and where it is lifted out to when the stirring is done.
constexpr Vec3 kSpoonInAt{0, 1.75f, 0};
constexpr Vec3 kSpoonLiftedAt{0.4400036f, 3.57f, 0};
constexpr Vec3 kSpoonAway{5, 5, 0};
// How far the layers poured before step back behind a newly poured one (same drawing order: the
// nearer is drawn on top).
constexpr float kLayerStep = 0.001f;
// The spoon's drawing order inside the pot (behind its front) and outside it.
constexpr int kSpoonInOrder = 4;
constexpr int kSpoonOutOrder = 15;
// The picture of a stirring animation that ends the stirring (the part after the folders).
constexpr std::string_view kStirredPicture = "3";

// A chained scale of all three axes to `to` (the pours and the emptying use the chained style).
void scale_now_or_later(GameObject& obj, float to, double time_s, double delay_s) {
    engine::chain(obj).scale(to, time_s).delay(delay_s);
}

bool shows_stirred_picture(const engine::FrameAnimation& a) {
    const std::string picture = a.current_picture();
    const std::size_t slash = picture.rfind('/');
    const std::string_view own = slash == std::string::npos
                                     ? std::string_view(picture)
                                     : std::string_view(picture).substr(slash + 1);
    return own == kStirredPicture;
}

// NOTE: a stopped stirring keeps its place: switching the animation off holds the frame shown
// and its playhead, and switching it on again goes on from there (stirring resumes where the
// child let go). It plays from its first frame only the first time, or once it has run out
// (a non-looping one) without reaching the stirred picture.
void run_stirring(engine::FrameAnimation& a) {
    if (!a.enabled()) a.set_enabled(true);
    if (!a.is_playing() && !shows_stirred_picture(a)) a.play();
}

void hold_stirring(engine::FrameAnimation& a) {
    a.set_enabled(false);
}

}  // namespace

std::string jellymakingcollision::who() const {
    return "jellymakingcollision on '" + engine::json_io::object_path(&game_object()) + "'";
}

void jellymakingcollision::start() {
    isspoonenter = false;
    isSpooneDrag = false;
}

void jellymakingcollision::on_trigger_enter(engine::Collider& other) {
    GameObject& entering = other.game_object();
    const std::string& name = entering.name();
    if (name == kJugName)
        pour_water(entering);
    else if (name.find(kBottleMark) != std::string::npos)
        pour_flavour(entering);
    else if (name == kSpoonName)
        spoon_in(entering);
}

// ---- water ----

void jellymakingcollision::pour_water(GameObject& jug) {
    toolkit::play_sound("Liquiddroping", who());
    // The jug leaves the player's hands at once.
    if (auto* box = jug.get_component<engine::BoxCollider>()) jug.remove_component(*box);
    if (auto* drag = jug.get_component<jugdrag>()) jug.remove_component(*drag);
    jug.transform().set_local_position(kJugPouringAt);
    jug.transform().set_local_euler({0, 0, kJugPouringTilt_deg});

    if (GameObject* stream = jugwater.get()) scale_now_or_later(*stream, 1, 0.1, 0.5);
    GameObject* water = bowlwater.get();
    if (!water) {
        toolkit::warn_once("jellymakingcollision:bowlwater", who(),
                           ": 'bowlwater' is not set; the water step does not go on");
        return;
    }
    Ref<jellymakingcollision> self(this);
    engine::chain(*water).scale(1, 1.0).delay(0.5).on_complete([self] {
        if (jellymakingcollision* pot = self.get()) pot->water_poured();
    });
}

void jellymakingcollision::water_poured() {
    toolkit::stop_sound("Liquiddroping", who());
    toravel::hit(game_object());
    if (GameObject* stream = jugwater.get()) scale_now_or_later(*stream, 0, 0.1, 0.1);
    GameObject* jug = jugg.get();
    if (!jug) {
        toolkit::warn_once("jellymakingcollision:jugg", who(),
                           ": 'jugg' is not set; the bottles are not offered");
        return;
    }
    jug->transform().set_local_euler({0, 0, kJugAwayTilt_deg});
    engine::keyed::move_to(*jug, {.to = toolkit::away_point(*jug, kJugAway),
                                  .time = 1,
                                  .delay = 0.5,
                                  .ease = engine::Ease::InExpo,
                                  .on_complete = "coloringoncan",
                                  .on_complete_target = Ref<GameObject>(game_object())});
}

// ---- flavour ----

void jellymakingcollision::offer_bottles(bool on) {
    for (jellycolordrag* drag :
         engine::Engine::current().find_objects_of_type<jellycolordrag>(true)) {
        GameObject& bottle = drag->game_object();
        engine::log::info("Find Btn Name : ", bottle.name());
        drag->set_enabled(on);
        toolkit::switch_collider(bottle, on, who());
    }
}

void jellymakingcollision::coloringoncan() {
    if (GameObject* panel = coloringon.get())
        panel->set_active(true);
    else
        toolkit::warn_once("jellymakingcollision:coloringon", who(), ": 'coloringon' is not set");
    offer_bottles(true);
}

void jellymakingcollision::pour_flavour(GameObject& bottle) {
    auto* drag = bottle.get_component<jellycolordrag>();
    if (!drag) return;  // not a bottle that can be poured (or one that is pouring already)
    const int index = drag->myBowlLyerIndex;
    if (index < 0 || index >= int(bowlItemLayers.size()) || !bowlItemLayers[std::size_t(index)]) {
        toolkit::warn_once("jellymakingcollision:layer:" + bottle.name(), who(), ": bottle '",
                           bottle.name(), "' fills layer ", index,
                           ", which the pot does not have (", bowlItemLayers.size(),
                           " layers); the bottle is not taken");
        return;
    }
    activeLayer = index;
    const Vec3 home = drag->objlocalposition;  // jellycolordrag remembers the world position
    if (auto* box = bottle.get_component<engine::BoxCollider>()) bottle.remove_component(*box);
    bottle.remove_component(*drag);
    GameManager::Instance().selectedBowelFlavour = activeLayer;

    bottle.transform().set_local_position(kBottlePouringAt);
    engine::keyed::rotate_to(
        bottle,
        {.to = {0, 0, kBottleTipped_deg}, .time = 1, .ease = engine::Ease::InExpo, .local = true});
    auto pour_effect = [](GameObject& b) -> engine::ParticleSystem* {
        if (b.transform().child_count() == 0) return nullptr;
        return b.transform().child(0)->game_object().get_component<engine::ParticleSystem>();
    };
    if (engine::ParticleSystem* p = pour_effect(bottle))
        p->play();
    else
        toolkit::warn_once("jellymakingcollision:pour:" + bottle.name(), who(), ": bottle '",
                           bottle.name(), "' has no pour effect on its first child");

    // NOTE: the newest flavour is drawn over the ones poured before it, so that the pot shows the
    // flavour the later steps use: the other layers step back, the new one stands at z 0, where
    // the stirring puts it (a layer brought nearer would fall back behind at the first stir).
    GameObject& layer = *bowlItemLayers[std::size_t(index)];
    for (const Ref<GameObject>& each : bowlItemLayers) {
        GameObject* other = each.get();
        if (!other || other == &layer) continue;
        Vec3 back = other->transform().local_position();
        back.z += kLayerStep;
        other->transform().set_local_position(back);
    }
    Vec3 at = layer.transform().local_position();
    at.z = 0;
    layer.transform().set_local_position(at);

    Ref<jellymakingcollision> self(this);
    Ref<GameObject> poured(bottle);
    engine::chain(layer).scale(1, 1.0).delay(2.5).on_complete([self, poured, home, pour_effect] {
        jellymakingcollision* pot = self.get();
        GameObject* b = poured.get();
        if (!pot || !b) return;
        if (engine::ParticleSystem* p = pour_effect(*b)) p->stop();
        toravel::hit(pot->game_object());
        b->transform().set_local_euler({0, 0, 0});
        engine::keyed::move_to(*b, {.to = {home.x, home.y, 0},
                                    .time = 1,
                                    .delay = 0.5,
                                    .ease = engine::Ease::InExpo,
                                    .on_complete = "coloringoff",
                                    .on_complete_target = Ref<GameObject>(pot->game_object())});
    });
}

void jellymakingcollision::coloringoff() {
    GameObject* panel = coloringon.get();
    // NOTE: a second bottle poured before the first was back comes home after the bottles were
    // put away: the stove has been offered already (and may have been lit), so nothing is done
    // again; the switch works once.
    if (panel && !panel->active_self()) return;
    offer_bottles(false);
    if (panel) panel->set_active(false);
    if (GameObject* knob = toolkit::find_named("oven_switch_", who()))
        toolkit::switch_collider(*knob, true, who());
    if (GameObject* hint = toolkit::find_named("stovebuttonindicator", who())) {
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*hint, "FrameAnimation", who()))
            a->play();
        hint->transform().set_local_scale({1, 1, 1});
    }
}

// ---- stirring ----

GameObject* jellymakingcollision::active_layer() const {
    if (activeLayer >= 0 && activeLayer < int(bowlItemLayers.size()))
        if (GameObject* layer = bowlItemLayers[std::size_t(activeLayer)].get()) return layer;
    toolkit::warn_once("jellymakingcollision:active-layer", who(), ": the pot has no layer ",
                       activeLayer, "; nothing stirs");
    return nullptr;
}

engine::FrameAnimation* jellymakingcollision::stirring() const {
    GameObject* layer = active_layer();
    return layer ? toolkit::part_of<engine::FrameAnimation>(*layer, "FrameAnimation", who())
                 : nullptr;
}

namespace {

// The stirring sound: on while the spoon stirs, paused when it stops.
engine::AudioSource* stirring_sound(std::string_view who) {
    GameObject* o = toolkit::find_named("spoonmixing", who);
    return o ? toolkit::part_of<engine::AudioSource>(*o, "AudioSource", who) : nullptr;
}

void pause_stirring_sound(std::string_view who) {
    if (engine::AudioSource* s = stirring_sound(who); s && s->is_playing()) s->pause();
}

void set_picture(GameObject& obj, const engine::Picture& picture, std::string_view who) {
    if (auto* s = toolkit::part_of<engine::SpriteRenderer>(obj, "SpriteRenderer", who))
        s->picture = picture;
}

}  // namespace

void jellymakingcollision::spoon_in(GameObject& spoon) {
    // A spoon out of the player's hands is past stirring.
    if (!spoon.get_component<jugdrag>()) return;
    toolkit::set_order(spoon, kSpoonInOrder, who());
    set_picture(spoon, spponspritein, who());
    spoon.transform().set_position(kSpoonInAt);
    isspoonenter = true;
}

void jellymakingcollision::on_trigger_stay(engine::Collider& other) {
    GameObject& spoon = other.game_object();
    if (spoon.name() != kSpoonName || !spoon.get_component<jugdrag>()) return;
    engine::log::debug("StaySpoone ", isSpooneDrag ? "True" : "False");
    if (!isSpooneDrag) {
        engine::log::debug("s[poon not drag");
        pause_stirring_sound(who());
        if (engine::FrameAnimation* a = stirring()) hold_stirring(*a);
        if (GameObject* water = bowlwater.get()) engine::chain_kill(*water);
        return;
    }
    engine::log::debug("s[poon drag");
    stir(spoon);
}

void jellymakingcollision::stir(GameObject& spoon) {
    set_picture(spoon, spponspritein, who());
    engine::FrameAnimation* a = stirring();
    if (a) run_stirring(*a);
    if (GameObject* layer = active_layer()) layer->transform().set_position({0, 0, 0});
    toolkit::set_order(spoon, kSpoonInOrder, who());
    // A new emptying each step; the first one not stopped empties the water after 1 s of
    // unbroken stirring. Once the water is gone there is nothing left to empty.
    if (GameObject* water = bowlwater.get(); water && water->transform().local_scale().x != 0)
        scale_now_or_later(*water, 0, 0, 1);
    if (engine::AudioSource* s = stirring_sound(who())) {
        if (s->is_paused())
            s->unpause();
        else if (!s->is_playing())
            s->play();
    }
    if (a && shows_stirred_picture(*a)) stirring_done(spoon);
}

void jellymakingcollision::stirring_done(GameObject& spoon) {
    toolkit::set_order(spoon, kSpoonOutOrder, who());
    pause_stirring_sound(who());
    if (GameObject* fire = toolkit::find_named("fire1", who())) {
        if (auto* s = toolkit::part_of<engine::SpriteRenderer>(*fire, "SpriteRenderer", who()))
            s->color = engine::Color{0, 0, 0, 0};
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*fire, "FrameAnimation", who()))
            a->stop();
    }
    if (auto* drag = spoon.get_component<jugdrag>()) spoon.remove_component(*drag);
    spoon.transform().set_position(kSpoonLiftedAt);
    set_picture(spoon, spponspritein, who());
    engine::keyed::move_to(spoon, {.to = toolkit::away_point(spoon, kSpoonAway),
                                   .time = 2,
                                   .delay = 0.1,
                                   .ease = engine::Ease::InExpo,
                                   .on_complete = "taskcompleted",
                                   .on_complete_target = Ref<GameObject>(game_object())});
}

void jellymakingcollision::on_trigger_exit(engine::Collider& other) {
    GameObject& spoon = other.game_object();
    if (spoon.name() != kSpoonName) return;
    toolkit::set_order(spoon, kSpoonOutOrder, who());
    if (engine::FrameAnimation* a = stirring()) hold_stirring(*a);
    set_picture(spoon, spponspriteout, who());
    if (GameObject* water = bowlwater.get()) engine::chain_kill(*water);
    pause_stirring_sound(who());
}

void jellymakingcollision::taskcompleted() {
    engine::Engine::current().load_scene(kNextScene);
    isspoonenter = false;
    isSpooneDrag = false;
    toravel::particles_1();
}

void jellymakingcollision::describe(engine::Schema<jellymakingcollision>& s) {
    s.field("jugwater", &jellymakingcollision::jugwater)
        .field("bowlwater", &jellymakingcollision::bowlwater)
        .field("jugg", &jellymakingcollision::jugg)
        .field("bowlItemLayers", &jellymakingcollision::bowlItemLayers)
        .field("spponspritein", &jellymakingcollision::spponspritein)
        .field("spponspriteout", &jellymakingcollision::spponspriteout)
        .field("coloringon", &jellymakingcollision::coloringon)
        .field("activeLayer", &jellymakingcollision::activeLayer);
    s.method("coloringoncan", &jellymakingcollision::coloringoncan)
        .method("coloringoff", &jellymakingcollision::coloringoff)
        .method("taskcompleted", &jellymakingcollision::taskcompleted)
        .method("nextscene", &jellymakingcollision::nextscene);
}

ENGINE_REGISTER(jellymakingcollision);
