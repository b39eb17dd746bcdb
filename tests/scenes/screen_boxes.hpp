#pragma once
// What the layout tests measure things on screen with: boxes in world units, the fingertip, and
// whether an object belongs to a canvas laid over the whole screen (the ads', the adult's
// question) rather than to the game's own.
#include <ostream>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/canvas.hpp"

namespace scenes_test {

// The least a touch target measures across, in world units.
inline constexpr float kFingertip = 1.4f;
// What float rounding may put a box past an edge, in world units.
inline constexpr float kSlack = 1e-3f;

struct Box {
    engine::Vec2 lo, hi;
    float width() const { return hi.x - lo.x; }
    float height() const { return hi.y - lo.y; }
    bool inside(const Box& o, float slack = kSlack) const {
        return lo.x >= o.lo.x - slack && lo.y >= o.lo.y - slack && hi.x <= o.hi.x + slack &&
               hi.y <= o.hi.y + slack;
    }
    bool overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.lo.x << ", " << b.lo.y << ")..(" << b.hi.x << ", " << b.hi.y << ")";
}

inline bool on_full_screen_canvas(const engine::GameObject& o) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* canvas = t->game_object().get_component<engine::Canvas>())
            return canvas->full_screen;
    return false;
}

}  // namespace scenes_test
