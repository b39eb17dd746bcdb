#pragma once
// Shared pieces of the toolkit tests: a headless engine with a fixture scene loaded through the
// real scene loader, a finger through the Input subsystem and the main camera, and the sounds
// that are playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/tween_system.hpp"
#include "toolkit/spoon_flags.hpp"
#include "toolkit/step_counters.hpp"

namespace toolkit_test {

using namespace engine;

// Sets registered fields from a test, resolving "@name" to the object of that name.
struct ByName : FieldContext {
    GameObject* resolve_object(std::string_view path) override {
        return Engine::current().find_any(path);
    }
    void error(std::string message) override { ADD_FAILURE() << message; }
};

inline void set_field(Component& c, std::string_view field, const nlohmann::json& value) {
    const FieldInfo* f = c.type().field(field);
    ASSERT_NE(f, nullptr) << c.type().name << " has no field " << field;
    ByName ctx;
    EXPECT_TRUE(f->read(c, value, ctx)) << field;
}

inline void expect_near(Vec3 got, Vec3 want, const char* what) {
    constexpr float eps = 1e-4f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// Public throughout, so that the rows of a test's table (lambdas) can use the helpers.
class ToolkitFixture : public ::testing::Test {
public:
    void SetUp() override {
        e.screen() = Screen{1280, 720};
        toolkit::SpoonFlags::isspoonenter = false;
        toolkit::SpoonFlags::isSpooneDrag = false;
        toolkit::StepCounters::shop_itemcounter = 1;
        toolkit::StepCounters::mixing_counter = 1;
        // Every sound object of the fixtures plays this clip: long enough to be seen playing.
        AudioClip tick{.name = "tick", .channels = 1, .rate_hz = 8000};
        tick.samples.assign(8000 * 5, 0.0f);
        e.subsystem<AudioMixer>().bank().add_clip("tick", std::move(tick));
    }

    // Loads a file of tests/toolkit/fixtures through the real loader; it must load cleanly.
    void load(const char* file) {
        SceneLoaderOptions options;
        options.on_path = [this](std::string name, std::vector<Vec3> points) {
            e.subsystem<TweenSystem>().set_path(std::move(name), std::move(points));
        };
        SceneLoader loader(std::filesystem::path(CAKE_SOURCE_DIR) / "tests/toolkit/fixtures",
                           SceneIndex{}, std::move(options));
        ASSERT_TRUE(loader.load_file(e, e.active_scene(), file));
        for (const std::string& p : loader.problems()) ADD_FAILURE() << p;
    }

    GameObject& obj(std::string_view name) {
        GameObject* o = e.find_any(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    SpriteRenderer& sprite(std::string_view name) {
        return *obj(name).get_component<SpriteRenderer>();
    }
    BoxCollider& collider(std::string_view name) { return *obj(name).get_component<BoxCollider>(); }

    // ---- the finger, in world units through the main camera ----
    Vec2 screen_of(Vec3 world) { return Camera::main()->world_to_screen(world).xy(); }
    void down(Vec3 world) {
        e.subsystem<Input>().pointer_down(screen_of(world));
        frames(1);
    }
    void move(Vec3 world) {
        e.subsystem<Input>().pointer_move(screen_of(world));
        frames(1);
    }
    void up() {
        e.subsystem<Input>().pointer_up();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(1.0 / 60);
    }

    // ---- sounds ----
    // The names of the objects whose sound is playing.
    std::set<std::string> playing() {
        std::set<std::string> out;
        for (AudioSource* s : e.find_objects_of_type<AudioSource>(true))
            if (s->is_playing()) out.insert(s->game_object().name());
        return out;
    }
    void silence() {
        for (AudioSource* s : e.find_objects_of_type<AudioSource>(true)) s->stop();
    }

    Engine e;
};

}  // namespace toolkit_test
