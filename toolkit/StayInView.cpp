/*
 * Takes the object's x and y at awake as a fixed offset and adds the main camera's position on
 * every update.
 */
#include "toolkit/StayInView.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"

using namespace engine;

ENGINE_REGISTER(StayInView);

void StayInView::awake() {
    offset_ = transform().position().xy();
    follow();
}

void StayInView::update() { follow(); }

void StayInView::follow() {
    Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 at = transform().position();
    Vec2 cam = camera->transform().position().xy();
    // Authored at x 2, with the camera at x 3, it goes to x 5.
    Vec3 want{cam.x + offset_.x, cam.y + offset_.y, at.z};
    if (!(want == at)) transform().set_position(want);
}
