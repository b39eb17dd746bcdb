#pragma once
// Scales a canvas with the screen: a layout made for `reference_resolution` keeps its look on
// other screens. The scale follows the width (match 0), the height (match 1) or a blend between
// them taken in log space, so that a screen twice as wide and half as high scales by 1 at 0.5.
// An expanding scaler instead keeps the whole reference rectangle on the screen (the smaller of
// the two ratios), as a camera with a min_width keeps its authored view: its canvas then scales
// exactly with the world on every shape, from 4:3 to 20:9.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// The canvas scale for a screen: 2^lerp(log2(w / ref.w), log2(h / ref.h), match), match clamped
// to 0..1. 1 when a size is not positive (nothing to scale against).
float canvas_scale(Vec2 screen_px, Vec2 reference_px, float match);

class CanvasScaler : public Component {
public:
    // The screen size the layout was made for, in pixels.
    Vec2 reference_resolution{800, 600};
    // 0 = scale with the screen width, 1 = with the height; between = a blend.
    float match = 0;
    // Keep the whole reference rectangle on the screen instead (match is not used then).
    bool expand = false;

    // The scale for the engine's screen now.
    float scale() const;

    static void describe(Schema<CanvasScaler>& s);

private:
    mutable bool warned_ = false;
};

}  // namespace engine
