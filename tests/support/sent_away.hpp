#pragma once
// What "sent out of view" means on every screen shape: the object went towards its authored away
// point and on past it until none of it shows on the widest or tallest landscape screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "toolkit/away.hpp"

namespace sent_away {

// `o` stands on the line from `from` (the camera's centre, at 0, 0, by default) through
// `authored`, at or past that point, and none of its pictures (its own and its active
// children's; 3 units around one whose size is not known) reaches into the largest view.
inline void expect(const engine::GameObject& o, engine::Vec3 authored, engine::Vec3 from,
                   const std::string& what) {
    using engine::Vec2;
    SCOPED_TRACE(what);
    const engine::Vec3 p = o.transform().position();
    const Vec2 d = (authored - from).xy(), got = (p - from).xy();
    const float len2 = std::max(1e-6f, d.x * d.x + d.y * d.y);
    const float along = (got.x * d.x + got.y * d.y) / len2;
    EXPECT_GE(along, 1 - 1e-3f) << o.name() << " stopped short of " << authored.x << ", "
                                << authored.y << ", at " << p.x << ", " << p.y;
    EXPECT_NEAR((got.x * d.y - got.y * d.x) / std::sqrt(len2), 0, 0.02f)
        << o.name() << " left the line towards " << authored.x << ", " << authored.y << ": at "
        << p.x << ", " << p.y;
    const Vec2 half = toolkit::kLargestHalfView;
    // (The object itself may have been switched off on arrival: where it went still counts.)
    std::function<void(const engine::Transform&)> look = [&](const engine::Transform& t) {
        if (&t != &o.transform() && !t.game_object().active_self()) return;
        if (const auto* s = t.game_object().get_component<engine::SpriteRenderer>()) {
            Vec2 lo, hi;
            if (!s->world_bounds(lo, hi)) {
                lo = t.position().xy() - Vec2{3, 3};
                hi = t.position().xy() + Vec2{3, 3};
            }
            EXPECT_TRUE(lo.x >= half.x || hi.x <= -half.x || lo.y >= half.y || hi.y <= -half.y)
                << t.game_object().name() << " at (" << lo.x << ", " << lo.y << ")..(" << hi.x
                << ", " << hi.y << ") still shows on a wide or tall screen";
        }
        for (const engine::Transform* c : t.children()) look(*c);
    };
    look(o.transform());
}

}  // namespace sent_away
