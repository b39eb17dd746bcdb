#include "shell/AspectRatio.hpp"

#include <cmath>

#include "platform/core/log.hpp"

namespace {
// The loop ends by m = 200 for every real screen; this only guards against the impossible.
constexpr int kMostMultiples = 1000;

// Halves go to the even neighbour (the default rounding mode).
float round_even(float v) {
    return std::nearbyint(v);
}
float round2_even(float v) {
    return round_even(v * 100.0f) / 100.0f;
}
}  // namespace

engine::Vec2 AspectRatio::GetAspectRatio(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log::warn("GetAspectRatio: screen size ", width, " x ", height,
                          " is not positive; 1:1 is used");
        return {1, 1};
    }
    const float ratio = float(width) / float(height);
    float v = ratio;
    for (int m = 1; m <= kMostMultiples; ++m) {
        v = ratio * float(m);
        if (round2_even(v) == round_even(v)) return {round2_even(v), float(m)};
    }
    engine::log::warn("GetAspectRatio: no whole ratio for ", width, " x ", height);
    return {round2_even(v), float(kMostMultiples)};
}
