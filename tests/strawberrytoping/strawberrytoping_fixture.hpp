#pragma once
// Shared pieces of the "strawberytopping" tests: the real scene through the game's loader and
// index, a finger that drags the cream jars onto the cake and presses the sprinkle buttons where
// they are on the screen, and a few looks at the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "steps/finishing/strawberytopping.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/strawberybowldrag.hpp"

namespace strawberrytoping_test {

using namespace engine;
using scene_test::expect_at;

inline constexpr const char* kJars[] = {"jar1", "jar2", "jar3", "jar4"};
inline constexpr const char* kSprinkleButtons[] = {"sprinklebutton1", "sprinklebutton2",
                                                   "sprinklebutton3", "sprinklebutton4"};

class StrawberryTopingTest : public scene_test::GameSceneTest {
public:
    void SetUp() override {
        choose(2);
        open("strawberytopping");
    }

    strawberytopping& controller() {
        return *obj("strawberytopping").get_component<strawberytopping>();
    }
    bool pressable(const std::string& button) {
        return obj(button).get_component<Button>()->pressable();
    }
    bool interactable(const std::string& button) {
        return obj(button).get_component<Button>()->interactable;
    }
    // The copies of a template that are flying now (the template itself is inactive).
    std::vector<GameObject*> flying(const std::string& template_name) {
        std::vector<GameObject*> out;
        for (GameObject* o : e.objects())
            if (o && o->active_in_hierarchy() && o->name() == template_name) out.push_back(o);
        return out;
    }
    // The sprinkle places that show now (names), in the scene's order.
    std::vector<std::string> lit_sprinkles() {
        std::vector<std::string> out;
        for (const Ref<GameObject>& place : controller().cakesprinklesssobject)
            if (place && place->get_component<SpriteRenderer>()->color.a > 0)
                out.push_back(place->name());
        return out;
    }

    // Drags the jar onto the cake. Returns the game time at which the cake took it (its drag
    // member went), or -1 when it did not.
    double drag_jar_in(const std::string& jar) {
        double taken = -1;
        drag_world(touch_point(jar), touch_point("strawberycake"), 30, [&] {
            if (!obj(jar).get_component<strawberybowldrag>()) taken = now();
            return taken >= 0;
        });
        return taken;
    }
    // A whole jar pour: in, then until the jar can be picked up again.
    void pour_jar(const std::string& jar) {
        ASSERT_GT(drag_jar_in(jar), 0) << "the cake did not take " << jar;
        ASSERT_TRUE(wait_until([&] { return collider_on(jar); }, 5)) << jar << " is not back";
    }
    // A jar poured and the sprinkles panel opened.
    void open_sprinkles() {
        pour_jar("jar1");
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(a.press("selection2buton"));
        ASSERT_TRUE(obj("selection2").active_in_hierarchy());
    }
    // Presses a sprinkle button and waits until the pour is over (the next button shows).
    void pour_sprinkles(const std::string& button) {
        ASSERT_TRUE(a.press(button));
        ASSERT_TRUE(wait_until([&] { return pressable(button); }, 6)) << "the pour did not end";
    }
};

}  // namespace strawberrytoping_test
