#pragma once
// Small components of the automation fixture scenes, and the way tests open those scenes.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"

namespace engine::testing {

// Follows the finger and keeps the point where it was grabbed, as the game's drag members do.
struct TestDraggable : Component {
    int touches = 0;
    int releases = 0;
    bool held = false;
    Vec3 grab_offset{};

    void on_touch_begin() override;
    void on_touch_move() override;
    void on_touch_end() override;
    static void describe(Schema<TestDraggable>& s);
};

// A drop target: counts what comes into its trigger and remembers the last visitor. Its
// operations change a process-wide total registered as the global "AutomationTest.total".
struct TestDropTarget : Component {
    int hits = 0;
    std::string last_visitor;
    std::string label;
    static int total;

    void on_trigger_enter(Collider& other) override;
    void add(int n) { total += n; }
    void reset() { hits = 0; }
    void set_label(std::string s) { label = std::move(s); }
    void take(GameObject& o) { last_visitor = o.name(); }
    static void describe(Schema<TestDropTarget>& s);
};

// Jumps to a random place when touched, so that a run depends on the seed and on every touch.
struct TestJumper : Component {
    int jumps = 0;
    void on_touch_begin() override;
    static void describe(Schema<TestJumper>& s);
};

// Asks the app to quit, as the game's exit button does.
struct TestExit : Component {
    void leave();
    static void describe(Schema<TestExit>& s) { s.method("leave", &TestExit::leave); }
};

// tests/automation/fixtures: holds scenes/index.json and the fixture scenes.
std::filesystem::path fixture_root();
// The real scene loader over the fixtures, for an engine.
std::unique_ptr<SceneLoader> fixture_scenes();

}  // namespace engine::testing
