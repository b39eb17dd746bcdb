#pragma once
// A screen-space overlay: everything under the Canvas object is laid out over the whole screen
// and drawn after the world, canvases in their sort order (lower first, so higher on top).
//
// The canvas drives its own Transform: its position is the middle of the screen in pixels and its
// scale is the canvas scale, so that one canvas unit is `scale_factor()` screen pixels and the
// world position of every element below is in screen pixels. Its rect is the screen in canvas
// units, with the pivot in the middle.
//
// NOTE: a Canvas below another enabled Canvas is an ordinary element of the outer one; its own
// sort order is not used.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {

class Canvas : public Component {
public:
    // Drawing order among canvases: higher is drawn later (on top) and hit first.
    int sort_order = 0;
    // Lays out over the whole screen, the strips kept for banners included (the ads' own canvases);
    // other canvases lay out over the game area.
    bool full_screen = false;

    // The screen rect this canvas lays out over, in pixels: x, y of its bottom-left corner and
    // size.
    struct Area {
        float x, y, width, height;
    };
    Area area_px() const;

    // Screen pixels per canvas unit: from the CanvasScaler of this object, else 1.
    float scale_factor() const;
    // The screen in canvas units.
    Vec2 size_units() const;
    // Whether this canvas draws its own tree (no enabled Canvas above it).
    bool is_root() const;
    // Places the canvas over the screen (its Transform) and returns its rect in its own space.
    UiRect place();

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<Canvas>& s);
};

}  // namespace engine
