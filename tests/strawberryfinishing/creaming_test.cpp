// The strawberry-cake creaming as a child plays it: the cream bowl is carried onto the cake and
// tips, the cream runs over the cake, the bowl leaves and the grain bowl comes; carried onto the
// cake it tips and the crumble covers the cream; the next button leads on to the decoration.
#include <gtest/gtest.h>

#include "finishing_fixture.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/scene_flow.hpp"
#include "steps/finishing/creamdrop.hpp"

namespace strawberryfinishing_test {
namespace {

const Vec3 kBowlPlace{-2.2f, -2.29f, 0};
const Vec3 kPourAt{1, 4, 0};
constexpr const char* kGrainPictures[] = {"grains1", "grains2", "grains3"};

class CreamingTest : public FinishingTest {
public:
    void SetUp() override {
        FinishingTest::SetUp();
        open("strawberycreaming");
    }
    creamdrop& pour() { return *obj("cakeonplate").get_component<creamdrop>(); }
    float tilt(std::string_view name) { return obj(name).transform().euler().z; }
    // The first bowl poured, gone, and the grain bowl ready beside the cake.
    void cream_the_cake() {
        ASSERT_TRUE(wait_ready("bowl0", 3));
        ASSERT_GE(carry_onto_cake("bowl0"), 0);
        ASSERT_TRUE(wait_ready("bowl2", 10));
    }
};

// The cream pour: the bowl is taken, put above the cake and tips in half a second; then the
// stream, the pour sound and the spreading cream for three seconds; then the stream stops, the
// bowl stands up and leaves. The bowl cannot be picked up a second time, and the cake's
// counter says the grains come next.
TEST_F(CreamingTest, TheCreamBowlPoursOnceAndLeaves) {
    ASSERT_TRUE(wait_ready("bowl0", 3));
    EXPECT_NEAR(now(), 2, 0.05);
    expect_at(pos("bowl0"), kBowlPlace, "the cream bowl waits beside the cake");
    EXPECT_TRUE(sound_playing("iteminsound"));

    const double taken = carry_onto_cake("bowl0");
    ASSERT_GE(taken, 0);
    expect_at(pos("bowl0"), kPourAt, "the bowl is put above the cake");
    EXPECT_FALSE(collider_on("bowl0"));
    ASSERT_TRUE(wait_until([&] { return emitting("partical"); }, 1));
    EXPECT_NEAR(now() - taken, 0.5, 1.5 * kFrame_s) << "the tip takes half a second";
    const double poured = now();
    EXPECT_NEAR(tilt("bowl0"), 60, 0.01);
    EXPECT_TRUE(sound_playing("Liquiddroping"));
    EXPECT_TRUE(animating("mouldinner")) << "the cream spreads over the cake";

    // A second try at the bowl while it pours: there is nothing to pick up.
    drag_world(pos("bowl0"), touch_point("cakeonplate"), 10);
    expect_at(pos("bowl0"), kPourAt, "the pouring bowl stays");
    EXPECT_EQ(pour().bowlcounter, 1);

    ASSERT_TRUE(wait_until([&] { return !emitting("partical"); }, 4));
    EXPECT_NEAR(now() - poured, 3, 1.5 * kFrame_s);
    EXPECT_FALSE(sound_playing("Liquiddroping"));
    ASSERT_TRUE(wait_until([&] { return !moving("bowl0"); }, 2));
    expect_sent_away("bowl0", {10, 10, 0}, "the cream bowl leaves the view");
    EXPECT_NEAR(tilt("bowl0"), 0, 0.01);
    EXPECT_EQ(pour().bowlcounter, 2);
    EXPECT_FALSE(draggable("bowl0"));
    EXPECT_FALSE(obj("nextbutton").active_self());
}

// The grain bowl cannot be poured first: it waits out of view with no drag member until the
// cream bowl has left, and even set over the cake meanwhile it is not taken.
TEST_F(CreamingTest, TheGrainBowlComesOnlyAfterTheCreamBowlHasLeft) {
    ASSERT_TRUE(wait_ready("bowl0", 3));
    const Vec3 waiting = pos("bowl2");
    obj("bowl2").transform().set_position(touch_point("cakeonplate") + Vec3{0.69f, 1.21f, 0});
    a.step();
    obj("bowl2").transform().set_position(waiting);
    a.step();
    EXPECT_TRUE(collider_on("bowl2")) << "not taken by the cake";
    EXPECT_EQ(tilt("bowl2"), 0);

    ASSERT_GE(carry_onto_cake("bowl0"), 0);
    ASSERT_TRUE(wait_until([&] { return pos("bowl0").x > 9.99f; }, 6));
    EXPECT_FALSE(draggable("bowl2")) << "not while the cream bowl was there";
    ASSERT_TRUE(wait_ready("bowl2", 3));
    expect_at(pos("bowl2"), kBowlPlace, "the grain bowl waits beside the cake");
    EXPECT_TRUE(sound_playing("iteminsound"));
}

// The grain pour: one second of tipping, the grain stream and its sound, the crumble fading in
// on the cake; three seconds after the tip the grains are on and the finishing comes once: the
// stream and the sound stop, the bowl leaves, the next button shows with one burst (the cake's
// counter ends at 3). The next button sets scene number 8 and opens the loading scene.
TEST_F(CreamingTest, TheGrainsEndTheSceneOnceAndLeadToTheDecoration) {
    cream_the_cake();
    for (const char* g : kGrainPictures) EXPECT_EQ(sprite(g).color.a, 0) << g;
    const double taken = carry_onto_cake("bowl2");
    ASSERT_GE(taken, 0);
    ASSERT_TRUE(wait_until([&] { return emitting("grainpartical"); }, 2));
    EXPECT_NEAR(now() - taken, 1, 1.5 * kFrame_s) << "the tip takes a second";
    const double tipped = now();
    EXPECT_TRUE(sound_playing("grainsdrop"));

    run_to(tipped + 3 - 2 * kFrame_s);
    EXPECT_FALSE(obj("nextbutton").active_self());
    int bursts = 0;
    bool was_bursting = emitting("particles_set_1");
    ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_self(); }, 1));
    EXPECT_NEAR(now() - tipped, 3, 1.5 * kFrame_s);
    for (const char* g : kGrainPictures) EXPECT_FLOAT_EQ(sprite(g).color.a, 1) << g;
    EXPECT_FALSE(emitting("grainpartical"));
    EXPECT_FALSE(sound_playing("grainsdrop"));

    const double end = now() + 4;
    while (now() < end) {
        const bool bursting = emitting("particles_set_1");
        bursts += bursting && !was_bursting;
        was_bursting = bursting;
        a.step();
    }
    EXPECT_EQ(bursts, 1);
    expect_sent_away("bowl2", {10, 10, 0}, "the grain bowl leaves the view");
    EXPECT_EQ(pour().bowlcounter, 3) << "the grain bowl left once";
    EXPECT_TRUE(obj("nextbutton").active_self());

    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 8);
    EXPECT_EQ(shell::scene_for_number(8), "strawberytopping");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A scene whose cake lists no grain pictures still ends: the next button comes when the fade
// would have ended, and the log says what is missing.
TEST_F(CreamingTest, WithoutGrainPicturesTheSceneStillEnds) {
    pour().grainmouldinner.clear();
    cream_the_cake();
    ASSERT_GE(carry_onto_cake("bowl2"), 0);
    ASSERT_TRUE(wait_until([&] { return emitting("grainpartical"); }, 2));
    const double tipped = now();
    ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_self(); }, 4));
    EXPECT_NEAR(now() - tipped, 3, 1.5 * kFrame_s);
    EXPECT_EQ(logs.count(LogLevel::Warn), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace strawberryfinishing_test
