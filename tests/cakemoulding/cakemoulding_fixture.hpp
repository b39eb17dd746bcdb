#pragma once
// The strawberry- and tree-cake mouldings as a player meets them: the game's own scene files
// through the real loader and index, a scripted finger, the headless clock. The oven scenes the
// next buttons lead to are stand-ins (tests/cakemoulding/fixtures), so these tests check which
// scene was asked for, not what it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.hpp"

namespace cakemoulding_test {

using namespace engine;
using scene_test::expect_at;

// The game's scenes, with the two oven scenes from the stand-ins.
class MouldingScenes : public SceneProvider {
public:
    explicit MouldingScenes(Engine& engine)
        : real_(engine),
          stand_ins_(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/cakemoulding/fixtures") {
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
        if (canonical == "strawberybaking" || canonical == "treebaking")
            return stand_ins_.build(engine, scene, canonical);
        return real_.build(engine, scene, canonical);
    }

private:
    scene_test::GameScenes real_;
    SceneLoader stand_ins_;
};

class CakeMouldingTest : public scene_test::GameSceneTest {
public:
    // Where the pour puts the bowl and where the bowl goes afterwards (world units).
    static constexpr Vec3 kPouringPose{1.29f, 3.58f, 0};
    static constexpr Vec3 kBowlAway{10, 10, 0};
    static constexpr double kTwoFrames_s = 2 * kFrame_s;

    CakeMouldingTest() {
        auto scenes = std::make_unique<MouldingScenes>(e);
        scenes_ = &scenes->real();
        e.set_scene_provider(std::move(scenes));
    }

    // ---- looking ----
    // The bowl carries that drag component, switched on: a finger can pick it up.
    bool draggable(const char* drag) {
        Component* c = obj("bowl0").get_component(drag);
        return c && c->is_active_and_enabled();
    }
    // The object has no move waiting or running.
    bool standing(std::string_view name) { return !keyed::running(obj(name), TweenKind::Move); }
    float tilt_deg() { return obj("bowl0").transform().local_euler().z; }
    bool button_shown() { return obj("necxtbut").active_in_hierarchy(); }
    // Something of the pour has begun: the stream, or either batter on its way.
    bool pouring() {
        return emitting("partical") || local_scale("mouldinner").x != kMouldBatterStart ||
               local_scale("bowlinner").x != 1;
    }
    static constexpr float kMouldBatterStart = 0.15f;

    // ---- time: every frame checks the watches ----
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
    // finger goes on moving for a while (the bowl must keep its pouring pose), then lifts.
    // Returns the game time of the frame in which the mould took the bowl.
    std::optional<double> pour(const char* drag) {
        const Vec3 from = touch_point("bowl0");
        const Vec3 onto = touch_point("mould");
        EXPECT_TRUE(a.down(from.xy()));
        tick();
        std::optional<double> taken;
        for (int i = 1; i <= 20 && !taken; ++i) {
            EXPECT_TRUE(a.move((from + (onto - from) * (float(i) / 20)).xy()));
            tick();
            if (!draggable(drag)) taken = now();
        }
        const Vec3 elsewhere{-6, -4, 0};
        for (int i = 1; taken && i <= 12; ++i) {
            EXPECT_TRUE(a.move((onto + (elsewhere - onto) * (float(i) / 12)).xy()));
            tick();
            expect_at(pos("bowl0"), kPouringPose, "the bowl keeps its pouring pose");
        }
        EXPECT_TRUE(a.up());
        tick();
        return taken;
    }

private:
    std::vector<std::shared_ptr<Watch>> watches_;
};

}  // namespace cakemoulding_test
