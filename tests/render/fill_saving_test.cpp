// The fill savings change no pixel: every cake (and the ad tour) played by itself on the real
// scenes and pack, and at each of its moments (every 2 s of game time and each new scene, as
// --shots takes them) the frame drawn twice at 1280 x 720, with the savings and without. The
// two pictures agree within one step of each channel (but for a few channels where texture
// filtering rounds the other way); the savings must have saved something.
// A picture pair that differs is written to <build>/fill-saving-diff/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "autoplay/self_play.hpp"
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

constexpr std::size_t kRoundingChannels = 8;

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
            std::size_t off = 0, first = 0;
            int worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                const int d = std::abs(int(a[i]) - int(b[i]));
                if (d > 1 && off++ == 0) first = i;
                worst = std::max(worst, d);
            }
            // A quad whose corners moved (the picture's clear margins left out) samples its
            // texels at coordinates a rounding apart; where the art has a hard edge, the
            // filter's 8-bit weights may then round to the next step: a few channels two or
            // three steps off. Anything more is a picture that changed.
            if (off <= kRoundingChannels && worst <= 3) return;
            const int x = int(first / 4) % 1280, y = int(first / 4) / 1280;
            ADD_FAILURE() << now << " at " << e.time().time_s << " s: " << off
                          << " channels differ by more than one step, the first at x " << x
                          << ", y " << y << " from the top: " << int(a[first]) << " without the"
                          << " savings, " << int(b[first]) << " with them (" << file->string()
                          << ")";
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

}  // namespace
}  // namespace render_test
