#pragma once
// Jelly making as a player meets it: the game's own scene file through the real loader and index,
// a scripted finger, the headless clock. The jelly selection that the stirring leads to is a
// stand-in (tests/jellymaking/fixtures), so these tests check which scene was asked for, not what
// it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "tests/support/scene_fixture.hpp"

namespace jellymaking_test {

using namespace engine;
using scene_test::expect_at;

// The game's scenes, with the jelly selection from the stand-in.
class MakingScenes : public SceneProvider {
public:
    explicit MakingScenes(Engine& engine)
        : real_(engine),
          stand_ins_(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/jellymaking/fixtures") {
        EXPECT_TRUE(stand_ins_.problems().empty()) << stand_ins_.problems().front();
    }

    scene_test::GameScenes& real() { return real_; }

    std::optional<std::string> resolve(std::string_view name) const override {
        return real_.resolve(name);
    }
    std::optional<std::string> name_at(int build_index) const override {
        return real_.name_at(build_index);
    }
    int build_index_of(std::string_view canonical) const override {
        return real_.build_index_of(canonical);
    }
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override {
        if (canonical == "jellyselection") return stand_ins_.build(engine, scene, canonical);
        return real_.build(engine, scene, canonical);
    }

private:
    scene_test::GameScenes real_;
    SceneLoader stand_ins_;
};

class JellyMakingTest : public scene_test::GameSceneTest {
public:
    // Where the jug and the spoon wait above the pot, and the spoon's rim line (world units).
    static constexpr Vec3 kWaiting{1.14f, 3.31f, 0};
    static constexpr float kRimY = 1.74f;
    static constexpr const char* kBottles[] = {"strawberry_color", "orange_color", "lime_color",
                                               "blueberry_color"};
    static constexpr const char* kLayers[] = {"layer_strawberry", "layer_orange", "layer_lime",
                                              "layer_blueberry"};

    JellyMakingTest() {
        auto scenes = std::make_unique<MakingScenes>(e);
        scenes_ = &scenes->real();
        e.set_scene_provider(std::move(scenes));
    }

    void SetUp() override {
        // What an earlier cake may have left in the process-wide record and flags.
        GameManager::Instance().selectedBowelFlavour = 0;
        open("jellycakemaking");
    }

    // ---- looking ----
    // The object carries that drag component, switched on, and its box is on.
    bool draggable(std::string_view name, const char* drag) {
        Component* c = obj(name).get_component(drag);
        return c && c->is_active_and_enabled() && collider_on(name);
    }
    bool fire_lit() { return sprite("fire1").color.a == 1 && animating("fire1"); }
    bool panel_shown() { return obj("coloringon").active_in_hierarchy(); }
    bool standing(std::string_view name) { return !keyed::running(obj(name), TweenKind::Move); }
    std::string picture(std::string_view name) { return sprite(name).picture.name(); }
    int flavour() { return GameManager::Instance().selectedBowelFlavour; }

    // ---- the steps, done as a child does them ----
    void pour_water() {
        ASSERT_TRUE(wait_until([&] { return draggable("water_pouring", "jugdrag"); }, 3));
        drag_world(touch_point("water_pouring"), touch_point("pot"));
        ASSERT_TRUE(wait_until([&] { return panel_shown(); }, 5)) << "the bottles never came";
    }
    // Drags the bottle onto the pot; true when the pot took it.
    bool drop_bottle(std::string_view bottle) {
        drag_world(touch_point(bottle), touch_point("pot"));
        return !obj(bottle).get_component("jellycolordrag");
    }
    void pour_flavour(std::string_view bottle) {
        ASSERT_TRUE(drop_bottle(bottle));
        ASSERT_TRUE(wait_until([&] { return collider_on("oven_switch_"); }, 8));
    }
    void light_stove() {
        ASSERT_TRUE(a.tap("oven_switch_"));
        ASSERT_TRUE(wait_until([&] { return draggable("spoon", "jugdrag"); }, 2));
    }
    // The finger down on the spoon; `moves` world points one a frame; `each` runs after every
    // frame of the hold and may end it by returning true; then the finger stays down.
    void spoon_down(std::initializer_list<Vec3> moves) {
        ASSERT_TRUE(a.down(touch_point("spoon").xy()));
        a.step();
        for (Vec3 p : moves) {
            ASSERT_TRUE(a.move(p.xy()));
            a.step();
        }
    }
    // Holds the finger about `at` for `seconds` (or until `stop`), moving it a little to and fro
    // each frame as a stirring child does.
    void hold(Vec3 at, double seconds, const std::function<bool()>& stop = {}) {
        const double end = now() + seconds;
        for (int i = 0; now() < end; ++i) {
            a.move({at.x + 0.02f * float(i % 40 < 20 ? i % 40 : 40 - i % 40), at.y});
            a.step();
            if (stop && stop()) return;
        }
    }
    // Where the finger holds the spoon in the pot, and above it.
    static constexpr Vec3 kInPot{0.3f, 0.9f, 0};
    static constexpr Vec3 kAbovePot{4, 3.4f, 0};
};

}  // namespace jellymaking_test
