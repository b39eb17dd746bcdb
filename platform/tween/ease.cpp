/*
 * Maps a tween's progress from 0 to 1 onto an eased fraction, and gives each curve a printable
 * name. ease() settles both ends first, then picks the formula; the power and bounce families
 * share the small helpers above it. In, out and in-out forms are mirrors of one another: out is
 * the in curve turned about the middle, and in-out joins two half-size copies at 0.5. Nothing here
 * keeps state.
 */
#include "platform/tween/ease.hpp"

#include <cmath>

#include "platform/core/math.hpp"

namespace engine {
namespace {

float pow_in(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float pow_out(float t, int n) {
    return 1.0f - pow_in(1.0f - t, n);
}
// Both halves meet at 0.5. With n = 2, t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875.
float pow_in_out(float t, int n) {
    if (t < 0.5f) return 0.5f * pow_in(2.0f * t, n);
    return 1.0f - 0.5f * pow_in(2.0f - 2.0f * t, n);
}

// k equals d squared, so the first arc reaches exactly 1 at t = 1/d. Each later arc is centred by
// its shift and lifted so that it touches 1 at both edges: the second spans 0.5/d either side of
// its centre, and 0.25 + 0.75 = 1. Changing one constant alone makes the curve jump.
float bounce_out(float t) {
    // Four falling arcs, each lower than the one before.
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;  // about 10% overshoot
// Each half of the in-out curve is scaled by 0.5, so it needs a larger constant: about 20%
// overshoot before scaling, 10% after.
constexpr float kBackInOut = kBack * 1.525f;

}  // namespace

// Progress outside 0 to 1 is clamped, and NaN gives 0 because the first test is negated. The
// result itself may leave that range: the back, elastic and spring curves go past the ends.
float ease(Ease curve, float t) {
    // The ends are exact whatever the curve's arithmetic does near them.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return pow_in(t, 2);
        case Ease::OutQuad:
            return pow_out(t, 2);
        case Ease::InOutQuad:
            return pow_in_out(t, 2);
        case Ease::InCubic:
            return pow_in(t, 3);
        case Ease::OutCubic:
            return pow_out(t, 3);
        case Ease::InOutCubic:
            return pow_in_out(t, 3);
        case Ease::InQuart:
            return pow_in(t, 4);
        case Ease::OutQuart:
            return pow_out(t, 4);
        case Ease::InOutQuart:
            return pow_in_out(t, 4);
        case Ease::InQuint:
            return pow_in(t, 5);
        case Ease::OutQuint:
            return pow_out(t, 5);
        case Ease::InOutQuint:
            return pow_in_out(t, 5);
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
        case Ease::InExpo:
            // Just above t = 0 this is about 2^-10, or 0.001, not 0; the early return supplies the
            // exact start. OutExpo has the same gap at its end.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc: {
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (1.0f - std::sqrt(1.0f - u * u));
            // The second half runs u back from 1 to 0, so t = 0.75 gives u = 0.5 and a result of
            // about 0.933.
            u = 2.0f - u;
            return 0.5f * (1.0f + std::sqrt(1.0f - u * u));
        }
        case Ease::InBack:
            // Below 0 until t reaches kBack / (kBack + 1), about 0.63.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            // Shifts the second half to run from -1 to 0, ending at 0.5 * 2 = 1.
            u -= 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - bounce_out(1.0f - t);
        case Ease::OutBounce:
            return bounce_out(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - bounce_out(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + bounce_out(2.0f * t - 1.0f));
        case Ease::InElastic: {
            constexpr float w = 2.0f * kPi / 0.3f;  // period 0.3 of the whole
            // The extra 0.075 is a quarter of the period: at t = 1 the sine is -1, and the leading
            // minus makes the value 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t - 1.075f) * w);
        }
        case Ease::OutElastic: {
            constexpr float w = 2.0f * kPi / 0.3f;
            return std::exp2(-10.0f * t) * std::sin((t - 0.075f) * w) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float w = 2.0f * kPi / 0.45f;
            float u = 2.0f * t - 1.0f;
            // Here the quarter period is 0.1125. At u = 0 the sine is -1 in both branches, so both
            // give 0.5 and the halves join.
            if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * std::sin((u - 0.1125f) * w);
            return 0.5f * std::exp2(-10.0f * u) * std::sin((u - 0.1125f) * w) + 1.0f;
        }
        case Ease::Spring: {
            // 1 - (1 - t)^3 cos(2.5πt): past the end by about a fifth at t ≈ 0.3, a small swing
            // back near t = 0.7, at rest by the end.
            float u = 1.0f - t;
            return 1.0f - u * u * u * std::cos(2.5f * kPi * t);
        }
        case Ease::Count:
            break;
    }
    // A value that is none of the curves, Count included, acts as Linear.
    return t;
}

const char* ease_name(Ease curve) {
    // Indexed by the enumerator's value, so the names must stand in the order of Ease. The
    // assertion below catches a missing or extra name, but not two swapped ones.
    static const char* const names[] = {
        "Linear",       "InQuad",   "OutQuad",   "InOutQuad",   "InCubic",   "OutCubic",
        "InOutCubic",   "InQuart",  "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",
        "InOutQuint",   "InSine",   "OutSine",   "InOutSine",   "InExpo",    "OutExpo",
        "InOutExpo",    "InCirc",   "OutCirc",   "InOutCirc",   "InBack",    "OutBack",
        "InOutBack",    "InBounce", "OutBounce", "InOutBounce", "InElastic", "OutElastic",
        "InOutElastic", "Spring"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<std::size_t>(Ease::Count));
    auto i = static_cast<std::size_t>(curve);
    return i < static_cast<std::size_t>(Ease::Count) ? names[i] : "?";
}

}  // namespace engine
