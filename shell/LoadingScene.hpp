#pragma once
// The loading scene: asks the advertising layer for an interstitial, fills its bar in five seconds
// whatever the frame rate, then opens the scene that the scene number names, exactly once.
#include "platform/core/component.hpp"
#include "platform/ui/image.hpp"

class LoadingScene : public engine::Component {
public:
    // Which scene to open once the bar is full (see shell::scene_for_number). Process-wide, never
    // cleared: loading "LoadingScene" again without setting it repeats the last destination.
    static int SceneNumber;

    // The bar; its fill fraction shows the progress.
    engine::Ref<engine::Image> LoadingBar;
    // Fill speed in bar fractions per second; 0.2 from the first frame on, whatever the scene says.
    float LoadingTime = 0.2f;
    // The next scene has been requested.
    bool barFilled = false;

    void start() override;
    void update() override;
    // Maps the scene number to a scene and loads it.
    void goToNextScene();

    static void describe(engine::Schema<LoadingScene>& s);

private:
    // Progress of the bar, kept here too so that a scene without a bar still moves on.
    // NOTE: summed in double, so that 300 frames of 1/60 s (or 150 of 1/30 s) make exactly 1.
    double progress_ = 0;
};
