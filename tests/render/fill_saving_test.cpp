// The fill savings change no pixel: every cake (and the ad tour) played by itself on the real
// scenes and pack, and at each of its moments (every 2 s of game time and each new scene, as
// --shots takes them) the frame drawn twice at 1280 x 720, with the savings and without. The
// two pictures agree within one step of each channel, but for a few channels two steps off
// (below); the savings must have saved something. A picture pair that differs is written to
// <build>/fill-saving-diff/.
//
// NOTE: a sprite drawn as its outline, its trimmed rect or pieces of it is other triangles over
// the same picture, and GL interpolates texture coordinates triangle by triangle in floats: a
// pixel may sample its texels some 1e-4 texel away from where the whole quad had it sample.
// Filtering with 8-bit weights (llvmpipe, and most GPUs) that now and then lands on the next
// weight: a step at a hard edge of the art, and two where two pictures over each other both
// do. Drawing the same triangles is the only cure (the frames are bit for bit the same without
// those three savings), so those few channels two steps off are allowed; a pixel the outline
// left out or painted anew is a hundred steps off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "autoplay/self_play.hpp"
#include "platform/assets/pack.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "tests/render/render_fixture.hpp"
#include "tests/support/scene_fixture.hpp"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using namespace engine;
using scene_test::GameSceneTest;

class FillSaving : public GameSceneTest {};

// Texture coordinates a rounding apart, each filtered with 8-bit weights: at most this many
// channels of a frame this many steps off.
constexpr std::size_t kRoundingChannels = 4;
constexpr int kRoundingSteps = 2;

// The channels of two pictures more than one step apart, the first of them, and the most.
struct Apart {
    std::size_t channels = 0, first = 0;
    int most = 0;
    bool rounding() const { return channels <= kRoundingChannels && most <= kRoundingSteps; }
};
Apart apart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Apart out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d > 1 && out.channels++ == 0) out.first = i;
        out.most = std::max(out.most, d);
    }
    return out;
}

struct Drawn {
    RgbaImage picture;
    double overdraw = 0;
};

