/*
 * Turns the engine's current screen size into one canvas scale, worked out afresh on each call.
 * The component picks which height counts, then either takes the smaller ratio itself or passes
 * the sizes to the free function, whose fallback of 1 also serves expand mode when a size is
 * unusable.
 */
#include "platform/ui/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/canvas.hpp"

namespace engine {

float canvas_scale(Vec2 screen_px, Vec2 reference_px, float match) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(screen_px.x > 0 && screen_px.y > 0 && reference_px.x > 0 && reference_px.y > 0)) return 1;
    const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    const float log_w = std::log2(screen_px.x / reference_px.x);
    const float log_h = std::log2(screen_px.y / reference_px.y);
    // For 1600 x 600 against 800 x 600 at match 0.5: lerp(1, 0, 0.5) = 0.5, so about 1.41.
    const float s = std::exp2(lerp(log_w, log_h, m));
    return std::isfinite(s) && s > 0 ? s : 1;
}

float CanvasScaler::scale() const {
    const Canvas* canvas = game_object().get_component<Canvas>();
    const Screen& screen = Engine::current().screen();
    const bool whole = screen.height_px <= 0 || (canvas && canvas->full_screen);
    const float height = float(whole ? screen.height_px : screen.game_height_px());
    // The mutable flag keeps this to one warning per component, however often the scale is read.
    if (!(reference_resolution.x > 0 && reference_resolution.y > 0) && !warned_) {
        warned_ = true;
        log::warn("CanvasScaler of '", json_io::object_path(&game_object()),
                  "': reference_resolution must be positive; the canvas is not scaled");
    }
    if (expand && reference_resolution.x > 0 && reference_resolution.y > 0 && screen.width_px > 0 &&
        height > 0)
        return std::min(float(screen.width_px) / reference_resolution.x,
                        height / reference_resolution.y);
    return canvas_scale({float(screen.width_px), height}, reference_resolution, match);
}

void CanvasScaler::describe(Schema<CanvasScaler>& s) {
    s.field("reference_resolution", &CanvasScaler::reference_resolution);
    s.field("match", &CanvasScaler::match).field("expand", &CanvasScaler::expand);
}

ENGINE_REGISTER(CanvasScaler);

}  // namespace engine
