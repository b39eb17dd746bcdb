#pragma once
// The orthographic camera: what part of the world the screen shows, and the conversions between
// screen pixels and world units that touches and drags need.
//
// The camera stands at its object's world position (z = -10 by convention) and looks down +z.
// The screen shows `size` world units above and below the camera's x/y and size * aspect to the
// left and right, aspect = screen width / height in pixels (Engine::screen()). Screen pixels have
// their origin at the bottom-left corner, y up. The view fills the screen's game area: when a
// banner keeps a strip, the view's height goes to the rest of the screen.
//
// A camera with a `min_width` never shows less than that width: on a screen narrower than
// min_width / (2 size) (a 4:3 tablet for a view made for 16:9) the view grows taller instead, so
// that everything authored inside that width stays whole, and more of the background shows above
// and below. On a wider screen (20:9) the height stays 2 size and more shows at the sides.
//
// NOTE: the camera's rotation is ignored; the game never turns its camera.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

class Engine;

class Camera : public Component {
public:
    // Half the height of the view, in world units.
    float size = 5;
    // What the screen is cleared to before drawing.
    Color background{0, 0, 0, 1};
    // Width over height of the view; 0 follows the screen. A fixed aspect on a screen of another
    // shape stretches the picture across, as screen-fitting components expect. It is the whole
    // screen's: when a banner keeps a strip the view gets wider by as much as its height lost, so
    // that an aspect matching the screen still draws circles round.
    float aspect = 0;
    // The narrowest view, in world units (0: none; the view is always 2 size high).
    float min_width = 0;

    // Half the height of the view on a target of that size: size, or more to keep min_width.
    float half_height(float width_px, float height_px) const;
    // Half the height of the view on the screen's game area.
    float half_height() const;

    // The aspect in use for a target of that size (aspect when set, else the target's own).
    float view_aspect(float width_px, float height_px) const;

    // A world point to (x px, y px, depth), depth = world z - camera z (positive in front).
    Vec3 world_to_screen(Vec3 world) const;
    // The inverse: (x px, y px, depth) to a world point at z = camera z + depth.
    Vec3 screen_to_world(Vec3 screen) const;

    // Half the width of the view, in world units (half_height() * aspect of the screen).
    float half_width() const;
    // World units per screen pixel, upwards (across too, unless a fixed aspect stretches the view).
    float world_per_pixel() const;

    // The first enabled camera on an object tagged "MainCamera", else the first enabled camera
    // (in creation order of their objects), of the current engine; nullptr when there is none.
    static Camera* main();
    static Camera* main(Engine& engine);
    // Every enabled camera on an active object, in creation order of their objects.
    static std::vector<Camera*> all(Engine& engine);

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<Camera>& s);

private:
    // The size used for conversions: never zero or negative, so nothing divides by zero.
    float safe_size() const;
};

}  // namespace engine
