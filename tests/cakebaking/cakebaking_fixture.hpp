#pragma once
// The ovens of the strawberry and the tree cake as a player meets them: the game's own scene
// files through the real loader and index, a scripted finger, the headless clock. The strawberry
// cutting scene its next button leads to is a stand-in (tests/cakebaking/fixtures), so these
// tests do not depend on its contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image.hpp"
#include "tests/support/scene_fixture.hpp"

namespace cakebaking_test {

using namespace engine;
using scene_test::expect_at;

// The game's scenes, with "strawberycakecutting" from the stand-ins.
class BakingScenes : public SceneProvider {
public:
    explicit BakingScenes(Engine& engine)
        : real_(engine),
          stand_ins_(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/cakebaking/fixtures") {
        EXPECT_TRUE(stand_ins_.problems().empty()) << stand_ins_.problems().front();
    }

    scene_test::GameScenes& real() { return real_; }

    std::optional<std::string> resolve(std::string_view name) const override {
        if (auto n = real_.resolve(name)) return n;
        return stand_ins_.resolve(name);
    }
    std::optional<std::string> name_at(int build_index) const override {
        return real_.name_at(build_index);
    }
    int build_index_of(std::string_view canonical) const override {
        return real_.build_index_of(canonical);
    }
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override {
        if (canonical == "strawberycakecutting") return stand_ins_.build(engine, scene, canonical);
        return real_.build(engine, scene, canonical);
    }

private:
    scene_test::GameScenes real_;
    SceneLoader stand_ins_;
};

// What one cake's oven does, as a player sees it (world units, seconds).
struct Cake {
    const char* name;
    const char* scene;
    int shape;  // as the selection writes it
    Vec3 start;
    double start_s;
    Vec3 inside;
    double inside_delay_s;
    double inside_s;
    float inside_scale;
    double bake_s;
    Vec3 exit;
    double exit_delay_s;
    double exit_s;
    // The close tap plays "dooropen" too.
    bool door_sound_at_close;
    // "itemrotatesound" starts at the contact (else once the tin is inside).
    bool rotate_sound_at_contact;
};

inline const Cake kStrawberry{.name = "strawberry",
                              .scene = "strawberybaking",
                              .shape = 2,
                              .start = {0, -2.87f, 0},
                              .start_s = 2,
                              .inside = {0.01f, 1.52f, 0},
                              .inside_delay_s = 0.1,
                              .inside_s = 0.5,
                              .inside_scale = 0.6f,
                              .bake_s = 3.5,
                              .exit = {1.43f, -2.69f, 0},
                              .exit_delay_s = 0.1,
                              .exit_s = 0.5,
                              .door_sound_at_close = false,
                              .rotate_sound_at_contact = true};
inline const Cake kTree{.name = "tree",
                        .scene = "treebaking",
                        .shape = 3,
                        .start = {0, -3.3f, 0},
                        .start_s = 2,
                        .inside = {-0.5f, 1.29f, 0},
                        .inside_delay_s = 0.1,
                        .inside_s = 0.5,
                        .inside_scale = 0.5f,
                        .bake_s = 3,
                        .exit = {2.2f, -3.69f, 0},
                        .exit_delay_s = 0.5,
                        .exit_s = 0.5,
                        .door_sound_at_close = true,
                        .rotate_sound_at_contact = false};

class CakeBakingTest : public scene_test::GameSceneTest {
public:
    static constexpr double kTwoFrames_s = 2 * kFrame_s;

    CakeBakingTest() {
        auto scenes = std::make_unique<BakingScenes>(e);
        scenes_ = &scenes->real();
        e.set_scene_provider(std::move(scenes));
    }

    // Opens the cake's oven scene as the cake's moulding would.
    void open_oven(const Cake& cake) {
        choose(cake.shape);
        open(cake.scene);
    }

    // ---- looking ----
    float alpha(std::string_view name) { return sprite(name).color.a; }
    bool active(std::string_view name) { return obj(name).active_in_hierarchy(); }
    bool standing(std::string_view name) { return !keyed::running(obj(name), TweenKind::Move); }
    bool carries_drag(std::string_view name) {
        Component* d = obj(name).get_component("jellymoulddrag");
        return d && d->is_active_and_enabled();
    }
    // A finger can pick the tin up and carry it.
    bool offered() { return carries_drag("mould") && collider_on("mould") && standing("mould"); }
    Image& bar() { return *obj("barfill").get_component<Image>(); }

    // ---- the finger ----
    void tap_at(Vec3 world) {
        EXPECT_TRUE(a.down(world.xy()));
        a.step();
        EXPECT_TRUE(a.up());
        a.step();
    }
    // Picks the tin up and carries it straight into the oven, then lifts the finger. Returns
    // whether the oven took it (its drag component went while the finger was down).
    bool carry_into_oven() {
        bool taken = false;
        drag_world(touch_point("mould"), touch_point("oven"), 20, [&] {
            taken = !carries_drag("mould");
            return taken;
        });
        return taken;
    }
    // The tin has arrived: the door is tapped open.
    void open_the_door() {
        ASSERT_TRUE(wait_until([&] { return collider_on("ovendoor"); }, 3));
        ASSERT_TRUE(a.tap("ovendoor"));
        ASSERT_TRUE(active("ovendooropen"));
    }
    // From the scene's start: the door opened, the tin carried in, and the door tapped shut once
    // the tin is inside. Returns the game time of the tap (the bake's start).
    std::optional<double> put_in_and_close() {
        open_the_door();
        if (HasFatalFailure()) return std::nullopt;
        if (!wait_until([&] { return offered(); }, 2) || !carry_into_oven()) {
            ADD_FAILURE() << "the oven did not take the tin";
            return std::nullopt;
        }
        if (!wait_until([&] { return collider_on("ovendooropen"); }, 2)) {
            ADD_FAILURE() << "the open door never took touches with the tin inside";
            return std::nullopt;
        }
        EXPECT_TRUE(a.tap("ovendooropen"));
        return now() - kFrame_s;  // the tap's down frame
    }
};

}  // namespace cakebaking_test
