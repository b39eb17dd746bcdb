// A pile of cream strokes: settled strokes of one parent, order, mask and depth are drawn by one
// of them in one call, and the picture is exactly the one the strokes make drawn one by one,
// also while strokes change, leave or go.
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/line_renderer.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

class LinePile : public GlTest {};

// Forty crossing strokes in four colours under one parent, drawn for a few frames.
std::vector<LineRenderer*> strokes(Engine& e, bool pile) {
    add_camera(e);
    GameObject& parent = e.create_object("strokes");
    std::vector<LineRenderer*> out;
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int k = 0; k < 40; ++k) {
        GameObject& o = e.create_object("stroke", &parent.transform());
        LineRenderer& l = o.add_component<LineRenderer>();
        l.pile = pile;
        l.start_width = l.end_width = 0.4f;
        l.color = colours[k % 4];
        l.order = 5;
        std::vector<Vec3> pts;
        for (int i = 0; i < 60; ++i) {
            const float t = float(i) / 59;
            pts.push_back({-8 + 16 * t, std::sin(t * 6 + float(k) * 0.7f) * 4, 0});
        }
        l.set_points(pts);
        out.push_back(&l);
    }
    return out;
}

RgbaImage frames(Engine& e, OffscreenGl& gl, int n) {
    for (int i = 0; i < n; ++i) {
        e.step(1.0 / 60);
        e.subsystem<Renderer>().draw_frame(kWidth, kHeight);
    }
    return gl.read_pixels();
}

int differing_pixels(const RgbaImage& a, const RgbaImage& b) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            auto p = a.at(x, y), q = b.at(x, y);
            n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.01f;
        }
    return n;
}

TEST_F(LinePile, SettledStrokesAreOneCallAndLookTheSame) {
    // What the strokes look like one by one, also after the changes made below.
    RgbaImage alone, alone_changed;
    {
        Engine e;
        std::vector<LineRenderer*> s = strokes(e, false);
        alone = frames(e, *gl(), 2);
        s[20]->set_point(30, {0, 4.5f, 0});
        e.destroy(s[0]->game_object());
        alone_changed = frames(e, *gl(), 2);
        e.subsystem<Renderer>().release_gl();
    }
    Engine e;
    std::vector<LineRenderer*> s = strokes(e, true);
    Renderer& r = e.subsystem<Renderer>();
    RgbaImage piled = frames(e, *gl(), 6);
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 1) << "one pile, drawn by one of its strokes";
    EXPECT_EQ(r.last_frame_stats().draw_calls, 1);
    EXPECT_TRUE(s[0]->piled() && s[39]->piled());
    EXPECT_EQ(differing_pixels(alone, piled), 0);

    // A stroke that changes draws itself again at once, and so do the newer ones (they are
    // drawn over it); the oldest, which drew the pile, goes.
    s[20]->set_point(30, {0, 4.5f, 0});
    EXPECT_FALSE(s[20]->piled());
    EXPECT_TRUE(s[19]->piled());
    EXPECT_FALSE(s[21]->piled());
    e.destroy(s[0]->game_object());
    RgbaImage changed = frames(e, *gl(), 1);
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 21) << "the pile, then twenty strokes on their own";
    EXPECT_EQ(differing_pixels(alone_changed, changed), 0);
    // Left alone again, it settles back into the pile.
    frames(e, *gl(), 5);
    EXPECT_TRUE(s[20]->piled());
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 1);
    EXPECT_EQ(differing_pixels(alone_changed, gl()->read_pixels()), 0);
    r.release_gl();
}

// Strokes that differ in parent, order or mask are never drawn together; a stroke that was never
// drawn (a headless run) never settles.
TEST(LinePileKeys, OnlyStrokesOfOnePlaceShareAPile) {
    Engine e;
    add_camera(e);
    GameObject& a = e.create_object("a");
    GameObject& b = e.create_object("b");
    auto stroke = [&](GameObject& parent, int order, int mask, float y) {
        LineRenderer& l = e.create_object("s", &parent.transform()).add_component<LineRenderer>();
        l.pile = true;
        l.order = order;
        l.mask = mask;
        l.set_points({{-5, y, 0}, {5, y, 0}});
        return &l;
    };
    std::vector<LineRenderer*> s = {stroke(a, 0, 0, 0), stroke(a, 0, 0, 1), stroke(b, 0, 0, 2),
                                    stroke(a, 1, 0, 3), stroke(a, 0, 1, -1)};
    Renderer& r = e.subsystem<Renderer>();
    for (int i = 0; i < 2; ++i) e.step(1.0 / 60);
    EXPECT_FALSE(s[0]->piled()) << "not drawn yet: nothing settles";
    for (int i = 0; i < 5; ++i) {
        e.step(1.0 / 60);
        r.build_frame(kWidth, kHeight);
    }
    for (LineRenderer* l : s) EXPECT_TRUE(l->piled());
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 4) << "a's two order-0 strokes share one pile";
}

// A stroke of one point draws nothing: it neither holds the newer strokes back from settling
// nor costs the renderer anything, until it gets a second point.
TEST(LinePileKeys, AStrokeOfOnePointStaysOutOfTheWay) {
    Engine e;
    add_camera(e);
    GameObject& parent = e.create_object("strokes");
    auto stroke = [&](std::vector<Vec3> points) {
        LineRenderer& l = e.create_object("s", &parent.transform()).add_component<LineRenderer>();
        l.pile = true;
        l.set_points(std::move(points));
        return &l;
    };
    LineRenderer* dot = stroke({{0, 0, 0}});
    LineRenderer* a = stroke({{-5, 1, 0}, {5, 1, 0}});
    LineRenderer* b = stroke({{-5, 2, 0}, {5, 2, 0}});
    Renderer& r = e.subsystem<Renderer>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.step(1.0 / 60);
            r.build_frame(kWidth, kHeight);
        }
    };
    frames(6);
    EXPECT_TRUE(a->piled() && b->piled());
    EXPECT_FALSE(dot->piled());
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 1);
    dot->add_point({1, 0, 0});
    frames(1);
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 2) << "the dot became a stroke and is drawn";
    frames(5);
    EXPECT_TRUE(dot->piled());
    EXPECT_EQ(r.last_frame_stats().lines_drawn, 1);
}

}  // namespace
