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
