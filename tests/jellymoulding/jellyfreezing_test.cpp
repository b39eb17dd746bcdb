// The jelly cake's freezer as a player meets it: the mould dressed for every shape and flavour,
// the double arrival, the hands, taps and colliders taking their turns, a missed drop, the frost
// and the 3 s freeze with its bar, the mould coming out growing back, the next button with its
// burst leading through the loading scene (number 7), and the scene's player (also after a
// restless child).
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "tests/jellymoulding/jellymoulding_fixture.hpp"

namespace jellymoulding_test {
namespace {

constexpr const char* kDrag = "jellymoulddrag";
constexpr Vec3 kWaits{0, -2.42f, 0};
constexpr Vec3 kInside{-0.5f, 2.14f, 0};
constexpr Vec3 kOut{-0.27f, -2.64f, 0};

class Freezer : public JellyTest {
public:
    void SetUp() override {
        choose(1, 0);
        open("jellyfreez");
    }
    Image& bar() { return *obj("barfill").get_component<Image>(); }
    bool offered() { return carries("mould", kDrag) && collider_on("mould") && !moving("mould"); }
    // The door opened, the mould carried in, and the open door tapped once the mould is inside.
    // Returns the game time of the tap.
    double put_in_and_close() {
        EXPECT_TRUE(wait_until([&] { return collider_on("freezerdoor"); }, 3));
        EXPECT_TRUE(a.tap("freezerdoor"));
        EXPECT_TRUE(wait_until([&] { return offered(); }, 2));
        EXPECT_TRUE(carry("mould", "freezer", kDrag));
        EXPECT_TRUE(wait_until([&] { return collider_on("freezerdooropen"); }, 2));
        EXPECT_TRUE(a.tap("freezerdooropen"));
        return now() - kFrame_s;
    }
};

TEST_F(Freezer, TheMouldIsDressedForEveryShapeAndFlavour) {
    for (int m = 0; m < 3; ++m) {
        for (int f = 0; f < 4; ++f) {
            const std::string mould = kMoulds[m], flavour = kFlavours[f];
            SCOPED_TRACE(mould + " " + flavour);
            choose(m, f);
            open("jellyfreez");
            EXPECT_EQ(picture("mould"), "jellyfreezing/mould-" + mould);
            EXPECT_EQ(picture("mouldouter"), "jellyfreezing/rim-" + mould);
            EXPECT_EQ(picture("mouldin"), "jellyfreezing/shape-" + mould);
            EXPECT_EQ(picture("jelly"), "jellyfreezing/jelly-" + mould + "-" + flavour);
            expect_at(obj("jelly").transform().local_position(),
                      m == 1 ? kHeartFillingAt : kFillingAt, "the jelly's place in the mould");
        }
    }
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(Freezer, HandsTapsAndCollidersTakeTheirTurns) {
    // On its way in the mould flattens in 1 s (then the door answers and "iteminsound" plays)
    // and arrives after 2 s (and it plays again).
    EXPECT_FALSE(collider_on("freezerdoor"));
    EXPECT_EQ(alpha("hand1"), 0);
    ASSERT_TRUE(wait_until([&] { return collider_on("freezerdoor"); }, 1.5));
    EXPECT_NEAR(now(), 1, kTwoFrames_s);
    EXPECT_EQ(local_scale("mould").z, 0);
    EXPECT_TRUE(moving("mould"));
    EXPECT_TRUE(sound_playing("iteminsound"));
    EXPECT_EQ(alpha("hand1"), 1);
    EXPECT_FALSE(animating("hand1")) << "a still hand";
    run_to(2 + kTwoFrames_s);
    expect_at(pos("mould"), kWaits, "arrived");
    EXPECT_TRUE(sound_playing("iteminsound"));
    EXPECT_LT(obj("iteminsound").get_component<AudioSource>()->time_s(), 0.1) << "played again";
    EXPECT_FALSE(collider_on("mould")) << "the mould waits for the door";
    EXPECT_FALSE(collider_on("freezer"));

    // The door opens: hand1 goes, hand2 points at the mould, which can now be carried.
    ASSERT_TRUE(a.tap("freezerdoor"));
    EXPECT_TRUE(sound_playing("dooropen"));
    EXPECT_TRUE(active("freezerdooropen"));
    EXPECT_FALSE(active("freezerdoor"));
    EXPECT_FALSE(active("hand1"));
    EXPECT_EQ(alpha("hand2"), 1);
    EXPECT_TRUE(animating("hand2"));
    EXPECT_TRUE(offered());
    EXPECT_FALSE(collider_on("freezerdooropen")) << "nothing inside to freeze yet";

    // A miss: back where it was picked up, nothing else changes.
    drag_world(touch_point("mould"), {6, -3, 0});
    expect_at(pos("mould"), kWaits, "back where it was picked up");
    EXPECT_TRUE(offered());
    EXPECT_FALSE(collider_on("freezerdooropen"));

    // In: half its size at once, inside after 0.5 s; then the open door answers.
    ASSERT_TRUE(carry("mould", "freezer", kDrag));
    const double contact = now() - kFrame_s;
    EXPECT_FALSE(collider_on("freezer"));
    EXPECT_TRUE(sound_playing("itemrotatesound"));
    EXPECT_EQ(alpha("hand2"), 0);
    EXPECT_FLOAT_EQ(local_scale("mould").x, 0.5f);
    EXPECT_FALSE(collider_on("freezerdooropen"));
    ASSERT_TRUE(wait_until([&] { return collider_on("freezerdooropen"); }, 1));
    EXPECT_NEAR(now() - contact, 0.5, kTwoFrames_s);
    expect_at(pos("mould"), kInside, "inside");
    EXPECT_EQ(alpha("hand3"), 1);
    EXPECT_TRUE(animating("hand3"));

    // Shut: it hums, the bar runs, and neither door answers while it freezes.
    ASSERT_TRUE(a.tap("freezerdooropen"));
    EXPECT_EQ(sprite("hand3").color, Color::clear());
    EXPECT_FALSE(animating("hand3"));
    EXPECT_TRUE(sound_playing("ovensound"));
    EXPECT_TRUE(sound_playing("dooropen"));
    EXPECT_FALSE(collider_on("freezerdooropen"));
    EXPECT_EQ(local_scale("freezerdooropen").x, 0);
    EXPECT_TRUE(active("freezerdoor"));
    EXPECT_FALSE(collider_on("freezerdoor"));
    EXPECT_TRUE(active("barwork"));
    tap_at(touch_point("freezerdoor"));
    tap_at(touch_point("freezerdooropen"));
    EXPECT_TRUE(active("freezerdoor"));
    EXPECT_FALSE(active("nextbutton"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The frost and the frozen sheen fade in over 2 s; after 3 s the frost goes in 0.1 s, the bar
// (never full) is put away, the door opens, and the mould comes out after 0.5 s, growing back to
// 0.75 (its depth stays 0); the next button with its burst leads through the loading scene.
TEST_F(Freezer, FreezesThreeSecondsThenTheMouldComesOutGrowingAndTheButtonLeadsOn) {
    const double closed = put_in_and_close();
    run_to(closed + 1);
    for (const char* p : {"freez1", "freez2", "moudjellyuper"}) {
        EXPECT_GT(alpha(p), 0.1f) << p;
        EXPECT_LT(alpha(p), 0.95f) << p;
    }
    run_to(closed + 2 + kTwoFrames_s);
    for (const char* p : {"freez1", "freez2", "moudjellyuper"}) EXPECT_EQ(alpha(p), 1) << p;
    float fill = 0;
    while (active("barwork")) {
        ASSERT_LT(now(), closed + 3.5) << "the freeze does not end";
        fill = bar().fill;
        a.step();
    }
    const double ended = now();
    EXPECT_NEAR(ended - closed, 3, kTwoFrames_s);
    EXPECT_NEAR(fill, 0.75, 0.02) << "the bar's last value";
    EXPECT_EQ(bar().fill, 0);
    EXPECT_TRUE(sound_playing("ovencompletesound"));
    EXPECT_FALSE(sound_playing("ovensound"));
    EXPECT_EQ(local_scale("freezerdooropen").x, 1);
    EXPECT_EQ(local_scale("freezerdoor").x, 0);
    EXPECT_FALSE(collider_on("freezerdoor"));
    EXPECT_FALSE(collider_on("mould"));
    run_to(ended + 0.1 + kTwoFrames_s);
    EXPECT_EQ(alpha("freez1"), 0);
    EXPECT_EQ(alpha("freez2"), 0);
    EXPECT_EQ(alpha("moudjellyuper"), 1) << "the jelly stays frozen";

    run_to(ended + 0.5 - kFrame_s);
    expect_at(pos("mould"), kInside, "still inside");
    EXPECT_FALSE(active("nextbutton"));
    ASSERT_TRUE(wait_until([&] { return active("nextbutton"); }, 2));
    EXPECT_NEAR(now() - ended, 1, kTwoFrames_s);
    expect_at(pos("mould"), kOut, "out in front");
    expect_at(local_scale("mould"), {0.75f, 0.75f, 0}, "grown back");
    EXPECT_TRUE(emitting("particles_set_1"));
    EXPECT_TRUE(sound_playing("particle_1")) << "the praise";

    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A tap on the door between the two arrivals switches hand1 off; the second arrival shows none
// and logs nothing.
TEST_F(Freezer, AnEarlyDoorTapLeavesNoHandBehind) {
    ASSERT_TRUE(wait_until([&] { return collider_on("freezerdoor"); }, 1.5));
    ASSERT_TRUE(a.tap("freezerdoor"));
    run_to(2.5);
    EXPECT_FALSE(active("hand1"));
    EXPECT_EQ(alpha("hand2"), 1);
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(Freezer, ItsPlayerFreezesTheJellyAndGoesOn) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 60), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
    EXPECT_TRUE(warnings().empty()) << warnings().front();
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Freezer, AfterTwoMinutesOfHammeringThePlayerStillFinishes) {
    expect_finished_after_monkey(120, 300, "LoadingScene");
}

}  // namespace
}  // namespace jellymoulding_test
