// A settled pile of strokes is drawn as one quad over a picture of its strips, made again only
// when the pile, the view, the target's size or the GL objects change. Each check compares the
// frame with the same strokes drawn one by one as strips, in an engine of their own.
//
// Pixels may differ by 1 per channel where translucent strokes overlap: the picture keeps the
// strokes composed "over" each other in 8-bit texels, which rounds once more than composing them
// straight into the frame. Opaque strokes must match exactly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

class PileBake : public GlTest {};

constexpr double kFrame = 1.0 / 60;

// What a scene holds: the strokes (by number) that are there, how many points the last one has
// (if it still grows), the point moved on stroke `moved` (-1: none), and the camera's place.
struct Scene {
    std::vector<int> strokes;
    int growing_points = -1;
    int moved = -1;
    Vec2 camera{0, 0};
};

std::vector<Vec3> points_of(int k) {
    std::vector<Vec3> pts;
    for (int i = 0; i < 50; ++i) {
        const float t = float(i) / 49;
        pts.push_back({-9 + 18 * t, std::sin(t * 5 + float(k) * 0.9f) * 3.5f, 0});
    }
    return pts;
}

constexpr Vec3 kMovedPoint{0.5f, 4.2f, 0};

// Strokes 0..11 draw outside any mask, the later ones only inside the disc mask, so the parent
// holds two piles (made in turn: a pile is drawn where its oldest stroke is); strokes from 30 on
// are inside the mask too but under a second parent: a third pile, next to the second in the
// drawing order. Every third stroke is translucent.
LineRenderer& add_stroke(Engine& e, Transform& parent, int k, bool pile) {
    GameObject& o = e.create_object("stroke", &parent);
    LineRenderer& l = o.add_component<LineRenderer>();
    l.pile = pile;
    l.start_width = l.end_width = 0.35f + 0.05f * float(k % 3);
    const Color colours[] = {{1, 0.4f, 0.6f, 1}, {0.9f, 0.9f, 0.2f, 1}, {0.3f, 0.6f, 1, 0.55f}};
    l.color = colours[k % 3];
    l.order = 5;
    l.mask = k >= 12 ? 1 : 0;
    l.set_points(points_of(k));
    return l;
}

// Camera, a backdrop below the strokes, a sprite above them, a disc mask; then the strokes.
std::vector<LineRenderer*> build(Engine& e, const Scene& s, bool pile) {
    Camera& camera = add_camera(e);
    camera.transform().set_local_position({s.camera.x, s.camera.y, -10});
    add_sprite(e, "backdrop", "t/halves", {0, 0, 0}, Color::white(), 0, {30, 14});
    add_sprite(e, "cherry", "t/white", {3, 1, 0}, {0.8f, 0, 0.1f, 0.7f}, 9, {2, 2});
    GameObject& m = e.create_object("bite");
    m.transform().set_local_position({-2, 0.5f, 0});
    m.transform().set_local_scale({3, 3, 1});
    m.add_component<SpriteMask>().picture = Picture::named("t/disc");
    GameObject& parent = e.create_object("cream");
    GameObject& second = e.create_object("more cream");
    std::vector<LineRenderer*> out;
    for (int k : s.strokes) {
        LineRenderer& l = add_stroke(e, (k >= 30 ? second : parent).transform(), k, pile);
        if (k == s.moved) l.set_point(20, kMovedPoint);
        out.push_back(&l);
    }
    if (s.growing_points >= 0 && !out.empty()) {
        std::vector<Vec3> pts = points_of(s.strokes.back());
        pts.resize(std::size_t(s.growing_points));
        out.back()->set_points(pts);
    }
    return out;
}

struct Frame {
    RgbaImage image;
    FrameStats stats;
};

Frame draw(Engine& e, OffscreenGl& gl) {
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(gl.width(), gl.height());
    return {gl.read_pixels(), r.last_frame_stats()};
}

// Steps and draws n frames (strokes settle when drawn and unchanged for a few).
Frame frames(Engine& e, OffscreenGl& gl, int n) {
    Frame f;
    for (int i = 0; i < n; ++i) {
        e.step(kFrame);
        f = draw(e, gl);
    }
    return f;
}

// The scene with every stroke drawn as its own strip.
RgbaImage as_strips(const Scene& s, OffscreenGl& gl) {
    Engine ref;
    Renderer& r = ref.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    build(ref, s, false);
    return frames(ref, gl, 2).image;
}

// The largest difference of a channel, and how many pixels differ at all.
std::string compare(const RgbaImage& a, const RgbaImage& b, int& largest) {
    largest = 0;
    if (a.width != b.width || a.height != b.height) {
        largest = 255;
        return "the sizes differ";
    }
    int count = 0;
    std::string worst;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c)
            d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        if (d > largest) {
            const std::size_t at = i / 4, w = std::size_t(a.width);
            worst = " (most at x " + std::to_string(at % w) + ", row " + std::to_string(at / w) +
                    " from the top, RGBA";
            for (std::size_t c = 0; c < 4; ++c) {
                worst += ' ';  // by itself: " " + std::to_string(...) trips g++ 12 -O3 -Wrestrict
                worst += std::to_string(a.rgba[i + c]) + "/" + std::to_string(b.rgba[i + c]);
            }
            worst += ")";
        }
        largest = std::max(largest, d);
        count += d > 0;
    }
    return std::to_string(count) + " pixels differ, by up to " + std::to_string(largest) + worst;
}

