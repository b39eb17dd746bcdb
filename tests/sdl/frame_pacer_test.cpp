// The frame cap and the game time each real-time frame steps.
#include "platform/backend/common/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace {

using engine::FramePacer;

// Frames that come exactly on time step one period each and never wait past their deadline.
TEST(FramePacer, StepsTheTimeThatPassedAndWaitsForTheNextDeadline) {
    FramePacer p;
    p.set_target_fps(50);                         // 20 ms
    EXPECT_DOUBLE_EQ(p.begin_frame(10.0), 0.02);  // the first frame steps one period
    EXPECT_NEAR(p.wait_s(10.005), 0.015, 1e-9);   // drawn in 5 ms: wait the other 15
    EXPECT_NEAR(p.begin_frame(10.020), 0.020, 1e-9);
    EXPECT_NEAR(p.wait_s(10.039), 0.001, 1e-9);
    // Woke 2 ms late: that frame steps 22 ms, and the next deadline stays on the 20 ms grid.
    EXPECT_NEAR(p.begin_frame(10.042), 0.022, 1e-9);
    EXPECT_NEAR(p.wait_s(10.045), 0.015, 1e-9);
    // A slow frame past its deadline: no wait.
    EXPECT_NEAR(p.begin_frame(10.060), 0.018, 1e-9);
    EXPECT_EQ(p.wait_s(10.090), 0.0);
}

// Over many frames with an imprecise sleep (always 1 ms over), the cap keeps the average rate.
TEST(FramePacer, KeepsTheAverageRateWithASleepThatOversleeps) {
    FramePacer p;
    p.set_target_fps(60);
    double now = 0, stepped = 0;
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        stepped += p.begin_frame(now);
        now += 0.004;  // drawing takes 4 ms
        double w = p.wait_s(now);
        if (w > 0) now += w + 0.001;
    }
    EXPECT_NEAR(now, frames / 60.0, 0.05);
    EXPECT_NEAR(stepped, now, 0.05);
}

// After a stall the game moves on by at most kMaxStep_s and the loop does not rush to catch up.
TEST(FramePacer, AStallStepsAtMostTheLimitAndDoesNotRush) {
    FramePacer p;
    p.set_target_fps(60);
    p.begin_frame(1.0);
    EXPECT_DOUBLE_EQ(p.begin_frame(4.0), FramePacer::kMaxStep_s);
    EXPECT_NEAR(p.wait_s(4.001), 1.0 / 60 - 0.001, 1e-9);
}

// Frames that came without waiting (a thousand in a tenth of a second) do not run the deadline
// ahead: the next frame that waits waits at most two periods (it had slept for all of them).
TEST(FramePacer, FramesThatCameEarlyDoNotPutTheNextDeadlineFarAhead) {
    FramePacer p;
    p.set_target_fps(25);
    for (int i = 0; i < 1000; ++i) p.begin_frame(i * 1e-4);
    EXPECT_LE(p.wait_s(0.1), 2.0 / 25);
    p.begin_frame(0.1);
    EXPECT_LE(p.wait_s(0.1), 2.0 / 25);
}

// The background: the time away is not stepped.
TEST(FramePacer, ResetForgetsTheTimeAway) {
    FramePacer p;
    p.set_target_fps(30);
    p.begin_frame(0);
    p.reset();
    EXPECT_EQ(p.wait_s(100), 0.0);
    EXPECT_DOUBLE_EQ(p.begin_frame(100), 1.0 / 30);
}

// Vsync paces alone when the display is no faster than the target; a faster one is capped.
TEST(FramePacer, VsyncReplacesTheWaitOnlyWhenTheDisplayIsNoFaster) {
    struct Row {
        double vsync_hz, target_fps;
        bool waits;
    };
    for (Row r : {Row{60, 60, false}, Row{59.94, 60, false}, Row{60, 30, true}, Row{144, 60, true},
                  Row{0, 60, true}}) {
        SCOPED_TRACE(testing::Message() << r.vsync_hz << " Hz, cap " << r.target_fps);
        FramePacer p;
        p.set_target_fps(r.target_fps);
        p.set_vsync_hz(r.vsync_hz);
        p.begin_frame(0);
        EXPECT_EQ(p.wait_s(0.001) > 0, r.waits);
        p.begin_frame(1.0 / 60);  // swaps that do wait for the display
        EXPECT_EQ(p.wait_s(1.0 / 60 + 0.001) > 0, r.waits);
    }
}

// Swaps that stop waiting (a hidden window on some systems) would spin the loop: the cap holds.
TEST(FramePacer, SwapsThatReturnAtOnceAreCappedDespiteVsync) {
    FramePacer p;
    p.set_target_fps(60);
    p.set_vsync_hz(60);
    p.begin_frame(0);
    p.begin_frame(0.001);
    EXPECT_NEAR(p.wait_s(0.002), 2.0 / 60 - 0.002, 1e-9);
}

// Rates out of range are clamped instead of dividing by zero or stopping the loop.
TEST(FramePacer, ClampsTheTarget) {
    FramePacer p;
    p.set_target_fps(0);
    EXPECT_DOUBLE_EQ(p.target_fps(), 1);
    p.set_target_fps(1e9);
    EXPECT_DOUBLE_EQ(p.target_fps(), 1000);
}

}  // namespace