TEST_F(FillSaving, EveryCakeLooksTheSameWithAndWithoutTheFillSavings) {
    if (!load_pictures()) GTEST_SKIP() << "the runtime pack has not been built";
    std::string why;
    auto gl = OffscreenGl::create(1280, 720, &why);
    if (!gl) GTEST_SKIP() << "no offscreen GL: " << why;
    Renderer& r = e.subsystem<Renderer>();
    r.set_count_pixels(true);
    auto draw = [&](bool saving) {
        r.set_fill_saving(saving);
        r.draw_frame(1280, 720);
        return Drawn{gl->read_pixels(), r.last_frame_stats().overdraw};
    };

    int moments = 0, saved = 0, failed = 0;
    struct Peak {
        double plain = 0, saving = 0;
    };
    std::map<std::string, Peak> peaks;  // the highest overdraw of each scene
    for (const char* cake : {"ads", "doll", "strawberry", "tree", "jelly"}) {
        SCOPED_TRACE(cake);
        autoplay::choose_cake("");
        choose(0);
        open("splash");
        PictureSeries series(fs::path(CAKE_BINARY_DIR) / "fill-saving-diff" / cake);
        auto compare = [&] {
            if (e.scene_awaits_start()) return;
            const std::string now = scene();
            std::optional<fs::path> file = series.due(e.time().time_s, now);
            if (!file) return;
            ++moments;
            const Drawn plain = draw(false), saving = draw(true);
            Peak& peak = peaks[now];
            peak.plain = std::max(peak.plain, plain.overdraw);
            peak.saving = std::max(peak.saving, saving.overdraw);
            saved += saving.overdraw < plain.overdraw - 0.01;
            EXPECT_LE(saving.overdraw, plain.overdraw + 1e-9) << now;
            const std::vector<std::uint8_t>& a = plain.picture.rgba;
            const std::vector<std::uint8_t>& b = saving.picture.rgba;
            ASSERT_EQ(a.size(), b.size());
            const Apart off = apart(a, b);
            if (off.rounding()) return;
            const std::size_t first = off.first;
            const int x = int(first / 4) % 1280, y = int(first / 4) / 1280;
            ADD_FAILURE() << now << " at " << e.time().time_s << " s: " << off.channels
                          << " channels differ by more than one step (at most " << off.most
                          << "), the first at x " << x << ", y " << y
                          << " from the top: " << int(a[first]) << " without the savings, "
                          << int(b[first]) << " with them (" << file->string() << ")";
            if (failed++ < 8) {
                std::error_code ec;
                fs::create_directories(file->parent_path(), ec);
                write_png(*file, saving.picture);
                fs::path plain_file = *file;
                write_png(plain_file.replace_extension(".plain.png"), plain.picture);
            }
        };
        const autoplay::SelfPlayResult played =
            autoplay::autoplay_cake(a, cake, 1800, nullptr, compare);
        EXPECT_TRUE(played.finished) << "stopped in " << played.last_scene;
    }
    EXPECT_GT(moments, 100) << "the cakes were hardly looked at";
    EXPECT_GT(saved, moments / 2) << "the savings saved next to nothing";
    r.set_fill_saving(true);
    r.release_gl();
    std::cout << "highest overdraw of each scene at its moments, without / with the savings:\n";
    for (const auto& [scene, peak] : peaks)
        std::cout << "  " << scene << ": " << peak.plain << " / " << peak.saving << "\n";
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// What is under an opaque picture, on a small scene: a disc wholly under it is left out, the
// translucent backdrop across the whole view is drawn around it, a turned opaque picture hides
// nothing, and a screen layer's opaque rect cuts the world under it too. The picture is the same.
class FillSavingScene : public GlTest {};

struct Panel : ScreenLayer {
    void draw_screen(ScreenQuads& out, int, int) override {
        out.add_rect({}, {20, 20}, {100, 120}, {0.2f, 0.8f, 0.4f, 1});
    }
};

TEST_F(FillSavingScene, WhatOpaquePicturesHideIsLeftOutOrCutAroundWithTheSamePicture) {
    Engine e(3);
    add_camera(e);
    Renderer& r = e.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    RgbaImage tile{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i) tile.rgba.insert(tile.rgba.end(), {40, 90, 200, 255});
    const Picture wall = r.atlas().add_runtime("t/wall", std::move(tile));
    ASSERT_TRUE(r.atlas().find(wall)->opaque);
    add_sprite(e, "backdrop", "t/halves", {0, 0, 0}, {1, 1, 1, 0.6f}, 0, {20, 10});
    add_sprite(e, "under", "t/disc", {-2, 0, 0}, Color::white(), 1);
    SpriteRenderer& front = add_sprite(e, "wall", "t/wall", {-2, 0, 0}, Color::white(), 2);
    front.picture = wall;
    front.size = {6, 5};
    SpriteRenderer& turned = add_sprite(e, "turned", "t/wall", {5, 2, 0}, Color::white(), 2);
    turned.picture = wall;
    turned.size = {2, 2};
    turned.transform().set_local_euler({0, 0, 30});
    add_sprite(e, "beside", "t/disc", {5, 2, 0}, Color::white(), 1);
    Panel panel;
    r.add_screen_layer(&panel);
    r.set_count_pixels(true);

    r.set_fill_saving(false);
    r.draw_frame(kWidth, kHeight);
    const RgbaImage plain = gl()->read_pixels();
    const FrameStats before = r.last_frame_stats();
    r.set_fill_saving(true);
    r.draw_frame(kWidth, kHeight);
    const RgbaImage saving = gl()->read_pixels();
    const FrameStats after = r.last_frame_stats();
    r.remove_screen_layer(&panel);

    EXPECT_EQ(before.hidden, 0);
    EXPECT_EQ(after.hidden, 1) << "the disc under the wall";
    EXPECT_EQ(after.cut, 1) << "the backdrop around the wall and the panel";
    // The wall's 6 x 5 units and the panel's 80 x 100 px are no longer painted twice.
    const double saved_px = 6 * 5 * kPxPerUnit * kPxPerUnit + 80 * 100 + 2 * 2 * 400;
    EXPECT_NEAR(before.shaded_px - after.shaded_px, saved_px, 2 * 400.0);
    ASSERT_EQ(plain.rgba.size(), saving.rgba.size());
    int off = 0;
    for (std::size_t i = 0; i < plain.rgba.size(); ++i)
        off += std::abs(int(plain.rgba[i]) - int(saving.rgba[i])) > 1;
    EXPECT_EQ(off, 0);
    r.release_gl();
}

// Pictures of the pack drawn as their outlines, turned, scaled, stretched, flipped and tinted:
// the outline is in the picture's own space, so it goes wherever the picture goes, and it
// paints what the whole picture painted (where its edge runs along the picture's, only upright
// or corner to corner: see AtlasPicture::hull_turnable) with fewer pixels shaded.
TEST_F(FillSavingScene, PicturesDrawnAsTheirOutlinesLookTheSameHoweverTheyAreTurned) {
    AssetPack pack;
    if (!pack.open(fs::path(CAKE_BINARY_DIR) / "pack"))
        GTEST_SKIP() << "the runtime pack has not been built";
    Engine e(3);
    add_camera(e, {0.9f, 0.95f, 1, 1});
    Renderer& r = e.subsystem<Renderer>();
    r.atlas().load_pack(pack);
    // Outlines that touch the picture's edge part way and outlines that do not, a few of each.
    std::vector<std::string> names;
    int along = 0, inside = 0;
    for (const std::string& name : pack.picture_names()) {
        const AtlasPicture* pic = r.atlas().peek(Picture::named(name));
        if (!pic || pic->hull_points < 3) continue;
        int& kind = pic->hull_turnable ? inside : along;
        if (kind < 4) names.push_back(name), ++kind;
    }
    ASSERT_EQ(along, 4);
    ASSERT_EQ(inside, 4);
    struct Pose {
        float turn_deg;
        Vec3 scale;
        bool flip_x, flip_y;
        Vec2 size;
        float alpha;
    };
    const Pose poses[] = {
        {0, {1.5f, 1.5f, 1}, false, false, {0, 0}, 1},
        {30, {2, 1.2f, 1}, true, false, {0, 0}, 0.7f},
        {90, {1, 1, 1}, false, true, {3, 2}, 1},
        {-135, {1.7f, 1.7f, 1}, true, true, {0, 0}, 0.5f},
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Pose& pose = poses[i % 4];
        const Vec3 at{-7.5f + 5 * float(i % 4), i < 4 ? 2.5f : -2.5f, 0};
        SpriteRenderer& s = add_sprite(e, names[i].c_str(), names[i].c_str(), at,
                                       {1, 1, 1, pose.alpha}, int(i), pose.size);
        s.flip_x = pose.flip_x;
        s.flip_y = pose.flip_y;
        s.transform().set_local_euler({0, 0, pose.turn_deg});
        s.transform().set_local_scale(pose.scale);
    }
    r.set_count_pixels(true);
    r.set_fill_saving(false);
    r.draw_frame(kWidth, kHeight);
    const RgbaImage plain = gl()->read_pixels();
    const double plain_px = r.last_frame_stats().shaded_px;
    r.set_fill_saving(true);
    r.draw_frame(kWidth, kHeight);
    const RgbaImage saving = gl()->read_pixels();
    const double saving_px = r.last_frame_stats().shaded_px;

    EXPECT_LT(saving_px, 0.97 * plain_px);
    ASSERT_EQ(plain.rgba.size(), saving.rgba.size());
    const Apart off = apart(plain.rgba, saving.rgba);
    EXPECT_TRUE(off.rounding()) << off.channels << " channels more than a step off, by up to "
                                << off.most << ", the first at pixel " << off.first / 4;
    r.release_gl();
}

}  // namespace
}  // namespace render_test
