// The render scale of a fill-bound display: down while frames come late for want of fill, up
// again when there is room, never swinging, never below its floor.
#include "platform/backend/common/render_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using engine::RenderScale;

constexpr double kPeriod = 1.0 / 60;

// A 60 Hz display whose GPU needs `fill_ms(t)` for a frame at the full resolution (less in
// proportion to the pixels drawn): each frame is shown at the first refresh after it is done.
struct Display {
    RenderScale scale;
    std::function<double(double)> fill_ms;  // by the time, in seconds
    double cpu_ms = 3;
    double now = 0;
    int frames = 0;
    std::vector<double> changes;  // when the scale changed
    double lowest = 1;

    // Plays until `until_s`; the frames shown from `from_s` on.
    int play(double until_s, double from_s = 0) {
        int shown = 0;
        while (now < until_s) {
            const double busy = std::max(cpu_ms, fill_ms(now) * scale.pixels()) / 1000.0;
            const double interval = std::ceil(busy / kPeriod - 1e-9) * kPeriod;
            now += interval;
            ++frames;
            if (now >= from_s) ++shown;
            if (scale.frame(now, interval, cpu_ms / 1000.0, kPeriod)) changes.push_back(now);
            lowest = std::min(lowest, scale.pixels());
        }
        return shown;
    }
};

// No two changes less than a second apart.
void expect_spaced(const std::vector<double>& changes) {
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], RenderScale::kGap_s - 1e-9) << "change " << i;
}

// A GPU that fills only half the screen's pixels a period (30 frames/s at the full
// resolution): the scale comes down to where the frames fit within a few seconds and stays
// there, trying a step up now and then ever more rarely.
TEST(RenderScale, ComesDownToWhatTheGpuFillsAndSettles) {
    Display d;
    d.scale.set_floor(0.3);
    d.fill_ms = [](double) { return 30.0; };
    d.play(8);
    EXPECT_LE(d.scale.pixels() * 30.0, 1000 * kPeriod);
    EXPECT_GE(d.scale.pixels(), 0.4);  // not lower than it needs (0.85^4 = 0.52 fits)
    const std::size_t settled = d.changes.size();
    EXPECT_LE(settled, 4u);
    // Three minutes on: the frames come at the full rate but for the few tries of a step up.
    const int shown = d.play(188, 8);
    EXPECT_GE(shown / 180.0, 59.0);
    EXPECT_LE(d.changes.size() - settled, 10u);
    expect_spaced(d.changes);
    // The tries get rarer: the last two steps up are more than 30 s apart.
    ASSERT_GE(d.changes.size(), settled + 4);
    EXPECT_GE(d.changes[d.changes.size() - 2] - d.changes[d.changes.size() - 4], 30.0);
}

// What never moves the scale: a GPU with room to spare, frames slow for the game's own work
// (fewer pixels would not help), stalls of a load or a hidden page, a fixed scale.
TEST(RenderScale, StaysWhereFewerPixelsWouldNotHelp) {
    {
        Display fast;
        fast.scale.set_floor(0.3);
        fast.fill_ms = [](double) { return 12.0; };
        fast.play(60);
        EXPECT_TRUE(fast.changes.empty());
    }
    {
        Display busy;  // 25 ms of the game's own work a frame
        busy.scale.set_floor(0.3);
        busy.cpu_ms = 25;
        busy.fill_ms = [](double) { return 5.0; };
        busy.play(30);
        EXPECT_TRUE(busy.changes.empty());
    }
    {
        Display stalls;  // a 300 ms load every 2 s, otherwise on time
        stalls.scale.set_floor(0.3);
        stalls.fill_ms = [](double t) { return std::fmod(t, 2.0) < 0.02 ? 300.0 : 10.0; };
        stalls.play(30);
        EXPECT_TRUE(stalls.changes.empty());
    }
    {
        Display fixed;
        fixed.scale.set_floor(0.3);
        fixed.scale.set_fixed(true);
        fixed.fill_ms = [](double) { return 40.0; };
        fixed.play(20);
        EXPECT_TRUE(fixed.changes.empty());
        EXPECT_EQ(fixed.scale.pixels(), 1.0);
    }
}

// A GPU far too slow for the screen goes down to the floor and no further; when the scenes get
// lighter it comes back up to the full resolution.
TEST(RenderScale, KeepsToItsFloorAndComesBackUp) {
    Display d;
    d.scale.set_floor(0.38);
    d.fill_ms = [](double t) { return t < 20 ? 100.0 : 10.0; };
    d.play(20);
    EXPECT_DOUBLE_EQ(d.lowest, 0.38);
    EXPECT_DOUBLE_EQ(d.scale.pixels(), 0.38);
    EXPECT_NEAR(d.scale.linear(), std::sqrt(0.38), 1e-12);
    d.play(60);
    EXPECT_EQ(d.scale.pixels(), 1.0);
    expect_spaced(d.changes);
    // A floor raised past the scale (a smaller screen) lifts it at once.
    d.fill_ms = [](double) { return 100.0; };
    d.play(70);
    EXPECT_LT(d.scale.pixels(), 0.7);
    d.scale.set_floor(0.7);
    EXPECT_GE(d.scale.pixels(), 0.7);
}

}  // namespace
