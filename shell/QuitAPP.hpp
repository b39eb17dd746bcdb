#pragma once
// The device's back key (Escape) closes the game, but only while the house-ad manager is there
// and no house interstitial is on screen (the manager closes its interstitial itself), and never
// while the parental gate is up (the back key closes the gate instead). Where the game cannot end
// itself (a page in a browser: AppControl::quit_available), the back key does nothing here.
#include "platform/core/component.hpp"

class QuitAPP : public engine::Component {
public:
    void update() override;
};