void expect_like_strips(const Frame& f, const Scene& s, OffscreenGl& gl, const char* when) {
    int largest = 0;
    const std::string what = compare(f.image, as_strips(s, gl), largest);
    EXPECT_LE(largest, 1) << when << ": " << what;
}

// Pixels that are neither backdrop colour: strokes or the sprite show.
int covered(const RgbaImage& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.at(x, y);
            const bool backdrop = (c.r > 0.99f && c.g < 0.01f && c.b < 0.01f) ||
                                  (c.g > 0.99f && c.r < 0.01f && c.b < 0.01f);
            n += !backdrop;
        }
    return n;
}

TEST_F(PileBake, BakedPilesLookLikeTheirStrips) {
    OffscreenGl& gl = *this->gl();
    Scene s;
    for (int k = 0; k < 24; ++k) s.strokes.push_back(k);

    Engine e;
    Renderer& r = e.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    std::vector<LineRenderer*> lines = build(e, s, true);

    Frame f = frames(e, gl, 8);
    ASSERT_TRUE(lines.front()->piled());
    EXPECT_EQ(f.stats.lines_drawn, 2) << "two piles, one per mask";
    EXPECT_EQ(f.stats.piles_baked, 2);
    expect_like_strips(f, s, gl, "settled");
    EXPECT_GT(covered(f.image), kWidth * kHeight / 5) << "the strokes show";

    f = frames(e, gl, 1);
    EXPECT_EQ(f.stats.piles_baked, 2);
    EXPECT_EQ(f.stats.pile_bake_calls, 0) << "nothing changed: the pictures are kept";
    expect_like_strips(f, s, gl, "still");

    // A new stroke grows a point at a time over the baked piles, then settles into its pile.
    s.strokes.push_back(24);
    s.growing_points = 10;
    {
        std::vector<Vec3> pts = points_of(24);
        pts.resize(10);
        GameObject& parent = lines.front()->transform().parent()->game_object();
        lines.push_back(&add_stroke(e, parent.transform(), 24, true));
        lines.back()->set_points(pts);
    }
    f = frames(e, gl, 1);
    EXPECT_EQ(f.stats.pile_bake_calls, 0) << "a growing stroke leaves the pictures alone";
    expect_like_strips(f, s, gl, "growing");
    for (int n = 11; n <= 50; ++n) {
        lines.back()->add_point(points_of(24)[std::size_t(n - 1)]);
        frames(e, gl, 1);
    }
    s.growing_points = -1;
    f = frames(e, gl, 8);
    EXPECT_TRUE(lines.back()->piled());
    EXPECT_EQ(f.stats.lines_drawn, 2);
    expect_like_strips(f, s, gl, "a stroke settled");

    // A stroke goes (the oldest, which draws its pile), then a settled one is changed.
    e.destroy(lines.front()->game_object());
    lines.erase(lines.begin());
    s.strokes.erase(s.strokes.begin());
    f = frames(e, gl, 1);
    EXPECT_GT(f.stats.pile_bake_calls, 0);
    expect_like_strips(f, s, gl, "a stroke gone");
    lines[6]->set_point(20, kMovedPoint);
    s.moved = s.strokes[6];
    f = frames(e, gl, 1);
    expect_like_strips(f, s, gl, "a settled stroke changed");
    f = frames(e, gl, 8);
    expect_like_strips(f, s, gl, "the changed strokes settled again");

    // The camera moves by a fraction of a pixel, then across.
    for (Vec2 at : {Vec2{0.013f, -0.021f}, Vec2{4, 1.5f}}) {
        e.find("Main Camera")->transform().set_local_position({at.x, at.y, -10});
        s.camera = at;
        f = frames(e, gl, 1);
        EXPECT_GT(f.stats.pile_bake_calls, 0);
        expect_like_strips(f, s, gl, "the camera moved");
    }

    // The GL objects go and come back.
    r.release_gl();
    f = frames(e, gl, 1);
    EXPECT_EQ(f.stats.piles_baked, 2);
    EXPECT_GT(f.stats.pile_bake_calls, 0);
    expect_like_strips(f, s, gl, "after release_gl");
}

TEST_F(PileBake, OpaqueStrokesMatchExactlyAtAnySize) {
    OffscreenGl& gl = *this->gl();
    Scene s;
    for (int k : {0, 1, 3, 4, 13, 15, 16, 18, 30, 31}) s.strokes.push_back(k);  // none translucent
    Engine e;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    build(e, s, true);
    for (int scale : {1, 2}) {
        ASSERT_TRUE(gl.resize(kWidth * scale, kHeight * scale));
        Frame f = frames(e, gl, 8);
        EXPECT_EQ(f.stats.lines_drawn, 3);
        EXPECT_EQ(f.stats.piles_baked, 2) << "the two piles in the mask share a picture";
        int largest = 0;
        const std::string what = compare(f.image, as_strips(s, gl), largest);
        EXPECT_EQ(largest, 0) << "at " << scale << "x: " << what;
    }
}

}  // namespace
