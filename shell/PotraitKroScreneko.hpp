#pragma once
// Screen set-up each time its object becomes active: the consent panel (shown until the stored
// integer "Accepted" is set), screen sleep, 60 frames a second and the camera's aspect.
#include "platform/core/component.hpp"

class PotraitKroScreneko : public engine::Component {
public:
    // Whether this scene shows the consent panel.
    bool isConsent = false;
    // The consent panel, and what is shown instead once consent was given.
    engine::Ref<engine::GameObject> consentObj, consentNext;
    // True: the screen never sleeps; else the device's own setting.
    bool sleepTime_On = false;

    void on_enable() override;

    static void describe(engine::Schema<PotraitKroScreneko>& s);
};
