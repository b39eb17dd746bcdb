#pragma once
// The scene "DollMoulding" as a player meets it: the game's own scene file through the real
// loader and index, a scripted finger, the headless clock. The oven scene the next button leads
// to is a stand-in (tests/dollmoulding/fixtures), so these tests do not depend on its contents.
//
// Every frame the fixture runs also counts the moulds in view, so any test can say that there was
// never more than one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.hpp"

namespace dollmoulding_test {

using namespace engine;
using scene_test::expect_at;

// The game's scenes, with "dollbaking" from the stand-ins.
class MouldingScenes : public SceneProvider {
public:
    explicit MouldingScenes(Engine& engine)
        : real_(engine),
          stand_ins_(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/dollmoulding/fixtures") {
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
        if (canonical == "dollbaking") return stand_ins_.build(engine, scene, canonical);
        return real_.build(engine, scene, canonical);
    }

private:
    scene_test::GameScenes real_;
    SceneLoader stand_ins_;
};

class DollMouldingTest : public scene_test::GameSceneTest {
public:
    // Where the scene puts things (world units).
    static constexpr Vec3 kBowlHome{0.33f, 0.58f, 0};
    static constexpr Vec3 kPouringPose{1.15f, 2.63f, 0};
    static constexpr Vec3 kFirstMouldAt{0.15f, -3.11f, 0};
    static constexpr Vec3 kAway{-10, -10, 0};
    static constexpr double kTwoFrames_s = 2 * kFrame_s;
    // The widest screen the game is made for (20:9), in world units around the camera.
    static constexpr float kViewHalfHeight = 5;
    static constexpr float kViewHalfWidth = 5.0f * 20 / 9;

    DollMouldingTest() {
        auto scenes = std::make_unique<MouldingScenes>(e);
        scenes_ = &scenes->real();
        e.set_scene_provider(std::move(scenes));
    }

    void SetUp() override {
        choose(1);
        open("DollMoulding");
    }

    // ---- looking ----
    // The bowl carries its drag component: a finger can pick it up.
    bool draggable() {
        Component* drag = obj("bowl0").get_component("dollbowldrag");
        return drag && drag->is_active_and_enabled();
    }
    // The object has no move waiting or running.
    bool standing(std::string_view name) { return !keyed::running(obj(name), TweenKind::Move); }
    float tilt_deg() { return obj("bowl0").transform().local_euler().z; }
    // Moulds whose box shows on the widest screen.
    int moulds_in_view() {
        int n = 0;
        for (const char* name : {"mould1", "mould2", "mould3", "mould4"}) {
            GameObject& m = obj(name);
            BoxCollider* box = m.get_component<BoxCollider>();
            const Vec3 c = m.transform().transform_point(box->center);
            const Vec3 s = m.transform().local_scale();
            const float hx = std::abs(box->size.x * s.x) / 2, hy = std::abs(box->size.y * s.y) / 2;
            if (std::abs(c.x) - hx < kViewHalfWidth && std::abs(c.y) - hy < kViewHalfHeight) ++n;
        }
        return n;
    }

    // ---- time: every frame here counts the moulds in view and checks the watches ----
    // The game time of the first frame in which `holds` was true (checked from its making on).
    struct Watch {
        std::function<bool()> holds;
        std::optional<double> at;
    };
    std::shared_ptr<const Watch> watch(std::function<bool()> holds) {
        watches_.push_back(std::make_shared<Watch>(Watch{std::move(holds), std::nullopt}));
        return watches_.back();
    }
    void tick() {
        a.step();
        most_in_view = std::max(most_in_view, moulds_in_view());
        for (auto& w : watches_)
            if (!w->at && w->holds()) w->at = now();
    }
    bool until(const std::function<bool()>& pred, double max_s = 30) {
        const double end = now() + max_s;
        while (!pred()) {
            if (now() > end) return false;
            tick();
        }
        return true;
    }
    void to(double t) {
        while (now() < t - 1e-9) tick();
    }

    // ---- the finger ----
    // Picks the bowl up and drags it straight onto the mould; after the mould has taken it the
    // finger goes on moving for a while (the bowl must stay in its pouring pose), then lifts.
    // Returns the game time of the frame in which the mould took the bowl.
    std::optional<double> pour_into(std::string_view mould) {
        const Vec3 from = touch_point("bowl0");
        const Vec3 to_mould = touch_point(mould);
        EXPECT_TRUE(a.down(from.xy()));
        tick();
        std::optional<double> taken;
        for (int i = 1; i <= 20 && !taken; ++i) {
            EXPECT_TRUE(a.move((from + (to_mould - from) * (float(i) / 20)).xy()));
            tick();
            if (!draggable()) taken = now();
        }
        const Vec3 elsewhere{-6, -4, 0};
        for (int i = 1; taken && i <= 12; ++i) {
            EXPECT_TRUE(a.move((to_mould + (elsewhere - to_mould) * (float(i) / 12)).xy()));
            tick();
            expect_at(pos("bowl0"), kPouringPose, "the bowl keeps its pouring pose");
        }
        EXPECT_TRUE(a.up());
        tick();
        return taken;
    }

    int most_in_view = 0;

private:
    std::vector<std::shared_ptr<Watch>> watches_;
};

}  // namespace dollmoulding_test
