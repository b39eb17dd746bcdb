// The doll cake's oven as a player meets it: the door, the hands and the colliders taking their
// turns, failed drops, the bar and the way out of each bake, the fourth mould with the next
// button, a second visit, and the scene's scripted player (also after a restless child).
#include <cmath>
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/tween/ease.hpp"
#include "tests/dollbaking/dollbaking_fixture.hpp"
#include "tests/support/sent_away.hpp"

namespace dollbaking_test {
namespace {

using Baking = DollBakingTest;

TEST_F(Baking, HandsTapsAndCollidersTakeTheirTurns) {
    // The mould slides in: the door does not open yet and no hand shows.
    EXPECT_FALSE(standing("mould1"));
    EXPECT_EQ(alpha("hand1"), 0);
    tap_at(touch_point("ovendoor"));
    EXPECT_TRUE(active("ovendoor")) << "the door stays shut while the mould comes in";
    EXPECT_FALSE(active("ovendooropen"));

    ASSERT_TRUE(wait_until([&] { return standing("mould1"); }, 2));
    expect_at(pos("mould1"), kFirstMouldWaits, "the first mould has arrived");
    EXPECT_EQ(alpha("hand1"), 1) << "hand1 points at the door";
    EXPECT_EQ(alpha("hand2"), 0);
    EXPECT_TRUE(collider_on("ovendoor"));
    EXPECT_FALSE(collider_on("oven"));
    // Before the door is open the mould cannot be carried.
    drag_world(touch_point("mould1"), oven_centre());
    expect_at(pos("mould1"), kFirstMouldWaits, "the mould did not move");

    // The door opens; hand2 points at the mould, which can now be carried.
    ASSERT_TRUE(a.tap("ovendoor"));
    EXPECT_TRUE(active("ovendooropen"));
    EXPECT_FALSE(active("ovendoor"));
    EXPECT_TRUE(sound_playing("dooropen"));
    EXPECT_EQ(alpha("hand1"), 0);
    EXPECT_EQ(alpha("hand2"), 1);
    EXPECT_TRUE(animating("hand2"));
    EXPECT_TRUE(carries_drag("mould1"));
    EXPECT_TRUE(collider_on("oven"));
    // The open door with nothing inside shuts nothing.
    ASSERT_TRUE(a.tap("ovendooropen"));
    EXPECT_FALSE(active("ovendoor"));
    EXPECT_FALSE(active("barwork"));
    EXPECT_FALSE(sound_playing("ovensound"));

    // Into the oven: hand3 points at the open door, which answers once the mould is inside.
    ASSERT_TRUE(carry_into_oven(1));
    EXPECT_FALSE(collider_on("oven"));
    EXPECT_TRUE(sound_playing("itemrotatesound"));
    EXPECT_EQ(alpha("hand2"), 0);
    EXPECT_EQ(alpha("hand3"), 1);
    EXPECT_TRUE(animating("hand3"));
    tap_at(touch_point("ovendooropen"));
    EXPECT_FALSE(active("barwork")) << "not shut while the mould is still going in";
    ASSERT_TRUE(wait_until([&] { return collider_on("ovendooropen"); }, 1.5));
    expect_at(pos("mould1"), kInside, "the mould is inside");

    // Shut: the heat comes on and the bar runs.
    ASSERT_TRUE(a.tap("ovendooropen"));
    EXPECT_EQ(alpha("hand3"), 0);
    EXPECT_FALSE(animating("hand3"));
    EXPECT_TRUE(sound_playing("dooropen"));
    EXPECT_TRUE(sound_playing("ovensound"));
    EXPECT_EQ(sprite("oven_fire").color, Color::white());
    EXPECT_FALSE(collider_on("ovendooropen"));
    EXPECT_EQ(local_scale("ovendooropen").x, 0);
    EXPECT_TRUE(active("ovendoor"));
    EXPECT_EQ(local_scale("ovendoor").x, 1);
    EXPECT_FALSE(collider_on("ovendoor"));
    EXPECT_TRUE(active("barwork"));
    // Neither door answers while it bakes.
    tap_at(touch_point("ovendoor"));
    tap_at({3.89f, -0.073f, 0});
    EXPECT_TRUE(active("ovendoor"));
    EXPECT_TRUE(active("barwork"));
    EXPECT_EQ(ovencloser::moudlcounter, 1);
}

TEST_F(Baking, AMouldDroppedOutsideTheOvenGoesBackAndNothingChanges) {
    open_the_door();
    ASSERT_TRUE(wait_until([&] { return offered(1); }, 1));
    const Vec3 home = pos("mould1");
    struct Row {
        const char* where;
        Vec3 to;
    };
    for (const Row& r : {Row{"along the counter to the left", {-7, -4.2f, 0}},
                         Row{"along the counter to the right", {6.5f, -4.2f, 0}},
                         Row{"up the wall", {-8, 0, 0}}}) {
        SCOPED_TRACE(r.where);
        bool followed = false;
        drag_world(touch_point("mould1"), r.to, 20, [&] {
            followed = followed || pos("mould1").x != home.x;
            return false;
        });
        EXPECT_TRUE(followed) << "the mould followed the finger";
        expect_at(pos("mould1"), home, "back where it was picked up");
        EXPECT_TRUE(carries_drag("mould1"));
        EXPECT_EQ(local_scale("mould1").x, 1);
        EXPECT_FALSE(sound_playing("itemrotatesound"));
        EXPECT_EQ(alpha("hand3"), 0);
        EXPECT_FALSE(collider_on("ovendooropen"));
        EXPECT_FALSE(active("barwork"));
        EXPECT_EQ(ovencloser::moudlcounter, 1);
    }
    EXPECT_TRUE(carry_into_oven(1)) << "and then it still goes in";
}

// Each bake: the mould's scale inside, the bar (running, never full, hidden and at 0 at the end),
// the end after 3.5 s, and the way out — a wait inside, a move to the door's foot, on out to the
// right — with the baked cake fading in.
TEST_F(Baking, EachBakeRunsTheBarThenTheMouldLeavesInTwoMoves) {
    struct Row {
        int k;
        float inside_scale;
        double out_delay_s;
        double off_delay_s;
    };
    const Row rows[] = {{1, 1.0f, 0.5, 1}, {2, 0.7f, 1.5, 2}, {3, 0.7f, 2.5, 3}};
    const auto between = [](Vec3 a, Vec3 b, float k) { return a + (b - a) * k; };
    const float halfway = ease(Ease::InExpo, 0.5f);
    open_the_door();
    for (const Row& r : rows) {
        SCOPED_TRACE(mould(r.k));
        const std::optional<double> closed = put_in_and_close(r.k);
        ASSERT_TRUE(closed);
        EXPECT_NEAR(local_scale(mould(r.k)).x, r.inside_scale, 1e-5f);
        expect_at(pos(mould(r.k)), kInside, "inside");

        float fill = 0;
        while (active("barwork")) {
            ASSERT_LT(now(), *closed + kBake_s + 0.5) << "the bake does not end";
            const float before = bar().fill;
            a.step();
            if (!active("barwork")) break;
            EXPECT_GT(bar().fill, before) << "the bar runs";
            EXPECT_LT(bar().fill, 1.0f) << "never full within a bake";
            fill = bar().fill;
        }
        const double ended = now();
        EXPECT_NEAR(ended - *closed, kBake_s, kTwoFrames_s);
        EXPECT_NEAR(fill, 0.25 * kBake_s, 0.02) << "the bar's last value";
        EXPECT_EQ(bar().fill, 0);
        EXPECT_FALSE(sound_playing("ovensound"));
        EXPECT_TRUE(sound_playing("ovencompletesound"));
        EXPECT_EQ(sprite("oven_fire").color, Color::clear());
        EXPECT_EQ(local_scale("ovendooropen").x, 1);
        EXPECT_EQ(local_scale("ovendoor").x, 0);
        EXPECT_FALSE(collider_on(mould(r.k)));

        run_to(ended + r.out_delay_s + 0.25);
        expect_at(pos(mould(r.k)), between(kInside, kOutPoint, halfway), "half way to the foot",
                  0.06f);
        run_to(ended + r.off_delay_s + 0.5);
        const Vec3 half_out = pos(mould(r.k));
        ASSERT_TRUE(wait_until([&] { return ovencloser::moudlcounter == r.k + 1; }, 1));
        // Straight on to the right, past every screen's edge.
        sent_away::expect(obj(mould(r.k)), kOffPoint, kOutPoint, "out of view");
        expect_at(half_out, between(kOutPoint, pos(mould(r.k)), halfway), "half way out", 0.06f);
        EXPECT_FALSE(active(mould(r.k))) << "put away once out";
        run_to(ended + 3 + kTwoFrames_s);
        EXPECT_EQ(alpha(baked(r.k)), 1) << "the baked cake has faded in";
    }
}

// The next mould carries its drag component from the moment it sets off, but it can be picked up
// only once it has arrived, when hand2 points at it.
TEST_F(Baking, ALaterMouldIsOfferedOnlyOnceItHasArrived) {
    bake_first(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_until([&] { return pos("mould2").x > -9; }, 2)) << "mould2 comes in view";
    ASSERT_FALSE(standing("mould2"));
    EXPECT_TRUE(carries_drag("mould2"));
    EXPECT_EQ(alpha("hand2"), 0);
    drag_world(touch_point("mould2"), oven_centre(), 10);
    EXPECT_TRUE(carries_drag("mould2")) << "the oven did not get it";
    EXPECT_FALSE(collider_on("oven"));
    ASSERT_TRUE(wait_until([&] { return standing("mould2"); }, 2));
    expect_at(pos("mould2"), kLaterMouldsWait,
              "it arrives where it should, not where it was grabbed");
    EXPECT_TRUE(offered(2));
    EXPECT_EQ(alpha("hand2"), 1);
    EXPECT_TRUE(animating("hand2"));
    EXPECT_LT(std::abs(pos("hand2").x - pos("mould2").x), 0.5f) << "hand2 points at mould2";
    EXPECT_TRUE(carry_into_oven(2));
}

TEST_F(Baking, AfterTheThirdBakeTheFourthMouldAndTheNextButtonComeTogether) {
    bake_first(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(put_in_and_close(3));
    ASSERT_TRUE(wait_until(
        [&] {
            if (active("nextbutton")) return true;
            EXPECT_FALSE(keyed::running(obj("mould4"), TweenKind::Move)) << "before the button";
            return false;
        },
        12));
    EXPECT_TRUE(keyed::running(obj("mould4"), TweenKind::Move)) << "mould4 sets off with it";
    EXPECT_TRUE(carries_drag("mould4"));
    EXPECT_EQ(ovencloser::moudlcounter, 4);
    // A finger on the button at once: straight on to the creaming, not through the loading scene.
    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), "dollcakecreaming");
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
}

// The fourth mould comes with the next button; a child may bake it too, and then go on.
TEST_F(Baking, TheFourthMouldCanBeBakedWhileTheButtonWaits) {
    bake_first(3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(active("nextbutton"));
    ASSERT_TRUE(wait_until([&] { return offered(4); }, 4));
    expect_at(pos("mould4"), kLaterMouldsWait, "the fourth mould waits");
    EXPECT_EQ(alpha("hand2"), 1);
    ASSERT_TRUE(put_in_and_close(4));
    EXPECT_NEAR(local_scale("mould4").x, 0.7f, 1e-5f);
    ASSERT_TRUE(wait_until([&] { return ovencloser::moudlcounter == 5; }, 8));
    EXPECT_TRUE(wait_until([&] { return alpha(baked(4)) == 1; }, 2)) << "its baked cake fades in";
    EXPECT_TRUE(active("nextbutton"));
    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), "dollcakecreaming");
}

