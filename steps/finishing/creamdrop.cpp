/*
 * Runs the cream pour and then the grain pour as a chain of timed callbacks. A bowl entering the
 * trigger is tipped, the end of the tip calls drop, and drop picks the pour. Each pour finishes by
 * sending its bowl away, and the end of that move calls nextbowl, which readies the next round.
 * The steps share bowlcounter: nextbowl raises it only after a bowl has gone, so a pour and the
 * departure that follows see the same value. Missing scene references are logged and their part
 * skipped, while the rest of the chain goes on.
 */
#include "steps/finishing/creamdrop.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/scene_flow.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"
#include "toolkit/toravel.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

ENGINE_REGISTER(creamdrop);

namespace {

constexpr const char* kWho = "creamdrop";
// The pouring pose above the cake, and how long each bowl takes to tip.
constexpr Vec3 kPourAt{1, 4, 0};
constexpr float kTilt_deg = 60;
constexpr double kCreamTilt_s = 0.5;
constexpr double kGrainTilt_s = 1;
// The cream: the bowl's cream thins after a second, the pour lasts three.
constexpr float kThinned = 0.8f;
constexpr double kCreamThin_s = 3;
constexpr double kCreamThinDelay_s = 1;
constexpr double kCreamPour_s = 3;
// The grains: the bowl's grains thin slowly; the cake's grains fade in.
constexpr double kGrainThin_s = 15;
constexpr double kGrainThinDelay_s = 4;
constexpr double kGrainFade_s = 2;
constexpr double kGrainFadeDelay_s = 1;
// Standing up and leaving the view.
constexpr double kTiltBack_s = 1;
constexpr Vec3 kAway{10, 10, 0};
constexpr double kAway_s = 1;
// Where the grain bowl waits beside the cake, and how long it takes to get there.
constexpr Vec3 kBowlPlace{-2.2f, -2.29f, 0};
constexpr double kBowlIn_s = 2;
// The strawberry-cake decoration's scene number.
constexpr int kDecorationNumber = 8;

// The warning key holds the field name, so each unset stream is reported separately. A pour calls
// this twice, once to start and once to stop, and both calls share that one key.
void stream(const Ref<engine::ParticleSystem>& p, bool on, const char* field) {
    if (engine::ParticleSystem* s = p.get())
        on ? s->play() : s->stop();
    else
        toolkit::warn_once(std::string("creamdrop:") + field, kWho, ": '", field,
                           "' is not set; no stream");
}

GameObject* needed(const Ref<GameObject>& ref, const char* field) {
    if (GameObject* o = ref.get()) return o;
    toolkit::warn_once(std::string("creamdrop:") + field, kWho, ": '", field,
                       "' is not set; that part of the pour is skipped");
    return nullptr;
}

}  // namespace

// The bowl's name sets only how fast it tips; what is poured depends on bowlcounter. The two agree
// as long as "bowl0" arrives at count 1 and "bowl2" at count 2, which holds because nextbowl and
// bowldrag hand out the second bowl late.
void creamdrop::on_trigger_enter(engine::Collider& other) {
    GameObject& b = other.game_object();
    const bool cream = b.name() == "bowl0";
    if (!cream && b.name() != "bowl2") return;
    // Dropped by the player, not sliding past.
    auto* drag = b.get_component<dollbowldrag>();
    if (!drag) return;
    // With the drag member gone, another entry of the same bowl stops at the check above, so a
    // bowl cannot start a second tip during its pour.
    b.remove_component(*drag);
    for (engine::BoxCollider* box : b.get_components<engine::BoxCollider>())
        b.remove_component(*box);
    b.transform().set_position(kPourAt);
    // Cream tips in 0.5 s and grains in 1 s. The callback is aimed at this object, not at the bowl
    // that turns, because drop lives here.
    engine::keyed::rotate_to(b, {.to = {0, 0, kTilt_deg},
                                 .time = cream ? kCreamTilt_s : kGrainTilt_s,
                                 .ease = engine::Ease::InExpo,
                                 .on_complete = "drop",
                                 .on_complete_target = Ref<GameObject>(game_object())});
}

// At any other count, such as 3 after both pours, nothing happens.
void creamdrop::drop() {
    if (bowlcounter == 1)
        pour_cream();
    else if (bowlcounter == 2)
        pour_grains();
}

// Counted from here, the stream stops at 3 s, while the bowl's cream shrinks from 1 s to 4 s. The
// last second of shrinking therefore runs while the bowl is already standing up and leaving.
void creamdrop::pour_cream() {
    stream(partical, true, "partical");
    toolkit::play_sound("Liquiddroping", kWho);
    if (GameObject* inner = needed(bowlinner, "bowlinner"))
        engine::chain(*inner)
            .scale(Vec3{kThinned, kThinned, kThinned}, kCreamThin_s)
            .delay(kCreamThinDelay_s);
    if (GameObject* layer = needed(mouldinner, "mouldinner"))
        if (auto* a = toolkit::part_of<engine::FrameAnimation>(*layer, "FrameAnimation", kWho))
            a->play();
    start_routine(stopfilling());
}

