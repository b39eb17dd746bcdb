// The cream jars of "treetoping": a jar dragged onto the tree is taken over while the finger is
// still down, tips, pours its cream (the top takes that jar's picture, grows and fades in), and
// goes back to where it was picked up, draggable again; the next button opens the shapes.
#include <string>

#include "platform/physics/box_collider.hpp"
#include "tests/treetoping/treetoping_fixture.hpp"

namespace treetoping_test {
namespace {

using Jars = TreeTopingTest;

TEST_F(Jars, AJarPoursWithTheOtherJarsLockedAndGoesBackWhereItWasPickedUp) {
    const Vec3 home = pos("jar2");
    const Vec3 other_home = pos("jar1");
    EXPECT_FALSE(obj("jarsnext").active_self());
    const double taken = drag_jar_in(1);
    ASSERT_GT(taken, 0) << "the cake did not take the jar";

    // Taken over: in the pouring pose, every jar locked, the jar's own collider gone.
    expect_at(pos("jar2"), {0.6f, 1.29f, 0}, "the pouring pose");
    EXPECT_EQ(obj("jar2").get_component<BoxCollider>(), nullptr);
    for (int j : {0, 2, 3}) EXPECT_FALSE(collider_on(jar(j))) << jar(j);
    EXPECT_EQ(cake().index, 1);
    expect_at(cake().jarorignposition, home, "where it was picked up");
    // A finger on another jar now moves nothing.
    drag_world(touch_point("jar1"), {0, 0, 0}, 10);
    expect_at(pos("jar1"), other_home, "jar1 stays on the shelf");

    // The tip ends half a second after the contact; then the cream runs.
    ASSERT_TRUE(wait_until([&] { return emitting("stream2"); }, 1));
    EXPECT_NEAR(now() - taken, 0.5, 2 * kFrame_s);
    EXPECT_NEAR(obj("jar2").transform().euler().z, 120, 0.5f);
    EXPECT_TRUE(sound_playing("Liquiddroping"));
    EXPECT_FALSE(emitting("stream1"));
    EXPECT_EQ(sprite("cakecream").picture.name(), "treetoping/cream-2");
    const double poured = now();
    run_to(poured + 2 + kFrame_s);
    expect_at(local_scale("cakecream"), {1, 1, 1}, "grown in 2 s");
    EXPECT_LT(sprite("cakecream").color.a, 1);
    run_to(poured + 4.5 - 2 * kFrame_s);
    EXPECT_TRUE(emitting("stream2")) << "still pouring";
    EXPECT_FALSE(obj("jarsnext").active_self());

    // The fade ends 4.5 s after the pour began: the stream stops, the next button shows, the jar
    // stands up and goes back.
    run_to(poured + 4.5 + kFrame_s);
    EXPECT_EQ(sprite("cakecream").color.a, 1);
    EXPECT_FALSE(emitting("stream2"));
    EXPECT_FALSE(sound_playing("Liquiddroping"));
    EXPECT_TRUE(sound_playing("subtask"));
    EXPECT_TRUE(obj("jarsnext").active_in_hierarchy());
    EXPECT_EQ(sprite("jar2").order, 50);
    EXPECT_FALSE(collider_on("jar1")) << "locked until the jar is back";
    run_to(poured + 5 + 2 * kFrame_s);
    expect_at(pos("jar2"), home, "back where it was picked up");
    EXPECT_NEAR(obj("jar2").transform().euler().z, 0, 0.5f);
    treebowldrag* drag = obj("jar2").get_component<treebowldrag>();
    ASSERT_NE(drag, nullptr) << "a new drag member";
    EXPECT_EQ(drag->index, 1);
    EXPECT_EQ(drag->upersprite.get(), &obj("cakecream"));
    ASSERT_NE(obj("jar2").get_component<BoxCollider>(), nullptr);
    expect_at(obj("jar2").get_component<BoxCollider>()->size, {1.5f, 1.75f, 1},
              "the new collider is as big as the old");
    for (int j = 0; j < kJars; ++j) EXPECT_TRUE(collider_on(jar(j))) << jar(j);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Jars, ASecondJarReplacesTheCreamAndADropElsewhereLeavesTheTreeBare) {
    pour(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(sprite("cakecream").color.a, 1);

    // Picked up and let go beside the tree: the cream vanishes at the pick-up, the jar goes home.
    const Vec3 home = pos("jar3");
    drag_world(touch_point("jar3"), {3, 4, 0}, 10);
    expect_at(pos("jar3"), home, "home again at once");
    EXPECT_EQ(sprite("jar3").order, 50);
    EXPECT_EQ(sprite("cakecream").color.a, 0) << "the tree stays bare until the next pour";
    a.wait(1);
    EXPECT_EQ(sprite("cakecream").color.a, 0);

    pour(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sprite("cakecream").picture.name(), "treetoping/cream-4");
    EXPECT_EQ(sprite("cakecream").color.a, 1);
    EXPECT_TRUE(obj("jarsnext").active_in_hierarchy());

    // The same jar once more: the same top again.
    pour(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sprite("cakecream").picture.name(), "treetoping/cream-4");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Pressed with the jars at rest, and while a second jar pours: that pour still ends and leaves
// its cream, but the jars' next button does not come back over the shapes.
TEST_F(Jars, TheNextButtonOpensTheShapesAndFinishesTheJars) {
    struct Row {
        bool pouring;
        const char* cream;
    };
    for (const Row r : {Row{false, "treetoping/cream-1"}, Row{true, "treetoping/cream-3"}}) {
        SCOPED_TRACE(r.pouring ? "while a jar pours" : "with the jars at rest");
        if (r.pouring) open("treetoping");
        pour(0);
        ASSERT_FALSE(HasFatalFailure());
        if (r.pouring) {
            ASSERT_GT(drag_jar_in(2), 0) << "the cake did not take jar3";
        }
        EXPECT_FALSE(obj("treework").active_self());
        ASSERT_TRUE(a.tap("jarsnext"));
        EXPECT_TRUE(obj("shapespanel").active_in_hierarchy());
        EXPECT_FALSE(obj("jarsnext").active_self());
        EXPECT_FALSE(obj("jars").active_self());
        expect_at(local_scale("bg1_0"), {0, 0, 0}, "the shelf has gone");
        EXPECT_FALSE(collider_on("treecake")) << "no more jars can be poured";

        a.wait(6);
        EXPECT_FALSE(obj("jarsnext").active_self()) << "the jars are finished with";
        EXPECT_TRUE(obj("shapespanel").active_in_hierarchy());
        EXPECT_EQ(sprite("cakecream").picture.name(), r.cream) << "the cream stays";
        EXPECT_EQ(sprite("cakecream").color.a, 1);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace treetoping_test
