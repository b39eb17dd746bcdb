#pragma once
// The scene "dollbaking" as a player meets it: the game's own scene file through the real loader
// and index, a scripted finger, the headless clock. The creaming scene the next button leads to is
// a stand-in (tests/dollbaking/fixtures), so these tests do not depend on its contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image.hpp"
#include "steps/baking/ovencloser.hpp"
#include "tests/support/scene_fixture.hpp"

namespace dollbaking_test {

using namespace engine;
using scene_test::expect_at;

// The game's scenes, with "dollcakecreaming" from the stand-ins.
class BakingScenes : public SceneProvider {
public:
    explicit BakingScenes(Engine& engine)
        : real_(engine),
          stand_ins_(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/dollbaking/fixtures") {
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
        if (canonical == "dollcakecreaming") return stand_ins_.build(engine, scene, canonical);
        return real_.build(engine, scene, canonical);
    }

private:
    scene_test::GameScenes real_;
    SceneLoader stand_ins_;
};

class DollBakingTest : public scene_test::GameSceneTest {
public:
    // Where the scene puts things (world units) and how long it takes (seconds).
    static constexpr Vec3 kFirstMouldWaits{0, -4.58f, 0};
    static constexpr Vec3 kLaterMouldsWait{-1.25f, -3.77f, 0};
    static constexpr Vec3 kInside{0.61f, -0.32f, 0};
    static constexpr Vec3 kOutPoint{2.2f, -4.58f, 0};
    static constexpr Vec3 kOffPoint{10, -4.58f, 0};
    static constexpr double kBake_s = 3.5;
    static constexpr double kTwoFrames_s = 2 * kFrame_s;

    DollBakingTest() {
        auto scenes = std::make_unique<BakingScenes>(e);
        scenes_ = &scenes->real();
        e.set_scene_provider(std::move(scenes));
    }

    void SetUp() override {
        choose(1);
        open("dollbaking");
    }

    // ---- looking ----
    static std::string mould(int k) { return "mould" + std::to_string(k); }
    static std::string baked(int k) {
        return k == 1 ? "mould1bakedpaste" : "moud" + std::to_string(k) + "bakedpaste";
    }
    // The object's picture is shown (opaque) / hidden (clear).
    float alpha(std::string_view name) { return sprite(name).color.a; }
    bool active(std::string_view name) { return obj(name).active_in_hierarchy(); }
    bool standing(std::string_view name) { return !keyed::running(obj(name), TweenKind::Move); }
    bool carries_drag(std::string_view name) {
        Component* d = obj(name).get_component("dollmoulddrag");
        return d && d->is_active_and_enabled();
    }
    // A finger can pick the mould up and carry it.
    bool offered(int k) {
        return carries_drag(mould(k)) && collider_on(mould(k)) && standing(mould(k));
    }
    Image& bar() { return *obj("barfill").get_component<Image>(); }
    Vec3 oven_centre() { return touch_point("oven"); }

    // ---- the finger ----
    // Down and up at a world point (whatever is there gets the tap).
    void tap_at(Vec3 world) {
        EXPECT_TRUE(a.down(world.xy()));
        a.step();
        EXPECT_TRUE(a.up());
        a.step();
    }
    // Picks the mould up and carries it straight into the oven, then lifts the finger. Returns
    // whether the oven took it (its drag component went while the finger was down).
    bool carry_into_oven(int k) {
        bool taken = false;
        drag_world(touch_point(mould(k)), oven_centre(), 20, [&] {
            taken = !carries_drag(mould(k));
            return taken;
        });
        return taken;
    }
    // The first mould has arrived: the door is tapped open.
    void open_the_door() {
        ASSERT_TRUE(wait_until([&] { return collider_on("ovendoor"); }, 3));
        ASSERT_TRUE(a.tap("ovendoor"));
        ASSERT_TRUE(active("ovendooropen"));
    }
    // Mould k is offered: into the oven, and the door tapped shut once it is inside. Returns the
    // game time of the tap (the bake's start).
    std::optional<double> put_in_and_close(int k) {
        if (!wait_until([&] { return offered(k); }, 8)) {
            ADD_FAILURE() << mould(k) << " was never offered";
            return std::nullopt;
        }
        if (!carry_into_oven(k)) {
            ADD_FAILURE() << "the oven did not take " << mould(k);
            return std::nullopt;
        }
        if (!wait_until([&] { return collider_on("ovendooropen"); }, 3)) {
            ADD_FAILURE() << "the open door never took touches with " << mould(k) << " inside";
            return std::nullopt;
        }
        EXPECT_TRUE(a.tap("ovendooropen"));
        return now() - kFrame_s;  // the tap's down frame
    }
    // Bakes moulds 1 to n from the scene's start, each to the end of its way out.
    void bake_first(int n) {
        open_the_door();
        for (int k = 1; k <= n && !HasFatalFailure(); ++k) {
            ASSERT_TRUE(put_in_and_close(k));
            ASSERT_TRUE(wait_until([&] { return ovencloser::moudlcounter == k + 1; }, 12));
        }
    }
};

}  // namespace dollbaking_test
