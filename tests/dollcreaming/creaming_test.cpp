// The doll-cake creaming scene as a child plays it: the creaming tools draw cream strokes inside
// their layers' drawing areas, a layer is done on its (N - 2)th check point, the creamed layers go
// onto the cake, the knife shapes it, and the next button leads on to the decoration.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/scene_player.hpp"
#include "creaming_fixture.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "shell/LoadingScene.hpp"
#include "steps/finishing/DrawLine.hpp"

namespace dollcreaming_test {
namespace {

// Ten check points under the first layer: done on the eighth different one; a check point met
// again does not count twice. The child is still holding the tool when it is taken away: the
// cream stops with it.
TEST_F(CreamingTest, TheFirstLayerIsDoneOnItsEighthDifferentCheckPoint) {
    const Layer& l = kLayers[0];
    ASSERT_TRUE(wait_until([&] { return tool_ready(l.tool); }, 5));
    ASSERT_EQ(obj(l.checks).transform().child_count(), 10);
    grab(l.tool, l.nozzle);
    auto at = [&](int i) { return pos("check1_" + std::to_string(i)); };
    for (int i : {1, 2, 1, 3, 2, 4, 5, 6, 7, 1, 7}) nozzle_to(at(i));
    EXPECT_EQ(counter(l).triggeredObjs, 7) << "seven different check points, each once";
    EXPECT_FALSE(CompleteCheck::cake1);
    EXPECT_EQ(mask_of("careem0"), 2) << "the cream shows only once the layer is done";
    EXPECT_TRUE(sound_playing("cream_s"));

    nozzle_to(at(8));
    EXPECT_TRUE(CompleteCheck::cake1);
    EXPECT_FALSE(CompleteCheck::cake2) << "the middle layer is next";
    EXPECT_TRUE(CompleteCheck::cake3);
    EXPECT_EQ(mask_of("careem0"), 0) << "the whole cream shows";
    EXPECT_FALSE(obj(l.tool).get_component<DragDrop2D>()) << "the tool is taken away";
    EXPECT_FALSE(collider_on(l.tool));
    EXPECT_FALSE(sound_playing("cream_s")) << "no cream comes out of a tool put away";
    EXPECT_FALSE(obj("cakeonespoon").active_self());
    EXPECT_TRUE(obj("caketwospoon").active_self());
    EXPECT_TRUE(obj("cake1").get_component<dollbowldrag>()) << "the creamed layer can be moved";
    let_go();
    run_to(now() + 1.1);
    expect_at(pos("cake1"), {1.29f, -3.55f, 0}, "the creamed layer waits beside the cake");
    expect_at(pos("LineDrawer"), {2.01f, 0, 0}, "the first layer's strokes are wiped away");
}

// Inside the drawing area the nozzle leaves a stroke of the points it passed (a point only when
// it moved more than 0.001); out of the area the stroke ends and the cream stops; back in, a new
// stroke starts. Letting go puts the tool back at rest.
TEST_F(CreamingTest, StrokesFollowTheNozzleInsideTheAreaOnly) {
    const Layer& l = kLayers[0];
    ASSERT_TRUE(wait_until([&] { return tool_ready(l.tool); }, 5));
    grab(l.tool, l.nozzle);
    const std::vector<Vec3> first = {{-0.54f, -0.9f, 0}, {-0.54f, -0.6f, 0}, {-0.54f, -0.3f, 0}};
    for (Vec3 p : first) nozzle_to(p);
    ASSERT_EQ(strokes("LineDrawer").size(), 1u);
    expect_points(*strokes("LineDrawer")[0], first);
    EXPECT_TRUE(sound_playing("cream_s"));

    nozzle_to({3.5f, 3.0f, 0});  // the tool far above the cake, out of its area
    EXPECT_FALSE(sound_playing("cream_s"));
    EXPECT_FALSE(obj(l.tool).get_component<DragDrop2D>()->isDrawLine);

    const std::vector<Vec3> second = {{0.29f, 0.1f, 0}, {0.29f, -0.3f, 0}};
    for (Vec3 p : second) nozzle_to(p);
    EXPECT_TRUE(sound_playing("cream_s"));
    struct Nudge {
        float dx;
        bool counts;
    };
    std::vector<Vec3> want = second;
    for (Nudge n : {Nudge{0.0006f, false}, Nudge{0.0016f, true}, Nudge{-0.0004f, false}}) {
        const Vec3 p = want.back() + Vec3{n.dx, 0, 0};
        nozzle_to(p);
        if (n.counts) want.push_back(p);
    }
    const std::vector<LineRenderer*> s = strokes("LineDrawer");
    ASSERT_EQ(s.size(), 2u) << "leaving the area and coming back makes a second stroke";
    expect_points(*s[0], first);  // the first stroke keeps its own points
    expect_points(*s[1], want);

    let_go();
    expect_at(obj(l.tool).transform().local_position(), {0, 0, 0}, "the tool is back at rest");
    EXPECT_FALSE(sound_playing("cream_s"));
    EXPECT_EQ(strokes("LineDrawer").size(), 2u) << "the cream stays on the cake";
    EXPECT_TRUE(errors().empty());
}

// Without the squish sound the cream is drawn all the same, and the log says what is missing.
TEST_F(CreamingTest, AMissingCreamSoundIsLoggedAndTheCreamStillFlows) {
    e.destroy(obj("cream_s"));
    a.step();
    ASSERT_TRUE(wait_until([&] { return tool_ready("ToolParent"); }, 5));
    grab("ToolParent", "nozzle1");
    for (float y : {-0.9f, -0.6f, -0.3f}) nozzle_to({-0.54f, y, 0});
    let_go();
    int said = 0;
    for (const LogLine& line : logs.lines()) said += line.text == "Cream Sound Missing";
    EXPECT_EQ(said, 1) << "said once, not every frame";
    ASSERT_EQ(strokes("LineDrawer").size(), 1u);
    EXPECT_EQ(strokes("LineDrawer")[0]->point_count(), 3);
}

// The whole scene: three layers creamed one after the other, each waiting layer put on the cake,
// the knife dropped on it, the shaped cake and the next button, which sets scene number 6 and
// opens the loading scene.
TEST_F(CreamingTest, ThreeLayersStackedShapedAndOnToTheDecoration) {
    cream(kLayers[0]);
    ASSERT_TRUE(wait_until([&] { return !keyed::running(obj("cake1"), TweenKind::Move); }, 2));
    put_on_cake("cake1");
    EXPECT_EQ(obj("cake1").transform().parent(), &obj("finalcake").transform());
    expect_at(obj("cake1").transform().local_position(), {-0.59f, -0.33f, 0}, "cake1 on the cake");

    // The second tool comes; the first layer's left-over check points are none of its business.
    ASSERT_TRUE(wait_until([&] { return tool_ready("ToolParent2"); }, 3));
    grab("ToolParent2", "nozzle2");
    for (GameObject* left : untouched("checks1")) nozzle_to(left->transform().position());
    EXPECT_EQ(counter(kLayers[1]).triggeredObjs, 0);
    let_go();
    cream(kLayers[1]);
    EXPECT_EQ(mask_of("careem1"), 0);
    EXPECT_EQ(obj("careem1").transform().parent(), &obj("finalcake").transform())
        << "the middle cream stays on the cake";
    expect_at(local_scale("cake3cream"), {1, 1, 1}, "the third layer's cream shows");
    ASSERT_TRUE(wait_until([&] { return !keyed::running(obj("cake2"), TweenKind::Move); }, 2));
    expect_at(pos("cake2"), {1.2f, -3.61f, 0}, "the middle layer waits beside the cake");
    put_on_cake("cake2");
    EXPECT_EQ(sprite("cake2").order, 32);
    expect_at(obj("cake2").transform().local_position(), {-0.59f, 1.01f, 0}, "cake2 on the cake");

    cream(kLayers[2]);
    EXPECT_EQ(mask_of("cakecrean1"), 0);
    EXPECT_TRUE(CompleteCheck::cake1 && CompleteCheck::cake2 && CompleteCheck::cake3);
    ASSERT_TRUE(wait_until([&] { return pos("kinife").y > -5; }, 4)) << "the knife comes in";
    // The used piping bags have left the view, whatever the screen's shape.
    expect_sent_away("ToolParent2", {5, -5.13f, 0}, "the second bag has gone");
    expect_sent_away("ToolParent3", {5, -5.13f, 0}, "the third bag has gone");
    EXPECT_FLOAT_EQ(pos("finalcake").y, -2) << "the finished cake slid down";
    expect_at(obj("body").transform().local_position(), {-0.58f, 2.33f, 0}, "the body on top");
    expect_at(pos("kinife"), {-1.4f, -4, 0}, "the knife waits below the cake");

    put_on_cake("kinife");
    EXPECT_TRUE(animating("kinife")) << "the knife shapes the cake";
    EXPECT_EQ(sprite("kinife").order, 50);
    const double shaped_at = now() + 3;
    ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_self(); }, 4));
    EXPECT_NEAR(now(), shaped_at, 0.05);
    EXPECT_EQ(sprite("upercream").picture, Picture::named("dollcreaming/cake-ready"));
    EXPECT_FALSE(animating("kinife"));

    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_EQ(LoadingScene::SceneNumber, 6);
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A child quick enough to grab the creamed layer in the second before it moves aside, and to put
// it straight on the cake: it stays on the cake.
TEST_F(CreamingTest, ALayerPutOnTheCakeAtOnceStaysThere) {
    cream(kLayers[0]);
    const Vec3 from = touch_point("cake1");
    ASSERT_TRUE(a.down(from.xy()));
    a.step();
    for (float dy : {-0.6f, -1.2f, -1.8f, -2.4f, -1.2f, 0.0f}) {  // off the cake and back on
        ASSERT_TRUE(a.move((from + Vec3{0, dy, 0}).xy()));
        a.step();
    }
    ASSERT_TRUE(a.up());
    a.step();
    ASSERT_LT(now() - counter_done_at_, 1) << "all within the second";
    ASSERT_FALSE(obj("cake1").get_component<dollbowldrag>()) << "the cake took the layer";
    run_to(now() + 2);
    expect_at(obj("cake1").transform().local_position(), {-0.59f, -0.33f, 0}, "still on the cake");
}

