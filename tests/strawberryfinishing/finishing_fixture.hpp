#pragma once
// Shared pieces of the strawberry cake's cutting and creaming tests: the real scenes through the
// game's loader and index, a finger that carries the knife or a bowl onto the cake, and a few
// looks at the scenes.
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/keyed.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"

namespace strawberryfinishing_test {

using namespace engine;
using scene_test::expect_at;

class FinishingTest : public scene_test::GameSceneTest {
public:
    // The strawberry cake, as the selection writes it.
    void SetUp() override { choose(2); }

    bool draggable(std::string_view name) { return obj(name).get_component<dollbowldrag>(); }
    bool moving(std::string_view name) { return keyed::running(obj(name), TweenKind::Move); }
    // Waits until the object has come to rest and can be picked up.
    bool wait_ready(std::string_view name, double max_s = 6) {
        return wait_until([&] { return draggable(name) && !moving(name); }, max_s);
    }
    Picture picture(std::string_view name) { return sprite(name).picture; }

    // Carries the object onto the cake. Returns the game time of the frame in which the cake took
    // it (its drag member went), or -1 when it did not.
    double carry_onto_cake(std::string_view name) {
        double taken = -1;
        drag_world(touch_point(name), touch_point("cakeonplate"), 30, [&] {
            if (!draggable(name)) taken = now();
            return taken >= 0;
        });
        return taken;
    }
};

}  // namespace strawberryfinishing_test
