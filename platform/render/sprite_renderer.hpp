#pragma once
// A picture drawn at its object: tinted, ordered, simple, stretched or tiled, and optionally shown
// only inside or only outside the sprite masks.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

// How a sprite meets the sprite masks.
enum class MaskInteraction : int {
    None = 0,            // masks do not matter
    VisibleInside = 1,   // drawn only where some mask is
    VisibleOutside = 2,  // drawn only where no mask is
};

class SpriteRenderer : public Component {
public:
    // The picture drawn; empty draws nothing.
    Picture picture;
    // Tint with alpha, straight (not premultiplied) 0..1.
    Color color = Color::white();
    // Drawing order: higher is drawn on top; then farther (larger z) first; then older first.
    int order = 0;
    // A MaskInteraction value (0, 1, 2).
    int mask = 0;
    // Repeats the picture over `size` from its bottom-left corner (one quad a tile; the last
    // row and column are clipped, not squeezed).
    bool tiled = false;
    // World units for tiled or stretched drawing; (0, 0) draws the picture at its own size.
    Vec2 size{0, 0};
    // Mirrors across the pivot's vertical (flip_x) or horizontal (flip_y) line.
    bool flip_x = false;
    bool flip_y = false;

    // Sets the picture by name ("shop/cart").
    void set_picture(std::string_view name) { picture = Picture::named(name); }
    // Sets the tint's alpha alone (fades).
    void set_alpha(float a) { color.a = a; }
    // Width and height of the drawn area in the sprite's own units, before the object's scale:
    // `size` when set, else the picture's world size; (0, 0) when the picture is unknown.
    Vec2 local_size() const;
    // The drawn area's bounds in the world (x/y), for picking and tests; false when the picture
    // is unknown.
    bool world_bounds(Vec2& min, Vec2& max) const;

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<SpriteRenderer>& s);

private:
    template <class T>
    friend class SlotList;
    RenderSlot slot_;
};

}  // namespace engine
