#include "steps/baking/ovencloser.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/chain.hpp"
#include "toolkit/away.hpp"
#include "toolkit/drag/dollmoulddrag.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

namespace {

// The way out: to the door's foot, then straight on out of view to the right.
constexpr Vec3 kOutPoint{2.2f, -4.58f, 0};
constexpr double kOut_s = 0.5;
constexpr Vec3 kOffPoint{10, -4.58f, 0};
constexpr double kOff_s = 1;
// Where the next mould waits to be picked up, and how long it takes to get there.
constexpr Vec3 kWaitPoint{-1.25f, -3.77f, 0};
constexpr double kBringIn_s = 1;
// The baked-cake picture fades in while the mould comes out.
constexpr double kBakedFade_s = 3;
// The touch box given to a mould brought in (its own units; the tins' pivot is 0.4 above their
// foot).
constexpr Vec3 kMouldBoxCenter{0, 0.26f, 0};
constexpr Vec3 kMouldBoxSize{2.9f, 1.5f, 1};

// One bake of the doll oven, by the value of moudlcounter.
struct Turn {
    Ref<GameObject> ovencloser::*mould;
    Ref<GameObject> ovencloser::*baked;
    // Delays of the two moves out.
    double out_delay_s;
    double off_delay_s;
    // The mould brought in afterwards (none after the fourth), its delay, and whether the next
    // button comes with it.
    Ref<GameObject> ovencloser::*next;
    double next_delay_s;
    bool next_button;
};
// NOTE: the fourth mould is baked with the first one's delays (it comes with the next button, so a
// child may bake it or go on).
constexpr Turn kTurns[] = {
    {&ovencloser::mould1, &ovencloser::mould1bakedpaste, 0.5, 1, &ovencloser::mould2, 0.5, false},
    {&ovencloser::mould2, &ovencloser::moud2bakedpaste, 1.5, 2, &ovencloser::mould3, 1, false},
    {&ovencloser::mould3, &ovencloser::moud3bakedpaste, 2.5, 3, &ovencloser::mould4, 1, true},
    {&ovencloser::mould4, &ovencloser::moud4bakedpaste, 0.5, 1, nullptr, 0, false},
};
constexpr int kTurnCount = static_cast<int>(std::size(kTurns));

const Turn* turn_of(int counter) {
    return counter >= 1 && counter <= kTurnCount ? &kTurns[counter - 1] : nullptr;
}

const bool registered [[maybe_unused]] = [] {
    engine::globals::add("ovencloser.moudlcounter",
                         [](nlohmann::json& out) { out = ovencloser::moudlcounter; });
    return true;
}();

}  // namespace

void ovencloser::take_out() {
    const Turn* turn = turn_of(moudlcounter);
    if (!turn) {
        engine::log::info(who(), ": no mould numbered ", moudlcounter, " to take out");
        return;
    }
    GameObject* mould = (this->*turn->mould).get();
    if (!mould) {
        engine::log::warn(who(), ": mould ", moudlcounter, " is not set; nothing comes out");
        return;
    }
    toolkit::switch_collider(*mould, false, who());
    if (GameObject* baked = (this->*turn->baked).get()) engine::chain(*baked).fade(1, kBakedFade_s);
    // The second move starts as the first ends and carries on from there.
    baking::move(*mould, {.to = kOutPoint, .delay_s = turn->out_delay_s, .time_s = kOut_s}, "",
                 game_object());
    baking::move(*mould,
                 {.to = toolkit::away_point(*mould, kOffPoint, kOutPoint),
                  .delay_s = turn->off_delay_s,
                  .time_s = kOff_s},
                 "nextcome", game_object());
}

void ovencloser::nextcome() {
    const Turn* turn = turn_of(moudlcounter);
    if (!turn) return;
    // The baked mould has gone out to the right; on screens wider than 16:9 it would still show
    // at the edge, so it leaves the scene's view for good.
    if (GameObject* gone = (this->*turn->mould).get()) gone->set_active(false);
    if (turn->next) {
        if (GameObject* next = (this->*turn->next).get()) {
            baking::move(*next,
                         {.to = kWaitPoint, .delay_s = turn->next_delay_s, .time_s = kBringIn_s},
                         "indicatoron", game_object());
            if (!next->get_component<dollmoulddrag>()) next->add_component<dollmoulddrag>();
            // NOTE: the box stays off until the mould has arrived (indicatoron), so that it
            // cannot be picked up on its way in.
            auto* box = next->get_component<engine::BoxCollider>();
            if (!box) {
                box = &next->add_component<engine::BoxCollider>();
                box->center = kMouldBoxCenter;
                box->size = kMouldBoxSize;
            }
            box->set_enabled(false);
            toolkit::play_sound("iteminsound", who());
        } else {
            engine::log::warn(who(), ": the mould after ", moudlcounter, " is not set");
        }
    }
    if (turn->next_button) show_next_button();
    moudlcounter += 1;
}

void ovencloser::indicatoron() {
    const Turn* arrived = turn_of(moudlcounter);
    GameObject* mould = arrived ? (this->*arrived->mould).get() : nullptr;
    if (mould) toolkit::switch_collider(*mould, true, who());
    baking::show_hand2(rules(), mould, who());
}

void ovencloser::describe(engine::Schema<ovencloser>& s) {
    describe_common(s);
    s.field("mould1", &ovencloser::mould1)
        .field("mould2", &ovencloser::mould2)
        .field("mould3", &ovencloser::mould3)
        .field("mould4", &ovencloser::mould4)
        .field("mould1bakedpaste", &ovencloser::mould1bakedpaste)
        .field("moud2bakedpaste", &ovencloser::moud2bakedpaste)
        .field("moud3bakedpaste", &ovencloser::moud3bakedpaste)
        .field("moud4bakedpaste", &ovencloser::moud4bakedpaste);
    s.method("indicatoron", &ovencloser::indicatoron);
}

ENGINE_REGISTER(ovencloser);