engine::Routine creamdrop::stopfilling() {
    co_await engine::wait(kCreamPour_s);
    stream(partical, false, "partical");
    toolkit::stop_sound("Liquiddroping", kWho);
    toravel_namespace::toravel::hit(game_object());
    if (GameObject* b = needed(bowl, "bowl")) send_away(*b);
}

// Turning and moving start together and both last 1 s. Only the move carries a callback, so
// nextbowl runs once for each departure.
void creamdrop::send_away(GameObject& b) {
    engine::keyed::rotate_to(b,
                             {.to = {0, 0, 0}, .time = kTiltBack_s, .ease = engine::Ease::InExpo});
    engine::keyed::move_to(b, {.to = toolkit::away_point(b, kAway),
                               .time = kAway_s,
                               .ease = engine::Ease::InExpo,
                               .on_complete = "nextbowl",
                               .on_complete_target = Ref<GameObject>(game_object())});
}

// The count is tested before it is raised: after the cream it is still 1, so the grain bowl is
// fetched and the count becomes 2. After the grains it is 2, nothing is fetched, and it becomes 3.
void creamdrop::nextbowl() {
    if (bowlcounter == 1)
        if (GameObject* b = needed(bowl2, "bowl2"))
            engine::keyed::move_to(*b, {.to = kBowlPlace,
                                        .time = kBowlIn_s,
                                        .ease = engine::Ease::InExpo,
                                        .on_complete = "bowldrag",
                                        .on_complete_target = Ref<GameObject>(game_object())});
    ++bowlcounter;
}

void creamdrop::bowldrag() {
    GameObject* b = needed(bowl2, "bowl2");
    if (!b) return;
    // A bowl that already has its drag member keeps it, so it never ends up with two.
    if (!b->get_component<dollbowldrag>()) b->add_component<dollbowldrag>();
    toolkit::play_sound("iteminsound", kWho);
}

void creamdrop::pour_grains() {
    stream(grainpartical, true, "grainpartical");
    toolkit::play_sound("grainsdrop", kWho);
    for (const Ref<GameObject>& g : grainbowlinner)
        if (GameObject* piece = g.get())
            engine::chain(*piece)
                .scale(Vec3{kThinned, kThinned, kThinned}, kGrainThin_s)
                .delay(kGrainThinDelay_s);
    // Every picture fades alike; the first one's fade ends the pour, once.
    bool ending = false;
    for (const Ref<GameObject>& g : grainmouldinner) {
        GameObject* picture = g.get();
        if (!picture) continue;
        // Every picture gets its fade, but only the first one that is set gets the callback. With
        // an empty entry followed by A and B, A ends the pour and B just fades; a callback on each
        // would call grains_done twice and raise bowlcounter too far.
        const engine::ChainTween fade =
            engine::chain(*picture).fade(1, kGrainFade_s).delay(kGrainFadeDelay_s);
        if (ending) continue;
        ending = true;
        // The lambda holds a Ref instead of the bare pointer, so a fade that outlives this
        // component finds nothing and does nothing.
        fade.on_complete([self = Ref<creamdrop>(this)] {
            if (creamdrop* me = self.get()) me->grains_done();
        });
    }
    // Without a picture there is no fade to wait for, so a timer of 1 + 2 = 3 s takes its place.
    // The bowl still leaves and the next button still appears.
    if (!ending) {
        toolkit::warn_once("creamdrop:grainmouldinner", kWho,
                           ": 'grainmouldinner' has no pictures; no grains show on the cake");
        start_routine(grains_done_after(kGrainFadeDelay_s + kGrainFade_s));
    }
}

engine::Routine creamdrop::grains_done_after(double seconds) {
    co_await engine::wait(seconds);
    grains_done();
}

void creamdrop::grains_done() {
    stream(grainpartical, false, "grainpartical");
    toolkit::stop_sound("grainsdrop", kWho);
    if (GameObject* b = needed(bowl2, "bowl2")) send_away(*b);
    if (GameObject* next = needed(nextbutton, "nextbutton")) next->set_active(true);
    toravel_namespace::toravel::particles_1();
}

void creamdrop::nextlevel() {
    shell::load_via_loading_scene(kDecorationNumber);
}

void creamdrop::describe(engine::Schema<creamdrop>& s) {
    s.field("partical", &creamdrop::partical)
        .field("mouldinner", &creamdrop::mouldinner)
        .field("bowlinner", &creamdrop::bowlinner)
        .field("bowl", &creamdrop::bowl)
        .field("bowl2", &creamdrop::bowl2)
        .field("bowlcounter", &creamdrop::bowlcounter)
        .field("grainpartical", &creamdrop::grainpartical)
        .field("grainmouldinner", &creamdrop::grainmouldinner)
        .field("grainbowlinner", &creamdrop::grainbowlinner)
        .field("nextbutton", &creamdrop::nextbutton);
    // The strings "drop", "nextbowl" and "bowldrag" are also given to on_complete above; renaming
    // one here means renaming it there too.
    s.method("drop", &creamdrop::drop)
        .method("stopfilling", &creamdrop::stopfilling)
        .method("nextbowl", &creamdrop::nextbowl)
        .method("bowldrag", &creamdrop::bowldrag)
        .method("nextlevel", &creamdrop::nextlevel);
}
