// The scripted player of the doll-cake creaming: whichever creaming tool stands ready is moved in
// a zig-zag over its drawing area (which sweeps the layer's check points); a creamed layer, and
// then the knife, waiting beside the cake is put on the cake; once the next button shows, it is
// pressed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// The tools with their nozzles and drawing areas, in the order the layers come.
struct Tool {
    const char* name;
    const char* nozzle;
    const char* area;
};
constexpr Tool kTools[] = {{"ToolParent", "nozzle1", "DrawArea1"},
                           {"ToolParent2", "nozzle2", "DrawArea2"},
                           {"ToolParent3", "nozzle3", "DrawArea3"}};
// What is put on the cake: the two creamed layers and the knife.
constexpr const char* kItems[] = {"cake1", "cake2", "kinife"};
// A point below the cake, outside its trigger area whether the cake has slid down or not: the
// way onto the cake starts there, so that a thing already over the cake enters it afresh.
constexpr Vec2 kBelowCake{1.3f, -4.4f};
// The part of the world a phone shows at the least.
constexpr float kViewHalfWidth = 6.5f;
constexpr float kViewHalfHeight = 5;
// Rows of the zig-zag, the farthest the nozzle goes in a frame, and how far in from the area's
// edges it stays (world units).
constexpr int kRows = 4;
constexpr float kStep = 0.1f;
constexpr float kMargin = 0.08f;
// Game seconds after which the player gives up (the whole scene takes about forty).
constexpr double kGiveUp_s = 300;

bool in_view(const engine::GameObject& o) {
    const Vec3 at = o.transform().position();
    return std::fabs(at.x) < kViewHalfWidth && std::fabs(at.y) < kViewHalfHeight;
}

bool still(const engine::GameObject& o) {
    return !engine::keyed::running(o, engine::TweenKind::Move);
}

// The tool stands at rest (its parent's origin) with its drag component, and its piping bag
// shows with the nozzle that counts the layer: it can cream now. (A tool brought to rest before
// its layer's turn has no bag yet.)
bool tool_ready(const Player& p, const Tool& t) {
    const engine::GameObject* o = p.find(t.name);
    if (!o || !p.has_component(t.name, "DragDrop2D") || !still(*o)) return false;
    if (!p.has_component(t.nozzle, "CompleteCheck")) return false;
    const Vec3 at = o->transform().local_position();
    return std::fabs(at.x) < 1e-3f && std::fabs(at.y) < 1e-3f;
}

// The finger's way for the tool to sweep its area: rows from the bottom up, left to right and
// back, in steps a frame apart. The finger keeps the distance to the tool it had at the touch.
std::vector<Vec2> zig_zag(const Player& p, const Tool& t) {
    const engine::GameObject* tool = p.find(t.name);
    const engine::GameObject* area = p.find(t.area);
    std::optional<Vec2> grab = p.touch_point(t.name);
    if (!tool || !area || !grab) return {};
    const engine::Transform* bl = area->transform().find("BL");
    const engine::Transform* tr = area->transform().find("TR");
    if (!bl || !tr) return {};
    const Vec2 lo = bl->local_position().xy() + Vec2{kMargin, kMargin};
    const Vec2 hi = tr->local_position().xy() - Vec2{kMargin, kMargin};
    const Vec2 grip = *grab - tool->transform().local_position().xy();
    std::vector<Vec2> corners;
    for (int r = 0; r < kRows; ++r) {
        const float y = lo.y + (hi.y - lo.y) * float(r) / float(kRows - 1);
        corners.push_back({r % 2 ? hi.x : lo.x, y});
        corners.push_back({r % 2 ? lo.x : hi.x, y});
    }
    std::vector<Vec2> out;
    Vec2 at = tool->transform().local_position().xy();
    for (Vec2 c : corners) {
        const float d = (c - at).length();
        const int n = std::max(1, int(std::ceil(d / kStep)));
        for (int i = 1; i <= n; ++i) out.push_back(at + (c - at) * (float(i) / float(n)) + grip);
        at = c;
    }
    return out;
}

Routine play_doll_creaming(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        bool moved = false;
        for (const Tool& t : kTools) {
            if (!tool_ready(p, t)) continue;
            co_await p.drag_path(t.name, zig_zag(p, t), 1.0 / 60);
            // The layer is creamed (the tool is taken away), or the tool is back at rest.
            co_await p.until([&] { return !p.has_component(t.name, "DragDrop2D"); }, 0.5);
            moved = true;
            break;
        }
        if (moved) continue;
        for (const char* item : kItems) {
            const engine::GameObject* o = p.find(item);
            if (!o || !p.has_component(item, "dollbowldrag") || !still(*o) || !in_view(*o))
                continue;
            std::optional<Vec2> cake = p.touch_point("finalcake");
            std::optional<Vec2> from = p.touch_point(item);
            if (!cake || !from) continue;
            std::vector<Vec2> way;
            for (int i = 1; i <= 12; ++i) way.push_back(*from + (kBelowCake - *from) * (i / 12.0f));
            for (int i = 1; i <= 18; ++i)
                way.push_back(kBelowCake + (*cake - kBelowCake) * (i / 18.0f));
            co_await p.drag_path(item, std::move(way), 1.0 / 30);
            co_await p.until([&] { return !p.has_component(item, "dollbowldrag"); }, 1);
            moved = true;
            break;
        }
        if (!moved) co_await p.pause(0.1);
    }
}

}  // namespace

AUTOPLAY_SCENE("dollcakecreaming", play_doll_creaming);

}  // namespace autoplay
