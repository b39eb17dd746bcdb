// Draw calls, culling and the lists of drawables: one call per change of atlas page or mask state,
// thousands of masks in one stencil pass, inactive and off-screen things skipped.
#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

// Builds scenes in an engine, has the renderer turn them into frames, and checks the counts of
// calls, sprites and masks and, where it matters, the pixels. build_frame alone is enough for the
// counts, which is why the culling test needs no GL fixture; draw_frame also draws, so its image
// can be read back. The counts describe the latest frame, so a frame must be built after every
// change before they are read. Scenes that name atlas pictures fill the test atlas first, and each
// scene gets a camera.
class Batching : public GlTest {};

// 300 sprites on page 0 (order 0), 300 on page 1 (order 1), 300 inside masks (order 2) and 300
// on page 0 again (order 3), with 2,000 masks and 500 sprites off screen.
void build_piles(Engine& e) {
    add_camera(e);
    for (int i = 0; i < 300; ++i) {
        // A grid of 30 columns by 10 rows, from (-9, -4) to (8.4, 3.2); i / 30 is a whole-number
        // division that gives the row.
        float x = -9 + float(i % 30) * 0.6f, y = -4 + float(i / 30) * 0.8f;
        // The four kinds are created in turn, so their pages alternate in creation order and only
        // sorting by order can group them into few calls. Each later kind is smaller, which leaves
        // the ones below visible around it.
        add_sprite(e, "a", "t/white", {x, y, 0}, {1, 0, 0, 1}, 0, {0.5f, 0.5f});
        add_sprite(e, "b", "t/white_b", {x, y, 0}, {0, 1, 0, 1}, 1, {0.3f, 0.3f});
        add_sprite(e, "c", "t/white", {x, y, 0}, {0, 0, 1, 1}, 2, {0.2f, 0.2f}).mask = 1;
        add_sprite(e, "d", "t/white", {x, y, 0}, {1, 1, 1, 1}, 3, {0.1f, 0.1f});
    }
    // Masks fill 50 columns by 40 rows over much the same area as the sprites.
    for (int i = 0; i < 2000; ++i) {
        GameObject& m = e.create_object("bite");
        m.transform().set_local_position(
            {-9 + float(i % 50) * 0.36f, -4.5f + float(i / 50) * 0.22f, 0});
        m.add_component<SpriteMask>().picture = Picture::named("t/disc");
    }
    for (int i = 0; i < 500; ++i) add_sprite(e, "away", "t/white", {50 + float(i), 0, 0});
}

TEST_F(Batching, OneDrawCallPerPageAndMaskChange) {
    Engine e;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    build_piles(e);
    Renderer& r = e.subsystem<Renderer>();

    r.build_frame(kWidth, kHeight);
    // Kept as a copy, because drawing replaces the stats and the two frames are compared below.
    FrameStats built = r.last_frame_stats();
    // masks (one page) + page 0 + page 1 + page 0 inside masks + page 0 without masks.
    EXPECT_EQ(built.draw_calls, 5);
    // Four kinds of 300 each; the 500 sprites from x = 50 onwards count as culled instead.
    EXPECT_EQ(built.sprites_drawn, 1200);
    EXPECT_EQ(built.sprites_culled, 500);
    EXPECT_EQ(built.masks_drawn, 2000);

    r.draw_frame(kWidth, kHeight);
    const FrameStats& drawn = r.last_frame_stats();
    EXPECT_EQ(drawn.draw_calls, built.draw_calls) << "the counted calls are the calls made";
    EXPECT_EQ(drawn.sprites_drawn, built.sprites_drawn);
    // Order 3 is drawn last: its white dots are on top.
    RgbaImage img = gl()->read_pixels();
    // All four kinds have their first sprite at this spot. Strong blue and strong red together can
    // only be the white one: the blue kind has no red and the red kind no blue.
    EXPECT_GT(img.at(px_x(-9), px_y(-4)).b, 0.9f);
    EXPECT_GT(img.at(px_x(-9), px_y(-4)).r, 0.9f);
}

