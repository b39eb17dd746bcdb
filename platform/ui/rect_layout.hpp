#pragma once
// Where a user-interface element sits inside its parent's rect: anchors, pivot, anchored position
// and size delta, in canvas units (screen pixels divided by the canvas scale).
//
// The usual semantics: the anchors are fractions of the parent's rect; the element's rect spans
// the anchor box grown by `size` (so with equal anchors `size` is the element's width and
// height, and with anchors 0..1 it is how much bigger than the parent the element is); the
// pivot (a fraction of the element's own rect) sits at the anchor box's point at `pivot`, moved
// by `anchored_position`.
//
// The layout drives the object's Transform: its local position is the pivot's place in the
// parent's space, so an element's world position is in screen pixels (the canvas maps its units
// to pixels). Moving the Transform (a tween, set_parent keeping the world place) moves the
// anchored position by the same amount; the local scale and z rotation turn and scale the
// element about its pivot. A `position` given in scene data adds to the anchored position.
//
// Layout is worked out on demand from the current values (reading a rect walks up to the
// canvas), so every change shows at once; the Transform is written only when its place changes.
// NOTE: after a write to these fields the Transform follows at the next layout (a rect query, a
// hit test, drawing): read rect() or screen_rect() rather than the Transform to see it at once.
#include <array>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// An axis-aligned rectangle: lower-left corner and size.
struct UiRect {
    Vec2 min{};
    Vec2 size{};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    // Inside or on the edge; an empty or negative rect contains nothing.
    bool contains(Vec2 p) const {
        return size.x > 0 && size.y > 0 && p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x &&
               p.y <= min.y + size.y;
    }
    bool empty() const { return !(size.x > 0 && size.y > 0); }
    bool operator==(const UiRect&) const = default;
};

// The overlap of two rects (empty when they do not meet).
UiRect intersect(const UiRect& a, const UiRect& b);

class RectLayout : public Component {
public:
    // Anchor box corners, fractions of the parent's rect (0,0 lower-left, 1,1 upper-right).
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    // The element's own point that the anchored position places, a fraction of its rect.
    Vec2 pivot{0.5f, 0.5f};
    // From the anchor box's pivot point to the element's pivot, canvas units.
    Vec2 anchored_position{};
    // Size delta: the rect's size minus the anchor box's size, canvas units.
    Vec2 size{100, 100};

    // The rect in the element's own space (canvas units, origin at the pivot), laid out now.
    UiRect rect();
    // Width and height in canvas units.
    Vec2 rect_size() { return rect().size; }
    // Sets `size` so that the rect gets this width and height under the current anchors.
    void set_rect_size(Vec2 size_units);
    // The rect's corners on the screen in pixels: lower-left, lower-right, upper-right, upper-left.
    std::array<Vec2, 4> screen_corners();
    // The axis-aligned bounds of those corners.
    UiRect screen_rect();

    static void describe(Schema<RectLayout>& s);

private:
    friend struct UiLayout;
    // The local position this layout last gave the Transform (to tell moves made by others).
    Vec2 written_{};
    bool has_written_ = false;
};

}  // namespace engine
