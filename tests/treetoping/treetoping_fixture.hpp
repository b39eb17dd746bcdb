#pragma once
// Shared pieces of the "treetoping" tests: the real scene through the game's loader and index, a
// finger that drags the cream jars onto the tree and presses the panels' buttons where they are
// on the screen, and a few looks at the scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "steps/finishing/treecollision.hpp"
#include "steps/finishing/treetopingwork.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/treebowldrag.hpp"

namespace treetoping_test {

using namespace engine;
using scene_test::expect_at;

class TreeTopingTest : public scene_test::GameSceneTest {
public:
    static constexpr int kJars = 4;
    static constexpr int kPlaces = 14;

    void SetUp() override {
        choose(3);
        open("treetoping");
    }

    treetopingwork& controller() { return *obj("treetoping").get_component<treetopingwork>(); }
    treecollision& cake() { return *obj("treecake").get_component<treecollision>(); }
    static std::string jar(int i) { return "jar" + std::to_string(i + 1); }

    bool pressable(const std::string& button) {
        return obj(button).get_component<Button>()->pressable();
    }
    // Where on the world a finger on the button touches.
    Vec3 button_world(const std::string& button) {
        Vec2 px = obj(button).get_component<RectLayout>()->screen_rect().center();
        return Camera::main()->screen_to_world({px.x, px.y, 10});
    }
    // The copies of a template that are in the scene now (the template itself is inactive).
    std::vector<GameObject*> copies(const std::string& template_name) {
        std::vector<GameObject*> out;
        for (GameObject* o : e.objects())
            if (o && o->active_in_hierarchy() && o->name() == template_name) out.push_back(o);
        return out;
    }
    // The sprinkle places that show something now.
    std::set<GameObject*> lit_sprinkles() {
        std::set<GameObject*> out;
        for (int n = 1; n <= kPlaces; ++n) {
            GameObject& o = obj("sprinkle" + std::to_string(n));
            if (o.get_component<SpriteRenderer>()->color.a > 0) out.insert(&o);
        }
        return out;
    }

    // Drags the jar onto the tree. Returns the game time at which the cake took it (its drag
    // member went), or -1 when it did not.
    double drag_jar_in(int i) {
        double taken = -1;
        drag_world(touch_point(jar(i)), touch_point("treecake"), 30, [&] {
            if (!obj(jar(i)).get_component<treebowldrag>()) taken = now();
            return taken >= 0;
        });
        return taken;
    }
    // A whole pour: the jar in, then until every jar can be picked up again.
    void pour(int i) {
        ASSERT_GT(drag_jar_in(i), 0) << "the cake did not take " << jar(i);
        ASSERT_TRUE(wait_until(
            [&] {
                for (int j = 0; j < kJars; ++j)
                    if (!collider_on(jar(j)) || !obj(jar(j)).get_component<treebowldrag>())
                        return false;
                return true;
            },
            8));
    }
    // A jar poured and the shapes opened.
    void to_the_shapes() {
        pour(1);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(a.tap("jarsnext"));
    }
    // ... a shape on the tree and the sprinkles opened.
    void to_the_sprinkles() {
        to_the_shapes();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(a.tap("shapebutton2"));
        a.wait(1.1);
        ASSERT_TRUE(a.tap("shapesnext"));
    }
    // Presses a bottle of sprinkles and waits until its copy has landed (the pour begins).
    void sprinkle(int bottle) {
        ASSERT_TRUE(a.tap("sprinklebutton" + std::to_string(bottle + 1)));
        ASSERT_TRUE(wait_until([&] { return emitting("rain" + std::to_string(bottle + 1)); }, 1.2));
    }
};

}  // namespace treetoping_test
