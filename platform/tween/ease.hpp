#pragma once
// Ease curves: how a tween's progress (0..1 in time) becomes progress in value. Every curve maps
// 0 to 0 and 1 to 1 exactly; back, elastic and spring overshoot in between.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    // A damped spring: shoots past the end early, swings back a little and settles.
    Spring,
    Count
};

// The eased value of t; t is clamped to [0, 1] first.
float ease(Ease curve, float t);

// The curve's name as written above ("OutQuad"), for messages.
const char* ease_name(Ease curve);

}  // namespace engine
