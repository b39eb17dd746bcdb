#pragma once
// The reduced aspect ratio of a screen, such as (16, 9) for 1920 × 1080.
#include "platform/core/math.hpp"

class AspectRatio {
public:
    // For m = 1, 2, ...: v = width / height * m (single precision); the first m at which v to two
    // decimals equals v to a whole number (halves to even both times) gives (v to two decimals,
    // m). A size that is not positive gives (1, 1), logged.
    static engine::Vec2 GetAspectRatio(int width, int height);
};
