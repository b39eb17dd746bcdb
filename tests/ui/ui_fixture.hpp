#pragma once
// Shared pieces of the UI tests: an engine with a 1280 × 720 screen, canvases and elements made
// in C++, a press-handler target that writes down what it hears, and a scripted finger through
// the real Input.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_quad.hpp"
#include "platform/ui/ui_system.hpp"

namespace ui_test {

using namespace engine;
using Lines = std::vector<std::string>;

// Everything the handlers heard, as "object.what".
inline Lines& heard() {
    static Lines lines;
    return lines;
}

// A press-handler target with operations of several argument kinds.
struct UiTestTarget : Component {
    void note(const std::string& what) { heard().push_back(game_object().name() + "." + what); }
    void ping() { note("ping"); }
    void take(int n) { note("take:" + std::to_string(n)); }
    void say(std::string s) { note("say:" + s); }
    void give(GameObject& o) { note("give:" + o.name()); }
    static void describe(Schema<UiTestTarget>& s) {
        s.method("ping", &UiTestTarget::ping);
        s.method("take", &UiTestTarget::take);
        s.method("say", &UiTestTarget::say);
        s.method("give", &UiTestTarget::give);
    }
};

// Keeps every quad of a drawing pass.
struct QuadList : UiQuadSink {
    std::vector<UiQuad> quads;
    void add(const UiQuad& q) override { quads.push_back(q); }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        e.screen() = Screen{1280, 720};
    }

    // A canvas with a scaler (reference 1280 × 720 unless told otherwise).
    GameObject& make_canvas(Vec2 reference = {1280, 720}, float match = 0, int sort_order = 0,
                            const std::string& name = "Canvas") {
        GameObject& o = e.create_object(name);
        o.add_component<Canvas>().sort_order = sort_order;
        auto& s = o.add_component<CanvasScaler>();
        s.reference_resolution = reference;
        s.match = match;
        return o;
    }
    // An element with a RectLayout under parent.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 anchor_min,
                        Vec2 anchor_max, Vec2 pivot, Vec2 anchored, Vec2 size) {
        GameObject& o = e.create_object(name, &parent.transform());
        auto& r = o.add_component<RectLayout>();
        r.anchor_min = anchor_min;
        r.anchor_max = anchor_max;
        r.pivot = pivot;
        r.anchored_position = anchored;
        r.size = size;
        return o;
    }
    // A centred element: anchors and pivot in the middle of the parent.
    GameObject& centred(const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
        return element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    }
    // A centred button with an image.
    Button& button(const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = centred(name, parent, at, size);
        o.add_component<Image>();
        return o.add_component<Button>();
    }

    Input& input() { return e.subsystem<Input>(); }
    UiSystem& ui() { return e.subsystem<UiSystem>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(1.0 / 60);
    }
    void down(Vec2 px) {
        input().pointer_down(px);
        frames(1);
    }
    void move(Vec2 px) {
        input().pointer_move(px);
        frames(1);
    }
    void up() {
        input().pointer_up();
        frames(1);
    }
    void tap(Vec2 px) {
        down(px);
        up();
    }
    std::vector<UiQuad> draw() {
        QuadList list;
        draw_ui(list);
        return list.quads;
    }
    Lines take() { return std::exchange(heard(), {}); }

    Engine e;
};

}  // namespace ui_test
