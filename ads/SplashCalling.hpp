#pragma once
// Starts the house splash's slide show of its scene: once before its first frame it asks the
// scene's SplashAdsManager to show a splash. When the splash list is not there yet (the catalogue
// is still on its way, as on a slow network) it waits for it and asks then; a manager whose show
// is already going is left alone.
#include "platform/core/component.hpp"

class SplashCalling : public engine::Component {
public:
    void start() override;
    void update() override;

    static void describe(engine::Schema<SplashCalling>&) {}

private:
    // Asks, or finds that there is nothing to ask for; true when the waiting is over.
    bool ask();
};
