#pragma once
// Splash timer: opens "Main MenuE" three seconds after the splash scene starts.
#include "platform/core/component.hpp"

class SplashBrenlo : public engine::Component {
public:
    void start() override;
    // The timed call: loads "Main MenuE".
    void LoadMain();

    static void describe(engine::Schema<SplashBrenlo>& s) {
        s.method("LoadMain", &SplashBrenlo::LoadMain);
    }
};