TEST_F(Baking, ASecondVisitStartsAgainAtTheFirstMould) {
    bake_first(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ovencloser::moudlcounter, 3);

    open("dollbaking");
    EXPECT_EQ(ovencloser::moudlcounter, 1);
    ASSERT_TRUE(wait_until([&] { return standing("mould1"); }, 2));
    expect_at(pos("mould1"), kFirstMouldWaits, "the first mould comes again");
    for (int k = 2; k <= 4; ++k) EXPECT_LT(pos(mould(k)).x, -10) << mould(k) << " waits off view";

    bake_first(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_until([&] { return offered(2); }, 3));
    expect_at(pos("mould2"), kLaterMouldsWait, "the second mould follows the first");
    EXPECT_LT(pos("mould3").x, -10);
}

TEST_F(Baking, ItsPlayerBakesTheMouldsAndGoesOn) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 120), "dollcakecreaming");
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A restless child first: taps anywhere and drags of the moulds, the doors and the oven for a
// simulated minute (never more than one hand shows meanwhile). The player then finishes from
// wherever the scene is.
TEST_F(Baking, AfterAMinuteOfRandomTouchesThePlayerStillFinishes) {
    const char* things[] = {"mould1",       "mould2", "mould3", "mould4", "ovendoor",
                            "ovendooropen", "oven",   "mould1", "mould2"};
    const auto hands_shown = [&] {
        int n = 0;
        for (const char* h : {"hand1", "hand2", "hand3"}) n += alpha(h) > 0 ? 1 : 0;
        return n;
    };
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        open("dollbaking");
        logs.clear();
        Random monkey(seed);
        int most_hands = 0;
        const double end = now() + 60;
        while (now() < end && scene() == "dollbaking") {
            const Vec2 anywhere{monkey.range(-9.0f, 9.0f), monkey.range(-5.0f, 5.0f)};
            GameObject* thing = a.find(things[monkey.range(0, int(std::size(things)))]);
            if (monkey.value() < 0.5f || !thing) {
                EXPECT_TRUE(a.down(anywhere));
                a.step_frames(std::uint64_t(monkey.range(1, 20)));
                EXPECT_TRUE(a.up());
                a.step();
            } else {
                // Something off the screen or switched off cannot be touched: nothing happens.
                (void)a.drag(thing->name(), anywhere, monkey.range(0.05f, 0.8f));
            }
            most_hands = std::max(most_hands, hands_shown());
            a.wait(monkey.range(0.0f, 0.5f));
            most_hands = std::max(most_hands, hands_shown());
        }
        EXPECT_LE(most_hands, 1) << "one prompt at a time";
        autoplay::Player p(e);
        const std::string reached =
            scene() == "dollbaking" ? autoplay::play_current_scene(a, p, 180) : scene();
        EXPECT_EQ(reached, "dollcakecreaming");
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

}  // namespace
}  // namespace dollbaking_test
