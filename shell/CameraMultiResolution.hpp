#pragma once
// Fits the canvases to tall screens: on screens of a few known shapes the canvases scale with the
// screen height. Also sets whether the screen may sleep.
#include "platform/core/component.hpp"
#include "platform/ui/canvas_scaler.hpp"

class CameraMultiResolution : public engine::Component {
public:
    // The canvas scalers to adjust; either may be empty.
    engine::Ref<engine::CanvasScaler> canvas1, canvas2;
    // True in game scenes: the screen never sleeps; else the device's own setting.
    bool isGamePlay = false;

    void start() override;

    static void describe(engine::Schema<CameraMultiResolution>& s);
};
