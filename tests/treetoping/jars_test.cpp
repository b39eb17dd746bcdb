// The cream jars of "treetoping": a jar dragged onto the tree is taken over while the finger is
// still down, tips, pours its cream (the top takes that jar's picture, grows and fades in), and
// goes back to where it was picked up, draggable again; the next button opens the shapes.
#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "platform/physics/box_collider.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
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

// A jar is dragged down the shelf over the jar below it, which stands as the scene put it or has
// just come back from a pour: the held jar is drawn over it (and over everything else it
// crosses), in its drawing order and in the drawn picture.
TEST_F(Jars, AHeldJarIsDrawnOverTheJarsItIsDraggedAcross) {
    if (!load_pictures()) GTEST_SKIP() << "the runtime pack has not been built";
    std::string why;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::create(1280, 720, &why);
    if (!gl) std::cout << "no off-screen GL here (" << why << "): the drawing orders only\n";
    for (const bool after_a_pour : {false, true}) {
        SCOPED_TRACE(after_a_pour ? "over a jar back from a pour" : "over a jar on the shelf");
        open("treetoping");
        if (after_a_pour) {
            pour(1);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(sprite("jar2").order, 50);
        }
        // jar1 picked up and held right over jar2.
        GameObject& held = obj("jar1");
        const Vec3 from = touch_point("jar1");
        const Vec3 onto = from + (pos("jar2") - pos("jar1"));
        ASSERT_TRUE(a.down(from.xy()));
        a.step();
        for (int i = 1; i <= 10; ++i) {
            ASSERT_TRUE(a.move((from + (onto - from) * (float(i) / 10)).xy()));
            a.step();
        }
        ASSERT_TRUE(held.get_component<treebowldrag>()->held());
        expect_at(pos("jar1"), pos("jar2"), "right over jar2", 0.05f);

        EXPECT_EQ(drawn_over(held), std::vector<std::string>{});

        if (gl) {
            // Points in the cream of the held jar (its picture is 192 x 224 px, pivot at the
            // centre): the frame there is the held jar's own, whether jar2 is under it or not.
            Renderer& r = e.subsystem<Renderer>();
            auto frame = [&](GameObject* hidden) {
                if (hidden) hidden->set_active(false);
                r.draw_frame(1280, 720);
                if (hidden) hidden->set_active(true);
                return gl->read_pixels();
            };
            const RgbaImage both = frame(nullptr), alone = frame(&obj("jar2")),
                            under = frame(&held);
            int checked = 0;
            for (auto [sx, sy] : std::array<std::pair<float, float>, 4>{
                     {{60, 100}, {130, 100}, {60, 190}, {130, 190}}}) {
                const Vec3 world =
                    held.transform().transform_point({(sx - 96) / 128.0f, (112 - sy) / 128.0f, 0});
                const Vec3 px = Camera::main()->world_to_screen(world);
                const Color want = alone.at(int(px.x), int(px.y));
                const Color jar2 = under.at(int(px.x), int(px.y));
                const Color got = both.at(int(px.x), int(px.y));
                auto differs = [](Color p, Color q) {
                    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.05f;
                };
                if (!differs(want, jar2)) continue;  // jar2 looks the same there
                ++checked;
                EXPECT_FALSE(differs(got, want))
                    << "at " << sx << "," << sy << " of the held jar jar2 shows through";
            }
            EXPECT_GT(checked, 0) << "no point where the two jars differ";
        }
        ASSERT_TRUE(a.up());
        a.step();
    }
    if (gl) e.subsystem<Renderer>().release_gl();
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace treetoping_test
