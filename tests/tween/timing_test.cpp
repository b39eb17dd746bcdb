// Both styles land exactly on their targets at their stated times, at 30 and 60 frames a second,
// with and without delays, and complete in that same frame.
#include "tests/tween/tween_fixture.hpp"

namespace tween_test {
namespace {

ENGINE_REGISTER(TweenProbe);

struct TimingCase {
    int fps;
    double delay_s;
    double time_s;
    int frames_before;  // frames stepped before the tween is made
};

void PrintTo(const TimingCase& k, std::ostream* os) {
    *os << k.fps << " fps, delay " << k.delay_s << " s, " << k.time_s << " s, made after "
        << k.frames_before << " frames";
}

class Landing : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(Landing, BothStylesLandExactlyAtTheirTimeAndCompleteInThatFrame) {
    const TimingCase k = GetParam();
    const Vec3 from{-1.25f, 0.5f, 2}, to{3.1f, -2.7f, 0.3f};
    GameObject& keyed_obj = make("keyed", from);
    GameObject& chained_obj = make("chained", from);
    auto& probe = keyed_obj.add_component<TweenProbe>();
    run(double(k.frames_before) / k.fps, k.fps);

    ASSERT_TRUE(keyed::move_to(keyed_obj, {.to = to,
                                           .time = k.time_s,
                                           .delay = k.delay_s,
                                           .ease = Ease::Linear,
                                           .on_complete = "arrived"}));
    int chained_done = 0;
    ASSERT_TRUE(
        chain(chained_obj).move(to, k.time_s).delay(k.delay_s).ease(Ease::Linear).on_complete([&] {
            ++chained_done;
        }));

    // The last frame before the start, and the first frame at or after the end.
    const long delay_frames = long(std::ceil(k.delay_s * k.fps - 1e-6)) - 1;
    const long total = long(std::ceil((k.delay_s + k.time_s) * k.fps - 1e-6));
    for (long f = 1; f <= total; ++f) {
        e.step(1.0 / k.fps);
        SCOPED_TRACE(testing::Message() << "frame " << f << " of " << total);
        if (f <= delay_frames) {
            EXPECT_EQ(keyed_obj.transform().position(), from);
            EXPECT_EQ(chained_obj.transform().position(), from);
        }
        if (f < total) {
            EXPECT_NE(keyed_obj.transform().position(), to);
            EXPECT_EQ(probe.calls, 0);
            EXPECT_EQ(chained_done, 0);
        }
        if (f == (delay_frames + total) / 2) {
            // Linear: on the straight line between the two, as far as the time says.
            float u = float((double(f) / k.fps - k.delay_s) / k.time_s);
            expect_near(keyed_obj.transform().position(), from + (to - from) * u);
            expect_near(chained_obj.transform().position(), from + (to - from) * u);
        }
    }
    EXPECT_EQ(keyed_obj.transform().position(), to);
    EXPECT_EQ(chained_obj.transform().position(), to);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(chained_done, 1);
    EXPECT_EQ(tweens().size(), 0u);
    run(0.5, k.fps);
    EXPECT_EQ(keyed_obj.transform().position(), to);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(chained_done, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, Landing,
                         ::testing::Values(TimingCase{30, 0, 1, 0}, TimingCase{60, 0, 1, 0},
                                           TimingCase{30, 0.5, 1, 0}, TimingCase{60, 0.5, 1, 0},
                                           TimingCase{60, 0.2, 0.5, 7}, TimingCase{30, 1, 2, 13},
                                           TimingCase{60, 0.77, 2, 0}, TimingCase{60, 0, 0.1, 3}));

TEST_F(TweenTest, AZeroDurationLandsWhenItsDelayRunsOut) {
    GameObject& o = make("o");
    keyed::move_to(o, {.to = {2, 3, 0}, .time = 0, .delay = 1});
    run(29.0 / 30, 30);
    EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
    run(1.0 / 30, 30);
    EXPECT_EQ(o.transform().position(), Vec3(2, 3, 0));
    // Without a delay it lands in the very next frame.
    chain(o).move_x(-4, 0);
    run(1.0 / 30, 30);
    EXPECT_EQ(o.transform().position(), Vec3(-4, 3, 0));
}

TEST_F(TweenTest, StartValuesAndSpeedAreTakenWhenTheTweenStarts) {
    // move_by adds to where the object is after the delay, not where it was when made.
    GameObject& b = make("b", {0, 0, 0});
    keyed::move_by(b, {.to = {1, 1, 0}, .time = 0.5, .delay = 0.5});
    chain(b).move_x(-3, 0.25).ease(Ease::Linear);
    run(1);
    EXPECT_EQ(b.transform().position(), Vec3(-2, 1, 0));

    GameObject& o = make("o", {1, 1, 0});
    auto& probe = o.add_component<TweenProbe>();
    // 10 units at 5 a second: 2 s, counted from the start after the 1-s delay; the object moves
    // meanwhile, and the distance is taken where it is when the tween starts.
    keyed::move_to(
        o, {.x = 11, .speed = 5, .delay = 1, .ease = Ease::Linear, .on_complete = "arrived"});
    run(0.5);
    o.transform().set_position({1, 4, 0});
    run(0.5 + 2 - 1.0 / 60);
    EXPECT_EQ(probe.calls, 0);
    run(1.0 / 60);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(o.transform().position(), Vec3(11, 4, 0));

    // Two full turns at 700 degrees a second, starting over forever.
    GameObject& wheel = make("wheel");
    keyed::rotate_by(wheel, {.z = 720, .speed = 700, .ease = Ease::Linear, .loop = Loop::Restart});
    e.step(720.0 / 700 / 2);
    EXPECT_NEAR(wheel.transform().local_euler().z, 360, 0.01f);
    e.step(720.0 / 700 / 4);
    EXPECT_NEAR(wheel.transform().local_euler().z, 540, 0.01f);
    e.step(720.0 / 700 / 2);  // past the end of the first round: starting over
    EXPECT_NEAR(wheel.transform().local_euler().z, 180, 0.01f);
    run(720.0 / 700 * 3);
    EXPECT_TRUE(keyed::running(wheel, keyed::Kind::Rotate));
}

}  // namespace
}  // namespace tween_test
