#pragma once
// A scroll view: the `content` object (a child of the scroll view, usually with a RectLayout)
// follows the finger along the allowed axes and, after the finger lifts, coasts on with the
// velocity it had, slowing down by `deceleration_rate` per second.
//
// The scroll view's own rect is the viewport: with `clip` on, the content is drawn and touched
// only inside it; with `movement` Clamped the finger and the coasting keep the content covering
// the viewport (or inside it, when the content is smaller).
//
// A touch that starts on the scroll view, or on anything inside it, becomes a drag once the finger
// has moved more than a few pixels; a button under the finger then loses the press. Components of
// the scroll view's object that also derive ScrollDragListener hear the drag's begin, every move
// and its end (a paged scroll view builds its flick, slow drag and snap on these).
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

class ScrollRect;

// Mixed into a component on the scroll view's object to hear its drags.
class ScrollDragListener {
public:
    virtual ~ScrollDragListener() = default;
    // The finger has moved far enough for a drag; the content has not moved yet.
    virtual void on_begin_drag(ScrollRect&) {}
    // The finger moved (also right after the begin); the content has followed.
    virtual void on_drag(ScrollRect&) {}
    // The finger lifted.
    virtual void on_end_drag(ScrollRect&) {}
};

enum class ScrollMovement : int {
    Unrestricted = 0,  // the content goes wherever it is pushed
    Clamped = 1,       // the content keeps covering the viewport
};

class ScrollRect : public Component {
public:
    // The object that moves.
    Ref<GameObject> content;
    bool horizontal = true;
    bool vertical = true;
    // Coasting after the finger lifts.
    bool inertia = true;
    // Fraction of the velocity left after one second of coasting.
    float deceleration_rate = 0.135f;
    ScrollMovement movement = ScrollMovement::Clamped;
    // Draw and touch the content only inside the scroll view's rect.
    bool clip = true;
    // The content's speed, canvas units per second (of its anchored position); settable.
    Vec2 velocity{};

    ScrollRect() = default;
    // A copy starts at rest, not dragging.
    ScrollRect(const ScrollRect& o);

    // A drag is going on.
    bool dragging() const { return dragging_; }
    // The content's anchored position (its RectLayout's, else its local position), canvas units.
    Vec2 content_position() const;
    void set_content_position(Vec2 p);
    void stop_movement() { velocity = {}; }

    // ---- driven by the UI system for the touch it gave this scroll view ----
    // The drag starts where the finger came down; listeners hear on_begin_drag.
    void begin_drag(Vec2 screen_px);
    // The content follows the finger; listeners hear on_drag.
    void drag(Vec2 screen_px);
    // The finger lifted; listeners hear on_end_drag.
    void end_drag();

    void update() override;
    void on_disable() override;

    static void describe(Schema<ScrollRect>& s);

private:
    template <class F>
    void tell_listeners(F&& f);
    // Content position moved to keep it covering the viewport (when clamped); axes that were
    // held back come back true in `hit`.
    Vec2 clamped(Vec2 p, bool hit[2]) const;
    bool to_content_space(Vec2 screen_px, Vec2& out) const;

    bool dragging_ = false;
    Vec2 pointer_start_{};
    Vec2 content_start_{};
    Vec2 previous_{};
    bool has_previous_ = false;
};

}  // namespace engine
