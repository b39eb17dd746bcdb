#pragma once
// The layout pass shared by drawing, hit testing and rect queries: a canvas places itself over
// the screen, and each element below it lays out inside its parent's rect.
//
// Objects under a canvas without a RectLayout pass their parent's rect on, moved by their own
// local position (their scale and rotation still apply to what is drawn below them, but the rect
// they pass on ignores them).
#include "platform/core/game_object.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {

class Canvas;

struct UiLayout {
    // Lays out obj in its parent's rect (in the parent's own space) and returns obj's own rect.
    // Writes obj's Transform when its place changed.
    static UiRect place(GameObject& obj, const UiRect& parent_rect);
    // Lays out the chain from the canvas above obj down to obj, and returns obj's own rect.
    // An object under no canvas gets its RectLayout's size around its pivot (no parent rect).
    static UiRect rect_of(GameObject& obj);
    // The parent rect obj lays out in (its parent's own rect), laid out now.
    static UiRect parent_rect_of(GameObject& obj);
    // The canvas that draws obj: the topmost enabled Canvas at or above it, or nullptr.
    static Canvas* root_canvas_of(const GameObject& obj);
    // Screen pixels of a point of obj's own space (its Transform's world, as laid out last).
    static Vec2 to_screen(const GameObject& obj, Vec2 local);
    // The inverse, for a point on the screen; false when obj is squashed flat (scale 0).
    static bool from_screen(const GameObject& obj, Vec2 screen_px, Vec2& local);
};

}  // namespace engine