TEST(Culling, InactiveDisabledAndCopiedSpritesFollowTheirState) {
    Engine e;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    add_camera(e);
    SpriteRenderer& a = add_sprite(e, "a", "t/white", {0, 0, 0});
    SpriteRenderer& b = add_sprite(e, "b", "t/white", {1, 0, 0});
    Renderer& r = e.subsystem<Renderer>();
    // Builds a new frame on each call, so the count reflects the state at that moment, without a
    // step in between.
    auto drawn = [&] {
        r.build_frame(kWidth, kHeight);
        return r.last_frame_stats().sprites_drawn;
    };
    EXPECT_EQ(drawn(), 2);
    b.game_object().set_active(false);
    EXPECT_EQ(drawn(), 1);
    a.set_enabled(false);
    EXPECT_EQ(drawn(), 0);
    a.set_enabled(true);
    b.game_object().set_active(true);
    GameObject& copy = e.instantiate(a.game_object());
    copy.transform().set_local_position({-1, 0, 0});
    EXPECT_EQ(drawn(), 3) << "a copy is drawn besides its original";
    e.destroy(copy);
    EXPECT_EQ(drawn(), 2) << "a destroyed object stops drawing at once";
    // The step after the destruction must leave the count alone: the copy is already out of the
    // list and its original must stay in.
    e.step(1.0 / 60);
    EXPECT_EQ(drawn(), 2);
    // The alpha is written straight to the field, so it has to be read anew for each frame; only b
    // is left to draw.
    a.color.a = 0;
    EXPECT_EQ(drawn(), 1) << "a fully transparent sprite is skipped";
}

TEST_F(Batching, SpritesFollowTheCamera) {
    Engine e;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    Camera& cam = add_camera(e);
    add_sprite(e, "right", "t/white", {12, 0, 0}, {1, 0, 0, 1});
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(r.last_frame_stats().sprites_culled, 1);
    // Only x changes; z stays at -10 so that the sprite remains in front of the camera, now at the
    // centre of the view.
    cam.transform().set_local_position({12, 0, -10});
    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(r.last_frame_stats().sprites_drawn, 1);
    EXPECT_GT(gl()->read_pixels().at(kWidth / 2, kHeight / 2).r, 0.95f);
    // A bigger size shows more world: the sprite covers fewer pixels.
    cam.size = 10;
    r.draw_frame(kWidth, kHeight);
    RgbaImage img = gl()->read_pixels();
    // The sprite's right edge must fall between 3 and 7 pixels from the centre at this size.
    EXPECT_GT(img.at(kWidth / 2 + 3, kHeight / 2).r, 0.95f);
    EXPECT_LT(img.at(kWidth / 2 + 7, kHeight / 2).r, 0.5f);
}

TEST_F(Batching, LongLinesAreOneCallAndKeepTheirStrip) {
    Engine e;
    add_camera(e);
    GameObject& o = e.create_object("stroke");
    LineRenderer& line = o.add_component<LineRenderer>();
    std::vector<Vec3> pts;
    // The points lie 18 / 40000 = 0.00045 units apart. At two vertices each the strip can reach
    // 80,000, more than a 16-bit index can address, and it must still go out in one call.
    for (int i = 0; i < 40000; ++i)
        pts.push_back({-9 + 18.0f * float(i) / 40000, std::sin(float(i) * 0.01f), 0});
    line.set_points(pts);
    line.start_width = line.end_width = 0.3f;
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(r.last_frame_stats().draw_calls, 1);
    // The version changes when the strip is rebuilt. It is read after a first draw, so that the
    // first build is not taken for a later one.
    std::uint64_t v = line.strip_version();
    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(line.strip_version(), v) << "a still line is not rebuilt";
    line.set_point(0, {-9, 2, 0});
    r.draw_frame(kWidth, kHeight);
    EXPECT_NE(line.strip_version(), v);
    // Read again so that the next check sees only the effect of the colour, not of the moved
    // point.
    v = line.strip_version();
    line.color = {1, 0, 0, 1};
    r.draw_frame(kWidth, kHeight);
    EXPECT_NE(line.strip_version(), v) << "a new colour rebuilds";
    RgbaImage img = gl()->read_pixels();
    // x = 0 is point 20000: y = sin(200).
    EXPECT_GT(img.at(px_x(0), px_y(std::sin(200.0f))).r, 0.95f);
}

}  // namespace
