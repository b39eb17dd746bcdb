// The strawberry-cake cutting as a child plays it: the knife slides in, is carried onto the cake
// and cuts for eight seconds; the cut cake, the knife's leaving and the next button follow.
#include <gtest/gtest.h>

#include "finishing_fixture.hpp"

namespace strawberryfinishing_test {
namespace {

const Vec3 kKnifePlace{-2.73f, -1.32f, 0};

class CuttingTest : public FinishingTest {
public:
    void SetUp() override {
        FinishingTest::SetUp();
        open("strawberycakecutting");
    }
    bool cut() { return picture("cakeonplate") == Picture::named("strawberrycutting/cake-cut"); }
};

// The knife comes to its place in two seconds and only then can be picked up. Let go anywhere
// but on the cake, it is back where the drag began at once, and nothing is cut.
TEST_F(CuttingTest, AKnifeLetGoAwayFromTheCakeGoesBackAndNothingIsCut) {
    ASSERT_TRUE(wait_ready("knife01", 3));
    EXPECT_NEAR(now(), 2, 0.05);
    expect_at(pos("knife01"), kKnifePlace, "the knife waits beside the cake");

    for (Vec3 to : {Vec3{-6, 3, 0}, Vec3{-2.5f, 4.2f, 0}, Vec3{-1.6f, -4.2f, 0}}) {
        drag_world(touch_point("knife01"), to, 20);
        expect_at(pos("knife01"), kKnifePlace, "back at once");
    }
    run_to(now() + 9);
    EXPECT_TRUE(draggable("knife01")) << "it can still be picked up";
    EXPECT_FALSE(animating("knife01"));
    EXPECT_FALSE(sound_playing("cutting"));
    EXPECT_FALSE(emitting("cuttingpart"));
    EXPECT_FALSE(cut());
    EXPECT_FALSE(obj("nextbutton").active_self());
}

// A knife that comes over the cake without the player carrying it (here set there while it is
// still sliding in) cuts nothing.
TEST_F(CuttingTest, OnlyACarriedKnifeCuts) {
    run_to(1);
    keyed::stop(obj("knife01"));
    obj("knife01").transform().set_position(pos("cakeonplate"));
    run_to(3);
    EXPECT_FALSE(animating("knife01"));
    EXPECT_FALSE(sound_playing("cutting"));
    EXPECT_TRUE(collider_on("knife01"));
}

// Carried onto the cake, the knife is taken out of the hand and cuts where it was dropped: its
// cutting frames, the crumbs, the second effect and the sound, for exactly eight seconds. Then the
// cake has its cut shape, the effects stop, the knife leaves the view, the next button shows with
// the big burst, and the next button opens the creaming.
TEST_F(CuttingTest, TheCutTakesEightSecondsAndLeadsToTheCreaming) {
    ASSERT_TRUE(wait_ready("knife01", 3));
    const double touched = carry_onto_cake("knife01");
    ASSERT_GE(touched, 0) << "the cake took the knife";
    const Vec3 dropped = pos("knife01");
    EXPECT_FALSE(collider_on("knife01")) << "it cannot be picked up again";
    EXPECT_TRUE(animating("knife01"));
    EXPECT_TRUE(emitting("cuttingpart"));
    EXPECT_TRUE(emitting("startp"));
    EXPECT_TRUE(sound_playing("cutting"));

    run_to(touched + 8 - 2 * kFrame_s);
    expect_at(pos("knife01"), dropped, "the knife stays where it was dropped");
    EXPECT_FALSE(cut());
    EXPECT_FALSE(obj("nextbutton").active_self());

    ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_self(); }, 1));
    EXPECT_NEAR(now() - touched, 8, 1.5 * kFrame_s);
    EXPECT_TRUE(cut()) << "the cut shape shows with the next button";
    EXPECT_FALSE(animating("knife01"));
    EXPECT_FALSE(emitting("cuttingpart"));
    EXPECT_FALSE(emitting("startp"));
    EXPECT_FALSE(sound_playing("cutting"));
    EXPECT_TRUE(emitting("particles_set_1"));

    run_to(now() + 0.6);
    expect_sent_away("knife01", {-10, -10, 0}, "the knife is out of view");
    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(scene(), "strawberycreaming");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace strawberryfinishing_test
