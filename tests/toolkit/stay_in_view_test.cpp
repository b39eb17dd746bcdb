// Celebration bursts follow the camera, so a panned scene still sees them.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "toolkit/StayInView.hpp"

using namespace engine;

// Two pans show that the burst keeps its starting offset of (1, 0.5) from the camera on both axes,
// without drift between frames.
TEST(StayInView, KeepsItsPlaceRelativeToTheCameraAsTheCameraPans) {
    Engine e;
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>();
    GameObject& burst = e.create_object("last_2 (1)");
    burst.transform().set_position({1, 0.5, 0});
    burst.add_component<StayInView>();

    // The camera moves before any step, so the offset must already be known from when the
    // component was added.
    cam.transform().set_position({7, 0, -10});
    e.step(1.0 / 60);
    EXPECT_EQ(burst.transform().position(), (Vec3{8, 0.5, 0}));
    cam.transform().set_position({7, -2, -10});
    e.step(1.0 / 60);
    EXPECT_EQ(burst.transform().position(), (Vec3{8, -1.5, 0}));
}
