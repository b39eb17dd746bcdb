#pragma once
// Shared pieces of the "jellycaketopping" tests: the real scene through the game's loader and
// index, opened with the mould and the flavour that the earlier jelly scenes leave in
// GameManager, a finger that presses the panels' buttons where they are on the screen, and a few
// looks at the scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/GameManager.hpp"
#include "steps/finishing/jellytopping.hpp"
#include "tests/support/scene_fixture.hpp"

namespace jellytoping_test {

using namespace engine;
using scene_test::expect_at;

inline constexpr const char* kScene = "jellycaketopping";
inline constexpr const char* kMoulds[] = {"round", "heart", "star"};
inline constexpr const char* kFlavours[] = {"strawberry", "orange", "lime", "blueberry"};
// The shape panel's buttons: the four flavours, then a striped and a two-layer jelly.
inline constexpr const char* kShapes[] = {"strawberry", "orange",  "lime",
                                          "blueberry",  "stripes", "duo"};

inline std::string jelly_picture(int mould, const char* shape) {
    return std::string("jellytoping/jelly-") + kMoulds[mould] + "-" + shape;
}
inline std::string cream_picture(int mould, int k) {
    return std::string("jellytoping/cream-") + kMoulds[mould] + "-" + std::to_string(k + 1);
}

class JellyTopingTest : public scene_test::GameSceneTest {
public:
    static constexpr int kPlaces = 14;

    void SetUp() override { open_with(0, 0); }

    // What the jelly selection and jelly making leave behind, then the scene.
    void open_with(int mould, int flavour) {
        load_with(mould, flavour);
        a.step();
    }
    // ... without a frame: what the first picture of the scene shows.
    void load_with(int mould, int flavour) {
        GameManager::Instance().selectedBowelmould = mould;
        GameManager::Instance().selectedBowelFlavour = flavour;
        load(kScene);
    }

    jellytopping& controller() { return *obj(kScene).get_component<jellytopping>(); }
    bool pressable(const std::string& button) {
        return obj(button).get_component<Button>()->pressable();
    }
    std::string image(const std::string& name) {
        return obj(name).get_component<Image>()->picture.name();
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

    // A shape on the jelly and the cream panel open.
    void to_the_creams(int shape = 0) {
        ASSERT_TRUE(a.tap("shapebutton" + std::to_string(shape + 1)));
        a.wait(1.1);
        ASSERT_TRUE(a.tap("selection2button"));
    }
    // ... a cream on it and the sprinkle panel open.
    void to_the_sprinkles() {
        to_the_creams();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(a.tap("creambutton1"));
        a.wait(1.1);
        ASSERT_TRUE(a.tap("selection3button"));
    }
    // Presses a bottle of sprinkles and waits until its copy has landed (the pour begins).
    void sprinkle(int bottle) {
        ASSERT_TRUE(a.tap("sprinklebutton" + std::to_string(bottle + 1)));
        ASSERT_TRUE(wait_until([&] { return emitting("rain" + std::to_string(bottle + 1)); }, 1.2));
    }
};

}  // namespace jellytoping_test
