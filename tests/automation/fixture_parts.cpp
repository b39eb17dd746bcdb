/*
 * Gives the fixture scenes parts that react to touches, triggers and calls and leave counts behind
 * for tests to read. Dragging goes from the pointer's pixels through the main camera to a world
 * position, and from there to the object's transform. The describe functions publish fields and
 * methods by name, and the registrations at the bottom make the types and the shared total known
 * to the engine.
 */
#include "tests/automation/fixture_parts.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/globals.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/app_control.hpp"

namespace engine::testing {
namespace {
// Without a main camera the finger counts as being at the origin.
Vec3 finger_in_world() {
    Camera* cam = Camera::main();
    Vec2 px = Engine::current().subsystem<Input>().pointer_position();
    return cam ? cam->screen_to_world({px.x, px.y, 0}) : Vec3{};
}
}  // namespace

void TestDraggable::on_touch_begin() {
    ++touches;
    held = true;
    // An object at (1, 1) grabbed at (1.2, 0.9) keeps the offset (-0.2, 0.1), so a finger at (2,
    // 2) puts it at (1.8, 2.1). Depth is left out here and kept from the transform during the
    // move.
    grab_offset = transform().position() - finger_in_world();
    grab_offset.z = 0;
}

void TestDraggable::on_touch_move() {
    Vec3 p = finger_in_world() + grab_offset;
    p.z = transform().position().z;
    transform().set_position(p);
}

void TestDraggable::on_touch_end() {
    held = false;
    ++releases;
}

void TestDraggable::describe(Schema<TestDraggable>& s) {
    s.field("touches", &TestDraggable::touches)
        .field("releases", &TestDraggable::releases)
        .field("held", &TestDraggable::held);
}

// Shared by all drop targets and not cleared by reset, which zeroes only hits.
int TestDropTarget::total = 0;

void TestDropTarget::on_trigger_enter(Collider& other) {
    ++hits;
    last_visitor = other.game_object().name();
}

void TestDropTarget::describe(Schema<TestDropTarget>& s) {
    s.field("hits", &TestDropTarget::hits)
        .field("last_visitor", &TestDropTarget::last_visitor)
        .field("label", &TestDropTarget::label);
    s.method("add", &TestDropTarget::add)
        .method("reset", &TestDropTarget::reset)
        .method("set_label", &TestDropTarget::set_label)
        .method("take", &TestDropTarget::take);
}

void TestJumper::on_touch_begin() {
    ++jumps;
    Random& r = Engine::current().random();
    // Braces evaluate left to right, so x is drawn before y and the same seed gives the same
    // place.
    transform().set_position({r.range(-6.0f, 6.0f), r.range(-4.0f, 4.0f), 0});
}

void TestJumper::describe(Schema<TestJumper>& s) {
    s.field("jumps", &TestJumper::jumps);
}

void TestExit::leave() {
    Engine::current().subsystem<AppControl>().request_quit();
}

ENGINE_REGISTER(TestDraggable);
ENGINE_REGISTER(TestExit);
ENGINE_REGISTER(TestDropTarget);
ENGINE_REGISTER(TestJumper);

// The initialiser runs for its side effect. The lambda reads total when called, not at
// registration.
const bool registered_total [[maybe_unused]] = [] {
    globals::add("AutomationTest.total", [](nlohmann::json& j) { j = TestDropTarget::total; });
    return true;
}();

std::filesystem::path fixture_root() {
    return std::filesystem::path(CAKE_SOURCE_DIR) / "tests" / "automation" / "fixtures";
}

std::unique_ptr<SceneLoader> fixture_scenes() {
    return std::make_unique<SceneLoader>(fixture_root());
}

}  // namespace engine::testing
