/*
 * Works once, at start: it rounds the screen's width-to-height ratio to two decimals and, when
 * that is on a short list, makes both scalers follow the height. The keep-awake setting is then
 * applied whatever the ratio was.
 */
#include "shell/CameraMultiResolution.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/os.hpp"

void CameraMultiResolution::start() {
    const engine::os::ScreenInfo screen = engine::os::screen_info();
    if (screen.width_px > 0 && screen.height_px > 0) {
        // The ratio to two decimals, halves to the even neighbour.
        const double r =
            std::nearbyint(double(screen.width_px) / double(screen.height_px) * 100.0) / 100.0;
        engine::log::info("CameraMultiResolution: screen ratio ", r);
        // Exact comparison works because r is a whole number divided by 100, the same double as
        // the literal. 1200 x 1920 gives 62.5, rounded to the even 62, so 0.62 matches; 1080 x
        // 1920 gives 56.25, so 0.56 does not.
        if (r == 0.59 || r == 0.62 || r == 0.67 || r == 0.6 || r == 0.75) {
            if (engine::CanvasScaler* c = canvas1.get()) c->match = 1;
            if (engine::CanvasScaler* c = canvas2.get()) c->match = 1;
        }
    } else {
        engine::log::warn("CameraMultiResolution: the screen has no size; canvases left alone");
    }
    engine::os::set_keep_awake(isGamePlay);
}

void CameraMultiResolution::describe(engine::Schema<CameraMultiResolution>& s) {
    s.field("canvas1", &CameraMultiResolution::canvas1);
    s.field("canvas2", &CameraMultiResolution::canvas2);
    s.field("isGamePlay", &CameraMultiResolution::isGamePlay);
}

ENGINE_REGISTER(CameraMultiResolution);
