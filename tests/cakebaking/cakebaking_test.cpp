// The strawberry and the tree cake's ovens as a player meets them: the hands, taps and colliders
// taking their turns, a failed drop, the bake with its bar, the tin's way out, the next button
// with its praise and where it leads, each cake's heat, and the scenes' scripted players (also
// after a restless child).
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/tween/ease.hpp"
#include "tests/cakebaking/cakebaking_fixture.hpp"

namespace cakebaking_test {
namespace {

class Oven : public CakeBakingTest, public ::testing::WithParamInterface<const Cake*> {
public:
    void SetUp() override { open_oven(cake()); }
    const Cake& cake() const { return *GetParam(); }
    // Where the next button leads.
    std::string next_scene() const {
        return cake().shape == 2 ? "strawberycakecutting" : "LoadingScene";
    }
};

TEST_P(Oven, HandsTapsAndCollidersTakeTheirTurns) {
    const Cake& c = cake();
    // The tin slides in; nothing answers yet.
    run_to(c.start_s - 0.1);
    EXPECT_FALSE(standing("mould"));
    EXPECT_EQ(alpha("hand1"), 0);
    EXPECT_FALSE(collider_on("ovendoor"));
    ASSERT_TRUE(wait_until([&] { return standing("mould"); }, 0.5));
    expect_at(pos("mould"), c.start, "the tin has arrived");
    EXPECT_NEAR(now(), c.start_s, kTwoFrames_s);
    EXPECT_TRUE(sound_playing("iteminsound"));
    EXPECT_EQ(alpha("hand1"), 1);
    EXPECT_TRUE(animating("hand1"));
    EXPECT_TRUE(collider_on("ovendoor"));
    EXPECT_FALSE(collider_on("mould")) << "the tin waits for the door";
    EXPECT_FALSE(collider_on("oven"));

    // The door opens: hand2 points at the tin, which can now be carried.
    ASSERT_TRUE(a.tap("ovendoor"));
    EXPECT_TRUE(sound_playing("dooropen"));
    EXPECT_TRUE(active("ovendooropen"));
    EXPECT_FALSE(active("ovendoor"));
    EXPECT_EQ(alpha("hand1"), 0);
    EXPECT_FALSE(animating("hand1"));
    EXPECT_EQ(alpha("hand2"), 1);
    EXPECT_TRUE(animating("hand2"));
    EXPECT_TRUE(offered());
    EXPECT_FALSE(collider_on("ovendooropen")) << "nothing inside to bake yet";

    // Into the oven: it shrinks at once and goes in after a moment.
    ASSERT_TRUE(carry_into_oven());
    const double contact = now() - kFrame_s;
    const Vec3 dropped = pos("mould");
    EXPECT_FALSE(collider_on("oven"));
    EXPECT_EQ(alpha("hand2"), 0);
    EXPECT_NEAR(local_scale("mould").x, c.inside_scale, 1e-5f);
    EXPECT_EQ(sound_playing("itemrotatesound"), c.rotate_sound_at_contact);
    run_to(contact + c.inside_delay_s - kFrame_s);
    expect_at(pos("mould"), dropped, "it waits a moment where it was let go", 0.02f);
    EXPECT_FALSE(collider_on("ovendooropen"));
    EXPECT_EQ(alpha("hand3"), 0);
    ASSERT_TRUE(wait_until([&] { return collider_on("ovendooropen"); }, 1));
    EXPECT_NEAR(now() - contact, c.inside_delay_s + c.inside_s, kTwoFrames_s);
    expect_at(pos("mould"), c.inside, "inside");
    EXPECT_TRUE(sound_playing("itemrotatesound"));
    EXPECT_EQ(alpha("hand3"), 1);
    EXPECT_TRUE(animating("hand3"));

    // Shut: the oven hums and the bar runs; neither door answers while it bakes.
    ASSERT_TRUE(wait_until([&] { return !sound_playing("dooropen"); }, 2));
    ASSERT_TRUE(a.tap("ovendooropen"));
    EXPECT_EQ(alpha("hand3"), 0);
    EXPECT_FALSE(animating("hand3"));
    EXPECT_TRUE(sound_playing("ovensound"));
    EXPECT_EQ(sound_playing("dooropen"), c.door_sound_at_close);
    EXPECT_FALSE(collider_on("ovendooropen"));
    EXPECT_EQ(local_scale("ovendooropen").x, 0);
    EXPECT_TRUE(active("ovendoor"));
    EXPECT_FALSE(collider_on("ovendoor"));
    EXPECT_TRUE(active("barwork"));
    tap_at(touch_point("ovendoor"));
    tap_at(touch_point("ovendooropen"));
    EXPECT_TRUE(active("ovendoor"));
    EXPECT_FALSE(active("nextbutton"));
    for (const char* h : {"hand1", "hand2", "hand3"}) EXPECT_EQ(alpha(h), 0) << h;
}

TEST_P(Oven, ATinDroppedOutsideTheOvenGoesBackAndNothingChanges) {
    open_the_door();
    ASSERT_TRUE(wait_until([&] { return offered(); }, 1));
    for (const Vec3 to : {Vec3{-7, -4, 0}, Vec3{6.5f, -3.5f, 0}}) {
        bool followed = false;
        drag_world(touch_point("mould"), to, 20, [&] {
            followed = followed || pos("mould").x != cake().start.x;
            return false;
        });
        EXPECT_TRUE(followed) << "the tin followed the finger";
        expect_at(pos("mould"), cake().start, "back where it was picked up");
        EXPECT_TRUE(offered());
        EXPECT_EQ(local_scale("mould").x, 1);
        EXPECT_EQ(alpha("hand3"), 0);
        EXPECT_FALSE(collider_on("ovendooropen"));
        EXPECT_FALSE(active("barwork"));
    }
    EXPECT_TRUE(carry_into_oven()) << "and then it still goes in";
}

// The bake: the bar runs and is never full, it ends after the baking time, and the tin comes out
// to its place in front; the next button comes with its burst and praise, and leads on.
TEST_P(Oven, TheBakeEndsInTimeThenTheTinComesOutAndTheButtonLeadsOn) {
    const Cake& c = cake();
    const std::optional<double> closed = put_in_and_close();
    ASSERT_TRUE(closed);
    float fill = 0;
    while (active("barwork")) {
        ASSERT_LT(now(), *closed + c.bake_s + 0.5) << "the bake does not end";
        const float before = bar().fill;
        a.step();
        if (!active("barwork")) break;
        EXPECT_GT(bar().fill, before) << "the bar runs";
        EXPECT_LT(bar().fill, 1.0f) << "never full within a bake";
        fill = bar().fill;
    }
    const double ended = now();
    EXPECT_NEAR(ended - *closed, c.bake_s, kTwoFrames_s);
    EXPECT_NEAR(fill, 0.25 * c.bake_s, 0.02) << "the bar's last value";
    EXPECT_EQ(bar().fill, 0);
    EXPECT_FALSE(sound_playing("ovensound"));
    EXPECT_TRUE(sound_playing("ovencompletesound"));
    EXPECT_EQ(local_scale("ovendooropen").x, 1);
    EXPECT_FLOAT_EQ(local_scale("ovendooropen").x * local_scale("ovendooropenpicture").x,
                    local_scale("oven").x)
        << "the open door is drawn the oven's size again";
    EXPECT_EQ(local_scale("ovendoor").x, 0);
    EXPECT_FALSE(collider_on("ovendoor"));
    EXPECT_FALSE(collider_on("mould"));

    run_to(ended + c.exit_delay_s - kFrame_s);
    expect_at(pos("mould"), c.inside, "still inside");
    EXPECT_FALSE(active("nextbutton"));
    ASSERT_TRUE(wait_until([&] { return active("nextbutton"); }, c.exit_delay_s + c.exit_s + 1));
    EXPECT_NEAR(now() - ended, c.exit_delay_s + c.exit_s, kTwoFrames_s);
    expect_at(pos("mould"), c.exit, "out in front");
    EXPECT_NEAR(local_scale("mould").x, c.inside_scale, 1e-5f);
    EXPECT_TRUE(emitting("particles_set_1"));
    EXPECT_TRUE(sound_playing("particle_1")) << "the praise";

    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), next_scene());
    EXPECT_EQ(LoadingScene::SceneNumber, c.shape == 2 ? 0 : 9);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_P(Oven, ItsPlayerBakesTheCakeAndGoesOn) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 60), next_scene());
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two simulated minutes of random taps, holds and drags first; the player then finishes from
// wherever the scene is.
TEST_P(Oven, AfterTwoMinutesOfHammeringThePlayerStillFinishes) {
    expect_finished_after_monkey(120, 300, next_scene());
}