// Coming back to the scene in the same run starts at the first layer again.
TEST_F(CreamingTest, ASecondVisitStartsAtTheFirstLayer) {
    cream(kLayers[0]);
    ASSERT_TRUE(CompleteCheck::cake1);
    load("dollcakecreaming");
    a.step();
    EXPECT_FALSE(CompleteCheck::cake1);
    EXPECT_TRUE(CompleteCheck::cake2);
    EXPECT_TRUE(CompleteCheck::cake3);
    cream(kLayers[0]);
    EXPECT_EQ(mask_of("careem0"), 0) << "the first layer, not the second, was done";
    EXPECT_EQ(mask_of("careem1"), 2);
}

// The free line: each touch anywhere draws its own stroke under the finger, the second as right
// as the first although the count of points handed over is left from the first.
TEST_F(CreamingTest, FreeDrawingMakesAStrokePerTouch) {
    GameObject& pen = e.create_object("pen");
    GameObject& drawn = e.create_object("drawn");
    DrawLine& d = pen.add_component<DrawLine>();
    d.line = &obj("creamline1");
    d.lineParent = &drawn;
    a.step();
    const std::vector<std::vector<Vec2>> touches = {
        {{-7, -3}, {-6.5f, -3.2f}, {-6, -3.1f}, {-5.5f, -3}}, {{6, -2}, {6.4f, -2.5f}}};
    for (const auto& path : touches) {
        ASSERT_TRUE(a.down(path[0]));
        a.step();
        for (std::size_t i = 1; i < path.size(); ++i) {
            ASSERT_TRUE(a.move(path[i]));
            a.step();
        }
        ASSERT_TRUE(a.up());
        a.step();
    }
    const std::vector<LineRenderer*> s = strokes("drawn");
    ASSERT_EQ(s.size(), touches.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        ASSERT_EQ(s[k]->point_count(), int(touches[k].size())) << "stroke " << k;
        for (std::size_t i = 0; i < touches[k].size(); ++i)
            expect_at(s[k]->points()[i].xy(), touches[k][i], "stroke " + std::to_string(k), 1e-3f);
    }
    EXPECT_FALSE(d.isDrawLine);
    EXPECT_TRUE(d.linePoints.empty());
}

