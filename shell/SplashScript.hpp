#pragma once
// Splash timer by build index: opens the scene at build index Scenenumber 17 seconds after the
// splash scene starts.
#include "platform/core/component.hpp"

class SplashScript : public engine::Component {
public:
    // The build index of the scene to open.
    int Scenenumber = 0;

    void start() override;
    // The timed call: loads the scene at build index Scenenumber.
    void Splash_loadFun();

    static void describe(engine::Schema<SplashScript>& s) {
        s.field("Scenenumber", &SplashScript::Scenenumber);
        s.method("Splash_loadFun", &SplashScript::Splash_loadFun);
    }
};