INSTANTIATE_TEST_SUITE_P(Cakes, Oven, ::testing::Values(&kStrawberry, &kTree),
                         [](const auto& info) { return std::string(info.param->name); });

using Heat = CakeBakingTest;

// The strawberry tin goes behind the door while it bakes, the fire and the risen cake fade in, and
// it comes out in front with the fire out.
TEST_F(Heat, StrawberryTinBakesBehindTheDoorAndComesOutInFront) {
    open_oven(kStrawberry);
    const auto orders = [&] {
        return std::array{sprite("mould").order, sprite("mixture").order,
                          sprite("mouldfront").order};
    };
    const std::optional<double> closed = put_in_and_close();
    ASSERT_TRUE(closed);
    EXPECT_EQ(orders(), (std::array{21, 22, 23}));
    EXPECT_LT(sprite("mouldfront").order, sprite("ovendoor").order) << "behind the door";
    run_to(*closed + 1);
    for (const char* p : {"fire", "upercake"}) {
        EXPECT_GT(alpha(p), 0.1f) << p;
        EXPECT_LT(alpha(p), 0.95f) << p;
    }
    run_to(*closed + 2 + kTwoFrames_s);
    EXPECT_EQ(alpha("fire"), 1);
    EXPECT_EQ(alpha("upercake"), 1);
    ASSERT_TRUE(wait_until([&] { return !active("barwork"); }, 2));
    EXPECT_EQ(orders(), (std::array{26, 27, 28}));
    EXPECT_GT(sprite("upercake").order, 28) << "the risen cake shows over the tin once out";
    run_to(now() + 0.1 + kTwoFrames_s);
    EXPECT_EQ(alpha("fire"), 0);
    EXPECT_EQ(alpha("upercake"), 1);
}

// The tree oven's heat: its switch goes up, its light comes on and the baked cake fades in over
// the bake.
TEST_F(Heat, TreeSwitchGoesUpTheLightComesOnAndTheCakeBakes) {
    open_oven(kTree);
    const Vec3 switch_off = pos("ovenbutton");
    const int light_off = sprite("ovenlight").order;
    EXPECT_LT(light_off, sprite("oven").order) << "the light is hidden behind the oven";
    const std::optional<double> closed = put_in_and_close();
    ASSERT_TRUE(closed);
    expect_at(pos("ovenbutton"), {2.9f, 1.225f, 0}, "switched on");
    EXPECT_NE(switch_off.y, 1.225f);
    EXPECT_EQ(sprite("ovenlight").order, 9);
    run_to(*closed + 1.5);
    EXPECT_GT(alpha("mouldbaked"), 0.1f);
    EXPECT_LT(alpha("mouldbaked"), 0.95f);
    ASSERT_TRUE(wait_until([&] { return active("nextbutton"); }, 3));
    EXPECT_EQ(alpha("mouldbaked"), 1);
    EXPECT_LT(sprite("mouldpaste").order, sprite("mouldbaked").order);
}

}  // namespace
}  // namespace cakebaking_test
