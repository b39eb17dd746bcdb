/*
 * Answers questions about an element's rect in its own units and in screen pixels. The layout
 * itself is done by UiLayout; screen_rect() builds on screen_corners(), which builds on rect().
 */
#include "platform/ui/rect_layout.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/ui/ui_layout.hpp"

namespace engine {

UiRect RectLayout::rect() {
    return UiLayout::rect_of(game_object());
}

void RectLayout::set_rect_size(Vec2 size_units) {
    const UiRect parent = UiLayout::parent_rect_of(game_object());
    const Vec2 box{parent.size.x * (anchor_max.x - anchor_min.x),
                   parent.size.y * (anchor_max.y - anchor_min.y)};
    // Under a parent 400 wide with anchors 0 to 1, asking for 300 stores -100; with equal anchors
    // the box is 0 and the request is stored unchanged.
    size = size_units - box;
}

std::array<Vec2, 4> RectLayout::screen_corners() {
    // The rect is laid out first, which brings the Transform up to date before the corners are
    // mapped.
    const UiRect r = rect();
    const GameObject& obj = game_object();
    return {UiLayout::to_screen(obj, r.min), UiLayout::to_screen(obj, {r.max().x, r.min.y}),
            UiLayout::to_screen(obj, r.max()), UiLayout::to_screen(obj, {r.min.x, r.max().y})};
}

UiRect RectLayout::screen_rect() {
    const auto c = screen_corners();
    Vec2 lo = c[0], hi = c[0];
    // A turned element can have any corner outermost, so all four are compared.
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

void RectLayout::describe(Schema<RectLayout>& s) {
    s.field("anchor_min", &RectLayout::anchor_min);
    s.field("anchor_max", &RectLayout::anchor_max);
    s.field("pivot", &RectLayout::pivot);
    s.field("anchored_position", &RectLayout::anchored_position);
    s.field("size", &RectLayout::size);
}

ENGINE_REGISTER(RectLayout);

}  // namespace engine