TEST_F(CreamingTest, ItsPlayerCreamsStacksShapesAndGoesOn) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 180), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 6);
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A restless child first: taps anywhere and drags of the tools, the layers and the knife for a
// simulated minute. The player then finishes from wherever the scene is.
TEST_F(CreamingTest, AfterAMinuteOfRandomTouchesThePlayerStillFinishes) {
    for (std::uint64_t seed : {3u, 11u, 2024u}) {
        SCOPED_TRACE(seed);
        open("dollcakecreaming");
        logs.clear();
        Random monkey(seed);
        const char* things[] = {"ToolParent", "ToolParent2", "ToolParent3",
                                "cake1",      "cake2",       "kinife"};
        const double end = now() + 60;
        while (now() < end && scene() == "dollcakecreaming") {
            const Vec2 anywhere{monkey.range(-9.0f, 9.0f), monkey.range(-5.0f, 5.0f)};
            GameObject* thing = a.find(things[monkey.range(0, int(std::size(things)))]);
            if (monkey.value() < 0.4f || !thing) {
                EXPECT_TRUE(a.down(anywhere));
                a.step_frames(std::uint64_t(monkey.range(1, 20)));
                EXPECT_TRUE(a.up());
                a.step();
            } else {
                (void)a.drag(thing->name(), anywhere, monkey.range(0.05f, 1.5f));
            }
            a.wait(monkey.range(0.0f, 0.4f));
        }
        autoplay::Player p(e);
        const std::string reached =
            scene() == "dollcakecreaming" ? autoplay::play_current_scene(a, p, 240) : scene();
        EXPECT_EQ(reached, "LoadingScene");
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

}  // namespace
}  // namespace dollcreaming_test
