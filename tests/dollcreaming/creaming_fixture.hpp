#pragma once
// Shared pieces of the "dollcakecreaming" tests: the real scene through the game's loader and
// index, and a finger that holds a creaming tool by its piping bag and puts the nozzle where it
// is wanted, the way a child's finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/box_collider_2d.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/finishing/CompleteCheck.hpp"
#include "steps/finishing/DragDrop2D.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"

namespace dollcreaming_test {

using namespace engine;
using scene_test::expect_at;

// A layer: its tool, the tool's nozzle (with the layer counter), and the check points' parent.
struct Layer {
    const char* tool;
    const char* nozzle;
    const char* checks;
};
inline constexpr Layer kLayers[] = {{"ToolParent", "nozzle1", "checks1"},
                                    {"ToolParent2", "nozzle2", "checks2"},
                                    {"ToolParent3", "nozzle3", "checks3"}};

class CreamingTest : public scene_test::GameSceneTest {
public:
    void SetUp() override {
        choose(1);
        open("dollcakecreaming");
    }

    // The tool stands at rest, with its drag component, ready to be picked up.
    bool tool_ready(const char* tool) {
        GameObject& t = obj(tool);
        return t.get_component<DragDrop2D>() && !keyed::running(t, TweenKind::Move) &&
               t.transform().local_position() == Vec3{0, 0, 0};
    }
    CompleteCheck& counter(const Layer& l) { return *obj(l.nozzle).get_component<CompleteCheck>(); }

    // Finger down on the tool's piping bag (a frame); from then on the nozzle keeps its distance
    // to the finger.
    void grab(const char* tool, const char* nozzle) {
        const Vec3 finger = touch_point(tool);
        ASSERT_TRUE(a.down(finger.xy()));
        a.step();
        grip_ = pos(nozzle) - finger;
    }
    // The finger moves (in one frame) so that the nozzle is at `at`.
    void nozzle_to(Vec3 at) {
        ASSERT_TRUE(a.move((at - grip_).xy()));
        a.step();
    }
    void let_go() {
        ASSERT_TRUE(a.up());
        a.step();
    }

    // The check points of a layer that can still count.
    std::vector<GameObject*> untouched(const char* checks) {
        std::vector<GameObject*> out;
        for (Transform* t : obj(checks).transform().children())
            if (t->game_object().get_component<BoxCollider2D>()->enabled())
                out.push_back(&t->game_object());
        return out;
    }
    // Creams the layer as a careful child would: the tool in hand, the nozzle onto one check
    // point after the other. The layer must be done exactly on the (N - 2)th.
    void cream(const Layer& l) {
        ASSERT_TRUE(wait_until([&] { return tool_ready(l.tool); }, 5)) << l.tool;
        grab(l.tool, l.nozzle);
        const int n = obj(l.checks).transform().child_count();
        std::vector<GameObject*> points = untouched(l.checks);
        ASSERT_EQ(int(points.size()), n) << "every check point of " << l.checks << " is new";
        for (int i = 0; i < n - 2; ++i) {
            EXPECT_TRUE(obj(l.tool).get_component<DragDrop2D>())
                << l.checks << ": done after only " << i << " of " << n << " check points";
            nozzle_to(points[std::size_t(i)]->transform().position());
        }
        EXPECT_FALSE(obj(l.tool).get_component<DragDrop2D>())
            << l.checks << " is not done after " << n - 2 << " of " << n << " check points";
        counter_done_at_ = now();
        EXPECT_TRUE(counter(l).isTaskCompleted);
        EXPECT_EQ(counter(l).triggeredObjs, 0);
        let_go();
    }

    // Drags the object (held at its collider) from where it is onto the middle of the cake.
    void put_on_cake(const char* name) {
        const Vec3 from = touch_point(name);
        const Vec3 cake = touch_point("finalcake");
        drag_world(from, cake, 20, [&] { return !obj(name).get_component<dollbowldrag>(); });
    }

    // The cream strokes drawn under a parent (the copies of the line template).
    std::vector<LineRenderer*> strokes(const char* parent) {
        std::vector<LineRenderer*> out;
        for (Transform* t : obj(parent).transform().children())
            if (auto* l = t->game_object().get_component<LineRenderer>()) out.push_back(l);
        return out;
    }
    int mask_of(const char* sprite_name) { return sprite(sprite_name).mask; }
    // The stroke went through these points, in this order, and no others.
    void expect_points(const LineRenderer& stroke, const std::vector<Vec3>& want) {
        ASSERT_EQ(stroke.point_count(), int(want.size()));
        for (std::size_t i = 0; i < want.size(); ++i)
            expect_at(stroke.points()[i], want[i], "point " + std::to_string(i), 1e-5f);
    }

    Vec3 grip_{};
    // When the last layer was done.
    double counter_done_at_ = 0;
};

}  // namespace dollcreaming_test
