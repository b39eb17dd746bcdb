// The depth pass changes no pixel: opaque pictures drawn first, nearest first, then the rest
// back to front against their depth, give the picture of drawing everything in order, with
// translucent pictures, a line and a masked picture between and over the opaque ones, and two
// opaque ones of one drawing order told apart by their distance.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "tests/render/render_fixture.hpp"

namespace render_test {
namespace {

class DepthPass : public GlTest {};

TEST_F(DepthPass, OpaquePicturesFirstGiveTheSamePictureAsDrawingInOrder) {
    Engine e(3);
    add_camera(e);
    Renderer& r = e.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    RgbaImage tile{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i) tile.rgba.insert(tile.rgba.end(), {250, 250, 250, 255});
    const Picture wall = r.atlas().add_runtime("t/wall", std::move(tile));
    ASSERT_TRUE(r.atlas().find(wall)->opaque);
    auto add_wall = [&](Vec3 at, Color tint, int order, float turn) -> SpriteRenderer& {
        SpriteRenderer& s = add_sprite(e, "wall", "t/wall", at, tint, order, {6, 5});
        s.picture = wall;
        s.transform().set_local_euler({0, 0, turn});
        return s;
    };
    add_sprite(e, "backdrop", "t/halves", {0, 0, 0}, {1, 1, 1, 0.6f}, 0, {20, 10});
    add_wall({-4, 0, 0}, {1, 0.2f, 0.2f, 1}, 1, 36);
    LineRenderer& line = e.create_object("line").add_component<LineRenderer>();
    line.set_points({{-9, -3, 0}, {0, 3, 0}, {9, -2, 0}});
    line.start_width = line.end_width = 0.6f;
    line.color = {0.1f, 0.9f, 0.3f, 0.7f};
    line.order = 2;
    add_sprite(e, "over", "t/disc", {-4, 0, 0}, {1, 1, 0, 0.5f}, 3, {3, 3});
    add_wall({-1, 1, 0}, {0.2f, 0.2f, 1, 1}, 4, -20);
    // Inside a mask only.
    GameObject& m = e.create_object("mask");
    m.transform().set_local_position({5, -1, 0});
    m.add_component<SpriteMask>().picture = Picture::named("t/disc");
    add_wall({5, -1, 0}, {0.9f, 0.6f, 0.1f, 1}, 5, 10).mask = 1;
    add_sprite(e, "top", "t/white", {-1, 1, 0}, {1, 1, 1, 0.3f}, 6, {2, 2});
    // One order: the farther one first, so the nearer one shows where they overlap.
    add_wall({3, 2, 0}, {0.1f, 0.8f, 0.8f, 1}, 7, 30);
    add_wall({4, 3, 1}, {0.8f, 0.1f, 0.8f, 1}, 7, 50);

    auto draw = [&](bool saving, bool depth) {
        r.set_fill_saving(saving);
        r.set_depth_pass(depth);
        r.draw_frame(kWidth, kHeight);
        return gl()->read_pixels();
    };
    const RgbaImage plain = draw(false, false);
    EXPECT_FALSE(r.last_frame_stats().depth_pass) << "nothing is drawn unblended";
    const RgbaImage in_order = draw(true, false);
    EXPECT_FALSE(r.last_frame_stats().depth_pass);
    const RgbaImage by_depth = draw(true, true);
    ASSERT_TRUE(r.last_frame_stats().depth_pass) << "the offscreen target has a depth buffer";

    ASSERT_EQ(in_order.rgba.size(), by_depth.rgba.size());
    int off = 0, off_plain = 0;
    for (std::size_t i = 0; i < by_depth.rgba.size(); ++i) {
        off += in_order.rgba[i] != by_depth.rgba[i];
        off_plain += std::abs(int(plain.rgba[i]) - int(by_depth.rgba[i])) > 1;
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(off_plain, 0);
    // The nearer wall of order 7 is on top where the two overlap.
    const Color c = by_depth.at(px_x(3.5f), px_y(2.5f));
    EXPECT_LT(c.r, 0.2f);
    EXPECT_GT(c.g, 0.7f);
    r.release_gl();
}

}  // namespace
}  // namespace render_test
