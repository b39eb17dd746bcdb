#pragma once
// Shared pieces of the "dolltoping" tests: the real scene through the game's loader and index,
// a finger that presses the picture buttons where they are on the screen and drags the cream
// bottle onto the doll, and a few looks at the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/GameManager.hpp"
#include "steps/finishing/DollToping.hpp"
#include "steps/finishing/dolltopingcollision.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"

namespace dolltoping_test {

using namespace engine;
using scene_test::expect_at;

class DollTopingTest : public scene_test::GameSceneTest {
public:
    void SetUp() override {
        choose(1);
        open("dolltoping");
    }

    DollToping& controller() { return *obj("dolltoping").get_component<DollToping>(); }
    // A finger could press the button now.
    bool pressable(const std::string& button) {
        return obj(button).get_component<Button>()->pressable();
    }
    // The selection button still shows its padlock.
    bool padlocked(const std::string& button) {
        Transform* padlock = obj(button).transform().find("locked");
        return padlock && padlock->game_object().active_in_hierarchy();
    }
    // Where on the world a finger on the button touches.
    Vec3 button_world(const std::string& button) {
        Vec2 px = obj(button).get_component<RectLayout>()->screen_rect().center();
        return Camera::main()->screen_to_world({px.x, px.y, 10});
    }
    // The copies of a template that are flying now (the template itself is inactive).
    std::vector<GameObject*> flying(const std::string& template_name) {
        std::vector<GameObject*> out;
        for (GameObject* o : e.objects())
            if (o && o->active_in_hierarchy() && o->name() == template_name) out.push_back(o);
        return out;
    }
    // The buttons that the pour switches off.
    std::vector<Button*> buttons_off() {
        std::vector<Button*> out;
        for (auto& b : obj("dropingdye").get_component<dolltopingcollision>()->buttonsoff)
            if (b) out.push_back(b.get());
        return out;
    }

    // Opens a panel by its selection button (unless it shows already) and presses a picture.
    void choose(const std::string& selection_button, const std::string& picture_button) {
        GameObject& picture = obj(picture_button);
        if (!picture.active_in_hierarchy()) {
            ASSERT_TRUE(a.tap(selection_button));
        }
        ASSERT_TRUE(a.tap(picture_button)) << picture_button;
    }
    using GameSceneTest::choose;

    // Drags the waiting bottle up the hand's way onto the doll. Returns the game time at which
    // the pouring area took it (its drag member went), or -1 when it did not.
    double drag_bottle_in() {
        double taken = -1;
        drag_world(touch_point("bottledrop"), {1.01f, 1.79f, 0}, 30, [&] {
            if (!obj("bottledrop").get_component<dollbowldrag>()) taken = now();
            return taken >= 0;
        });
        return taken;
    }
    // A whole pour: the bottle in, then until selection button 5 can be pressed and the bottle
    // has gone.
    void pour() {
        ASSERT_GT(drag_bottle_in(), 0) << "the pouring area did not take the bottle";
        ASSERT_TRUE(wait_until(
            [&] {
                return pressable("selection5button") && local_scale("bottledrop").x == 0 &&
                       local_scale("bowl clr-1").x == 0;
            },
            8));
    }
    // Bottom, dress and hair chosen and landed: the bottles are open.
    void choose_bottom_dress_hair() {
        for (auto [panel, picture] : {std::pair{"selection1button", "bottombutton1"},
                                      {"selection2button", "dressbutton1"},
                                      {"selection3button", "hairbutton1"}}) {
            choose(panel, picture);
            a.wait(1.1);
        }
    }
    // ... and a colour poured: the decorations are open.
    void dress_up_to_the_decorations(bool poured = true) {
        choose_bottom_dress_hair();
        if (!poured || ::testing::Test::HasFatalFailure()) return;
        choose("selection4button", "bottlebutton1");
        a.wait(1.1);
        pour();
    }
};

}  // namespace dolltoping_test
