#pragma once
// Keeps a celebration effect where the player is looking: its object stays at its authored
// place relative to the main camera (authored for a camera at x 0, y 0), so bursts of scenes
// whose camera pans (the shop's second shelf) still fill the view.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

class StayInView : public engine::Component {
public:
    void awake() override;
    void update() override;

    static void describe(engine::Schema<StayInView>&) {}

private:
    void follow();
    engine::Vec2 offset_{};  // from the camera, in world units
};
