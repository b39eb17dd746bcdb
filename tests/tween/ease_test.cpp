// The ease curves: exact ends, known inner values, and the overshooting ones overshoot.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/ease.hpp"

using namespace engine;

// Checks the curves through ease(curve, t) in three ways: the ends of each curve by exact
// comparison, chosen inner points against worked values, and fine sampling for how far a curve
// leaves the range 0 to 1. The tests share no state and can run in any order.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Walks the enum by number up to Count, so a curve added before Count is covered without
    // touching this test.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        auto c = static_cast<Ease>(i);
        EXPECT_EQ(ease(c, 0.0f), 0.0f) << ease_name(c);
        EXPECT_EQ(ease(c, 1.0f), 1.0f) << ease_name(c);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(ease(c, -0.5f), 0.0f) << ease_name(c);
        EXPECT_EQ(ease(c, 1.5f), 1.0f) << ease_name(c);
    }
}

TEST(Ease, InnerValuesOfTheCurves) {
    struct Case {
        Ease c;
        float t, want;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::InExpo, 0.9f, 0.5f},         {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},      {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},   {Ease::InOutBack, 0.5f, 0.5f},
    };
    // The wanted values come from the formulas: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, InExpo at
    // 0.9 is 2^(10 * -0.1) = 0.5, and OutSine at 1/3 is the sine of 30 degrees.
    for (const Case& k : cases) EXPECT_NEAR(ease(k.c, k.t), k.want, 1e-5f) << ease_name(k.c);
}

TEST(Ease, BackElasticAndSpringGoPastTheEndAndTheInCurvesDipBelowTheStart) {
    // Samples 0.001 to 0.999 and leaves out the ends, which are tested above. The maximum starts
    // at 0, so the result is never negative.
    auto peak = [](Ease c) {
        float m = 0;
        for (int i = 1; i < 1000; ++i) m = std::max(m, ease(c, i / 1000.0f));
        return m;
    };
    // The minimum starts at 0 too, so a curve that never dips gives exactly 0.
    auto dip = [](Ease c) {
        float m = 0;
        for (int i = 1; i < 1000; ++i) m = std::min(m, ease(c, i / 1000.0f));
        return m;
    };
    EXPECT_GT(peak(Ease::OutBack), 1.05f);
    EXPECT_LT(peak(Ease::OutBack), 1.2f);
    EXPECT_GT(peak(Ease::OutElastic), 1.05f);
    EXPECT_GT(peak(Ease::Spring), 1.1f);
    EXPECT_LT(dip(Ease::InBack), -0.05f);
    // The plain curves stay inside.
    EXPECT_LE(peak(Ease::OutQuad), 1.0f);
    EXPECT_GE(dip(Ease::InCubic), 0.0f);
    EXPECT_LE(peak(Ease::OutBounce), 1.0f);
    // The spring has settled near the end.
    EXPECT_NEAR(ease(Ease::Spring, 0.9f), 1.0f, 0.01f);
}
