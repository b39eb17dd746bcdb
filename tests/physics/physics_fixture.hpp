#pragma once
// Shared pieces of the physics and input tests: an engine with a main camera, boxes, and a
// component that writes down every contact and touch it hears.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_world.hpp"

namespace physics_test {

using namespace engine;

// Every event heard by a Recorder, as "object.event:other".
inline std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes down contacts and touches; optionally destroys the other side on enter.
struct Recorder : Component {
    bool destroy_other_on_enter = false;

    void note(const std::string& what) { heard().push_back(game_object().name() + "." + what); }
    void on_trigger_enter(Collider& other) override {
        note("enter:" + other.game_object().name());
        if (destroy_other_on_enter) Engine::current().destroy(other.game_object());
    }
    void on_trigger_stay(Collider& other) override { note("stay:" + other.game_object().name()); }
    void on_trigger_exit(Collider& other) override { note("exit:" + other.game_object().name()); }
    void on_trigger_enter_2d(Collider2D& other) override {
        note("enter2d:" + other.game_object().name());
    }
    void on_touch_begin() override { note("begin"); }
    void on_touch_move() override { note("move"); }
    void on_touch_end() override { note("end"); }
};

// A FieldContext for setting registered fields from a test.
struct NoFile : FieldContext {
    GameObject* resolve_object(std::string_view) override { return nullptr; }
    void error(std::string message) override { ADD_FAILURE() << message; }
};

// Stands in for the renderer's sprite where the real one is not linked: only its "order" field.
struct OrderOnlySprite : Component {
    int order = 0;
    static void describe(Schema<OrderOnlySprite>& s) { s.field("order", &OrderOnlySprite::order); }
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        e.screen() = Screen{1280, 720};
        GameObject& cam = e.create_object("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().set_position({0, 0, -10});
        camera = &cam.add_component<Camera>();
    }

    // A box of the volume kind (size in world units) with a Recorder.
    GameObject& box(const std::string& name, Vec3 pos, bool trigger, Vec3 size = {1, 1, 1}) {
        GameObject& o = e.create_object(name);
        o.transform().set_position(pos);
        auto& c = o.add_component<BoxCollider>();
        c.size = size;
        c.is_trigger = trigger;
        o.add_component<Recorder>();
        return o;
    }
    // A box of the flat kind with a Recorder.
    GameObject& flat(const std::string& name, Vec3 pos, bool trigger, Vec2 size = {1, 1}) {
        GameObject& o = e.create_object(name);
        o.transform().set_position(pos);
        auto& c = o.add_component<BoxCollider2D>();
        c.size = size;
        c.is_trigger = trigger;
        o.add_component<Recorder>();
        return o;
    }
    // Sets the drawing order through the registered "SpriteRenderer" type, as physics reads it.
    static void set_order(GameObject& o, int order) {
        const TypeInfo* type = Registry::find("SpriteRenderer");
        if (!type) {
            Registry::add<OrderOnlySprite>("SpriteRenderer");
            type = Registry::find("SpriteRenderer");
        }
        Component* sprite = o.get_component("SpriteRenderer");
        if (!sprite) sprite = o.add_component(*type);
        NoFile ctx;
        ASSERT_TRUE(type->field("order")->read(*sprite, nlohmann::json(order), ctx));
    }
    // The screen point of a world point, through the main camera.
    Vec2 screen_of(Vec3 world) const { return camera->world_to_screen(world).xy(); }
    std::vector<std::string> take() { return std::exchange(heard(), {}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(1.0 / 60);
    }

    Engine e;
    Camera* camera = nullptr;
};

}  // namespace physics_test
