// Jelly making as a player meets it: water, flavour, stove and stirring, in that order only; the
// jug's pour on time; the flavour written to GameManager (the later of two bottles wins); the
// stove switch working once; stirring only while the spoon is held in the pot, resumed where it
// was let go; the end of the stirring asking for "jellyselection". Then the scene's scripted
// player, also after the monkey.
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "steps/jelly/jellymakingcollision.hpp"
#include "tests/jellymaking/jellymaking_fixture.hpp"

namespace jellymaking_test {
namespace {

// Nothing works before its turn: the bottles, the switch and the spoon wait for the step before
// them; the jug comes in a second and pours on time; then a bottle pours and its number is the
// flavour; the switch's hint shows only once the bottle is back.
TEST_F(JellyMakingTest, TheStepsComeInTheirOrderAndThePoursKeepTheirTimes) {
    EXPECT_FALSE(draggable("water_pouring", "jugdrag")) << "the jug is still on its way";
    const auto try_the_rest = [&](const char* when) {
        SCOPED_TRACE(when);
        a.tap("oven_switch_");
        a.step();
        EXPECT_FALSE(fire_lit()) << "the switch before its turn";
        EXPECT_FALSE(draggable("spoon", "jugdrag"));
        EXPECT_EQ(local_scale("stovebuttonindicator").x, 0);
    };
    try_the_rest("before the water");
    EXPECT_FALSE(panel_shown());
    drag_world(pos("lime_color"), touch_point("pot"));
    EXPECT_EQ(local_scale("layer_lime").x, 0) << "no bottle before the water";
    EXPECT_EQ(flavour(), 0);

    ASSERT_TRUE(wait_until([&] { return draggable("water_pouring", "jugdrag"); }, 3));
    EXPECT_NEAR(now(), 1.0, 3 * kFrame_s) << "the jug slides in for a second";
    expect_at(pos("water_pouring"), kWaiting, "the jug waits above the pot");
    EXPECT_TRUE(sound_playing("iteminsound"));

    // A miss puts the jug back where it waits.
    drag_world(touch_point("water_pouring"), {6, 3.5f, 0});
    expect_at(pos("water_pouring"), kWaiting, "back after a miss");
    EXPECT_EQ(local_scale("bowlwater").x, 0);

    drag_world(touch_point("water_pouring"), touch_point("pot"), 20,
               [&] { return !obj("water_pouring").get_component("jugdrag"); });
    const double contact = now() - kFrame_s;
    EXPECT_FALSE(obj("water_pouring").get_component("jugdrag"));
    EXPECT_FALSE(collider_on("water_pouring")) << "nothing of the jug is left to touch";
    expect_at(pos("water_pouring"), {1.44f, 2.65f, 0}, "the jug's pouring pose");
    EXPECT_NEAR(obj("water_pouring").transform().local_euler().z, 20, 0.01);
    EXPECT_TRUE(sound_playing("Liquiddroping"));

    run_to(contact + 0.7);
    EXPECT_EQ(local_scale("jugwater").x, 1) << "the stream runs from 0.5 s";
    EXPECT_GT(local_scale("bowlwater").x, 0);
    EXPECT_LT(local_scale("bowlwater").x, 1);
    ASSERT_TRUE(wait_until([&] { return local_scale("bowlwater").x == 1; }, 2));
    EXPECT_NEAR(now() - contact, 1.5, 3 * kFrame_s);
    EXPECT_FALSE(sound_playing("Liquiddroping")) << "stops as the water is in";
    EXPECT_TRUE(emitting("Hit_03"));
    EXPECT_NEAR(obj("water_pouring").transform().local_euler().z, -45, 0.01);
    ASSERT_TRUE(wait_until([&] { return panel_shown(); }, 3));
    EXPECT_NEAR(now() - contact, 3.0, 3 * kFrame_s) << "the jug leaves in 1.5 s";
    expect_sent_away("water_pouring", {10, 10, 0}, "the jug has gone");
    EXPECT_EQ(local_scale("jugwater").x, 0);
    for (const char* bottle : kBottles) EXPECT_TRUE(draggable(bottle, "jellycolordrag")) << bottle;
    try_the_rest("before the flavour");

    const Vec3 home = pos("lime_color");
    drag_world(touch_point("lime_color"), touch_point("pot"), 20,
               [&] { return !obj("lime_color").get_component("jellycolordrag"); });
    const double poured = now() - kFrame_s;
    EXPECT_EQ(flavour(), 2) << "written as the bottle lands";
    EXPECT_FALSE(collider_on("lime_color"));
    EXPECT_TRUE(emitting("lime_pour"));
    run_to(poured + 1 + 2 * kFrame_s);
    EXPECT_NEAR(obj("lime_color").transform().euler().z, 180, 0.01) << "tipped over the pot";
    EXPECT_EQ(local_scale("layer_lime").x, 0) << "the jelly comes after 2.5 s";
    ASSERT_TRUE(wait_until([&] { return local_scale("layer_lime").x == 1; }, 4));
    EXPECT_NEAR(now() - poured, 3.5, 3 * kFrame_s);
    EXPECT_FALSE(emitting("lime_pour"));
    for (const char* layer : kLayers)
        if (std::string(layer) != "layer_lime") {
            EXPECT_EQ(local_scale(layer).x, 0) << layer;
        }
    try_the_rest("while the bottle goes back");

    ASSERT_TRUE(wait_until([&] { return collider_on("oven_switch_"); }, 3));
    EXPECT_NEAR(now() - poured, 5.0, 3 * kFrame_s);
    expect_at(pos("lime_color"), home, "the bottle is back where it was picked up");
    EXPECT_FALSE(panel_shown()) << "the bottles are put away";
    for (const char* bottle : kBottles)
        if (std::string(bottle) != "lime_color") {
            EXPECT_FALSE(draggable(bottle, "jellycolordrag")) << bottle;
        }
    EXPECT_EQ(local_scale("stovebuttonindicator").x, 1);
    EXPECT_TRUE(animating("stovebuttonindicator"));
    EXPECT_FALSE(draggable("spoon", "jugdrag"));
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
}

// Two bottles in quick succession both pour; the second's number is the flavour. The switch,
// lit as soon as it is offered, is not offered again when the second bottle comes home.
TEST_F(JellyMakingTest, TheSecondOfTwoBottlesWinsAndTheSwitchWorksOnce) {
    pour_water();
    ASSERT_TRUE(drop_bottle("blueberry_color"));
    ASSERT_TRUE(drop_bottle("orange_color")) << "still offered while the first pours";
    EXPECT_EQ(flavour(), 1);
    ASSERT_TRUE(wait_until([&] { return collider_on("oven_switch_"); }, 8));
    EXPECT_FALSE(standing("orange_color")) << "the later bottle is still on its way home";
    light_stove();
    EXPECT_FALSE(drop_bottle("strawberry_color")) << "put away once the first is back";
    EXPECT_TRUE(fire_lit());
    EXPECT_FALSE(collider_on("oven_switch_"));
    EXPECT_EQ(local_scale("stovebuttonindicator").x, 0);
    EXPECT_FALSE(animating("stovebuttonindicator"));
    expect_at(pos("spoon"), kWaiting, "the spoon waits above the pot");

    ASSERT_TRUE(wait_until([&] { return local_scale("layer_orange").x == 1; }, 4));
    EXPECT_EQ(local_scale("layer_blueberry").x, 1);
    EXPECT_LT(pos("layer_orange").z, pos("layer_blueberry").z)
        << "the later flavour is drawn over the earlier one: the pot shows the jelly to come";
    ASSERT_TRUE(wait_until([&] { return standing("orange_color"); }, 3));
    a.wait(0.5);
    EXPECT_FALSE(collider_on("oven_switch_")) << "the later bottle's return offers no switch";
    EXPECT_EQ(local_scale("stovebuttonindicator").x, 0);

    // The knob turns half round in 3 s and back from 3.5 s; a second tap changes nothing.
    a.tap("oven_switch_");
    a.wait(6.6);
    EXPECT_NEAR(obj("oven_switch_").transform().local_euler().z, 0, 0.01);
    expect_at(pos("spoon"), kWaiting, "the spoon came once");
    EXPECT_EQ(flavour(), 1);

    // Stirring puts the stirred layer in the middle of the pot: it still shows the later flavour.
    spoon_down({{2, 2, 0}, kInPot});
    hold(kInPot, 0.3);
    EXPECT_TRUE(animating("layer_orange"));
    EXPECT_FALSE(animating("layer_blueberry"));
    EXPECT_LT(pos("layer_orange").z, pos("layer_blueberry").z)
        << "the stirred flavour is drawn over the earlier one";
}

// The stove's knob turns out half round (to -180) in 3 s, waits, and turns back the way it came
// from 3.5 s: its angle stays between -180 and 0, going down and then up again, never round.
TEST_F(JellyMakingTest, TheStoveKnobTurnsOutHalfRoundAndBack) {
    pour_water();
    pour_flavour("lime_color");
    ASSERT_TRUE(a.tap("oven_switch_"));
    const double t0 = now();
    float previous = 0;
    bool reached_out = false;
    while (now() < t0 + 7) {
        a.step();
        const double t = now() - t0;
        const float z = obj("oven_switch_").transform().euler().z;
        const float local = obj("oven_switch_").transform().local_euler().z;
        SCOPED_TRACE("at " + std::to_string(t) + " s: " + std::to_string(local));
        EXPECT_GE(local, -180.001f);
        EXPECT_LE(local, 0.001f);
        // The turn drawn (the world angle) goes the same way.
        float step = std::remainder(z - previous, 360.0f);
        previous = z;
        if (t < 3 - kFrame_s) {
            EXPECT_LT(step, 0) << "turning out";
            EXPECT_NEAR(local, -180 * t / 3, 1.5f);  // within a frame
        } else if (t > 3.5 + kFrame_s && t < 6.5 - kFrame_s) {
            EXPECT_GT(step, 0) << "turning back";
        }
        if (t > 3 + kFrame_s && t < 3.5) {
            reached_out = true;
            EXPECT_NEAR(std::abs(z), 180, 0.01f);
        }
    }
    EXPECT_TRUE(reached_out);
    EXPECT_NEAR(obj("oven_switch_").transform().local_euler().z, 0, 0.01);
}

// Each bottle held over each of the others is drawn over it, and let go it goes home among them
// at their order again; so is a bottle held over one that the pot has taken, on its way home.
TEST_F(JellyMakingTest, AHeldBottleIsDrawnOverTheOtherBottles) {
    if (!load_pictures()) GTEST_SKIP() << "the runtime pack has not been built";
    pour_water();
    // Holds the bottle over `where` and says what is drawn over it there; then lets it go.
    const auto held_over = [&](const char* bottle, Vec3 where) {
        const Vec3 from = touch_point(bottle);
        EXPECT_TRUE(a.down(from.xy()));
        a.step();
        EXPECT_TRUE(a.move((from + (where - pos(bottle))).xy()));
        a.step();
        expect_at(pos(bottle), where, "held there", 0.01f);
        const std::vector<std::string> over = drawn_over(obj(bottle));
        EXPECT_TRUE(a.up());
        a.step();
        return over;
    };
    for (const char* bottle : kBottles)
        for (const char* other : kBottles) {
            if (bottle == other) continue;
            SCOPED_TRACE(std::string(bottle) + " over " + other);
            const Vec3 home = pos(bottle);
            EXPECT_EQ(held_over(bottle, pos(other)), std::vector<std::string>{});
            expect_at(pos(bottle), home, "home again");
            EXPECT_EQ(sprite(bottle).order, sprite(other).order);
        }

    // strawberry held still on the way home of lime, which the pot has taken: lime passes under.
    const Vec3 lime_home = pos("lime_color");
    ASSERT_TRUE(drop_bottle("lime_color"));
    const Vec3 from = touch_point("strawberry_color");
    ASSERT_TRUE(a.down(from.xy()));
    a.step();
    ASSERT_TRUE(a.move((from + (lime_home + Vec3{0.6f, 0.6f, 0} - pos("strawberry_color"))).xy()));
    int crossing = 0;
    while (!standing("lime_color") || crossing == 0) {
        a.step();
        if (now() > 30) break;
        Vec2 lo, hi, llo, lhi;
        ASSERT_TRUE(sprite("strawberry_color").world_bounds(lo, hi));
        ASSERT_TRUE(sprite("lime_color").world_bounds(llo, lhi));
        if (llo.x >= hi.x || lhi.x <= lo.x || llo.y >= hi.y || lhi.y <= lo.y) continue;
        ++crossing;
        EXPECT_EQ(drawn_over(obj("strawberry_color")), std::vector<std::string>{});
    }
    EXPECT_GT(crossing, 0) << "lime did not pass under the held bottle";
    ASSERT_TRUE(a.up());
    a.step();
}

// The spoon stirs only while held in the pot: held above it nothing stirs; let go in the pot it
// goes home, the stirring stops and the water stays; picked up again it keeps to the rim from the
// first move and stirs on from where it stopped; at the picture "3" the fire goes out, the spoon
// leaves and "jellyselection" is asked for.
TEST_F(JellyMakingTest, StirringOnlyWhileHeldInThePotThenOnToTheSelection) {
    logs.clear();
    jellymakingcollision::isspoonenter = true;  // left over from an earlier visit
    jellymakingcollision::isSpooneDrag = true;
    open("jellycakemaking");
    EXPECT_FALSE(jellymakingcollision::isspoonenter) << "set back as the pot starts";
    EXPECT_FALSE(jellymakingcollision::isSpooneDrag);
    pour_water();
    pour_flavour("strawberry_color");
    light_stove();

    spoon_down({{3, 3.4f, 0}, kAbovePot});
    hold(kAbovePot, 2);
    EXPECT_FALSE(animating("layer_strawberry")) << "held above the pot";
    EXPECT_EQ(local_scale("bowlwater").x, 1);
    EXPECT_EQ(picture("spoon"), "jellymaking/spoon-out");

    for (Vec3 p : {Vec3{2, 2, 0}, kInPot}) a.move(p.xy()), a.step();
    EXPECT_TRUE(jellymakingcollision::isspoonenter);
    EXPECT_EQ(picture("spoon"), "jellymaking/spoon-in");
    hold(kInPot, 0.6);
    EXPECT_TRUE(animating("layer_strawberry"));
    EXPECT_TRUE(sound_playing("spoonmixing"));
    EXPECT_NEAR(pos("spoon").y, kRimY, 1e-4) << "the spoon slides along the rim";
    EXPECT_EQ(sprite("spoon").order, 4) << "inside the pot, behind its front";
    expect_at(pos("layer_strawberry"), {0, 0, 0}, "the stirred layer");
    const std::string stopped_at = picture("layer_strawberry");

    a.up();
    a.step();
    expect_at(pos("spoon"), kWaiting, "let go, the spoon goes home");
    a.step();
    EXPECT_FALSE(animating("layer_strawberry"));
    EXPECT_FALSE(sound_playing("spoonmixing"));
    EXPECT_EQ(picture("spoon"), "jellymaking/spoon-out");
    EXPECT_EQ(sprite("spoon").order, 15);
    a.wait(1.5);
    EXPECT_EQ(local_scale("bowlwater").x, 1) << "the emptying was called off";
    EXPECT_EQ(picture("layer_strawberry"), stopped_at) << "held where it stopped";
    ASSERT_TRUE(draggable("spoon", "jugdrag"));

    // Again: the first move already keeps to the rim; one unbroken stir to the end.
    spoon_down({{3, 3.4f, 0}});
    EXPECT_NEAR(pos("spoon").y, kRimY, 0.011) << "on the rim (or just put in the pot)";
    a.step();
    EXPECT_TRUE(animating("layer_strawberry"));
    EXPECT_EQ(picture("layer_strawberry"), stopped_at) << "goes on from where it stopped";
    const double stir_from = now();
    std::optional<double> emptied;
    hold(kInPot, 5, [&] {
        if (!emptied && local_scale("bowlwater").x == 0) emptied = now();
        return !obj("spoon").get_component("jugdrag");
    });
    ASSERT_TRUE(emptied) << "the water picture empties after a second of stirring";
    EXPECT_NEAR(*emptied - stir_from, 1, 4 * kFrame_s);
    ASSERT_FALSE(obj("spoon").get_component("jugdrag")) << "the stirring never ended";
    EXPECT_EQ(picture("layer_strawberry"), "jellymaking/stir-strawberry/3");
    EXPECT_FALSE(fire_lit());
    EXPECT_EQ(sprite("fire1").color.a, 0);
    EXPECT_FALSE(sound_playing("spoonmixing"));
    expect_at(pos("spoon"), {0.4400036f, 3.57f, 0}, "lifted out of the pot");
    const double done = now();
    hold(kInPot, 0.5);
    a.up();
    a.step();
    EXPECT_FALSE(standing("spoon")) << "the finger has no spoon any more: it is on its way";
    EXPECT_GT(distance(pos("spoon"), kWaiting), 0.5);

    ASSERT_TRUE(wait_until([&] { return scene() == "jellyselection"; }, 4));
    EXPECT_NEAR(now() - done, 2.1, 3 * kFrame_s);
    EXPECT_FALSE(jellymakingcollision::isspoonenter);
    EXPECT_FALSE(jellymakingcollision::isSpooneDrag);
    EXPECT_EQ(flavour(), 0);
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
}

// The scene's scripted player finishes it, cleanly, from the start and after two simulated
// minutes of random taps, holds and drags; the flavour it poured is in GameManager.
TEST_F(JellyMakingTest, ThePlayerFinishesAlsoAfterTheMonkey) {
    logs.clear();
    autoplay::Player p(e);
    p.cake = "jelly";
    GameManager::Instance().selectedBowelFlavour = -1;
    EXPECT_EQ(autoplay::play_current_scene(a, p, 120), "jellyselection");
    EXPECT_GE(flavour(), 0);
    EXPECT_LE(flavour(), 3);
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;

    open("jellycakemaking");
    expect_finished_after_monkey(120, 300, "jellyselection");
}

}  // namespace
}  // namespace jellymaking_test
