#pragma once
// The game's own scenes as a player meets them: the real scene files through the real loader and
// the game's scene index (assets/scenes/index.json), pictures and sounds checked against the
// runtime pack when it has been built, a scripted finger through the automation door and the
// headless clock. Suites derive their fixture from GameSceneTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/self_play.hpp"
#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/backend/headless/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "platform/tween/tween_system.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "tests/support/sent_away.hpp"

namespace scene_test {

using namespace engine;
namespace fs = std::filesystem;

// Every scene of the game, from assets/scenes.
class GameScenes : public SceneProvider {
public:
    explicit GameScenes(Engine& engine) {
        const fs::path source(CAKE_SOURCE_DIR);
        SceneLoaderOptions options;
        // A scene's named paths are what keyed tweens follow.
        options.on_path = [&engine](std::string name, std::vector<Vec3> points) {
            engine.subsystem<TweenSystem>().set_path(std::move(name), std::move(points));
        };
        const fs::path pack_dir = fs::path(CAKE_BINARY_DIR) / "pack";
        if (fs::exists(pack_dir / "pictures.json") && pack_->open(pack_dir)) {
            std::shared_ptr<AssetPack> pack = pack_;
            options.picture_exists = [pack](std::string_view n) {
                return pack->picture(n) != nullptr;
            };
            options.sound_exists = [pack](std::string_view n) { return pack->sound(n) != nullptr; };
        }
        SceneIndex index;
        EXPECT_TRUE(index.load_file(source / "assets/scenes/index.json"));
        loader_ = std::make_unique<SceneLoader>(source / "assets", std::move(index), options);
    }

    std::optional<std::string> resolve(std::string_view name) const override {
        return loader_->resolve(name);
    }
    std::optional<std::string> name_at(int build_index) const override {
        return loader_->name_at(build_index);
    }
    int build_index_of(std::string_view canonical) const override {
        return loader_->build_index_of(canonical);
    }
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override {
        return loader_->build(engine, scene, canonical);
    }
    // Everything the loader found wrong, one line each.
    const std::vector<std::string>& problems() const { return loader_->problems(); }

private:
    std::shared_ptr<AssetPack> pack_ = std::make_shared<AssetPack>();
    std::unique_ptr<SceneLoader> loader_;
};

inline void expect_at(Vec3 got, Vec3 want, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

class GameSceneTest : public ::testing::Test {
public:
    static constexpr double kFrame_s = 1.0 / 60;

    // A scene runs on a 1280 x 720 screen unless the suite sets another (before it loads one):
    // a tablet is set_screen(1024, 768).
    explicit GameSceneTest(int width_px = 1280, int height_px = 720) {
        e.screen() = Screen{width_px, height_px};
        auto scenes = std::make_unique<GameScenes>(e);
        scenes_ = scenes.get();
        e.set_scene_provider(std::move(scenes));
        LoadingScene::SceneNumber = 0;
    }

    // The screen the scenes are drawn to from now on (the camera follows at the next frame).
    void set_screen(int width_px, int height_px) { e.screen() = Screen{width_px, height_px}; }

    // What the cake selection writes (1 doll, 2 strawberry, 3 tree; 0 none).
    static void choose(int shape) {
        GameManager& gm = GameManager::Instance();
        gm.selectedShape = shape;
        gm.dollbg = shape == 1;
        gm.strawberrybg = shape == 2;
        gm.treebg = shape == 3;
    }

    // Loads the scene and runs its first frame; it must load cleanly.
    void open(const char* scene) {
        load(scene);
        a.step();
    }
    // Loads the scene now, without a frame (its objects start with the next one).
    void load(const char* scene) {
        ASSERT_TRUE(a.load(scene)) << scene;
        for (const std::string& p : scenes_->problems()) ADD_FAILURE() << p;
        give_sounds_silence();
    }
    // Every sound of the scene gets a second of silence, so that playing is observable without
    // the built pack.
    void give_sounds_silence() {
        AudioClip quiet{.name = "quiet", .channels = 1, .rate_hz = 8000};
        quiet.samples.assign(8000, 0.0f);
        for (AudioSource* s : e.find_objects_of_type<AudioSource>(true))
            if (s->clip) e.subsystem<AudioMixer>().bank().add_clip(s->clip.name(), quiet);
    }
    // The current scene's name.
    std::string scene() const { return a.scene(); }

    // ---- looking ----
    // The object of that name (active or not); a missing one fails the test at once.
    GameObject& obj(std::string_view name) {
        GameObject* o = e.find_any(name);
        if (!o) throw std::runtime_error("the scene has no object " + std::string(name));
        return *o;
    }
    Vec3 pos(std::string_view name) { return obj(name).transform().position(); }
    Vec3 local_scale(std::string_view name) { return obj(name).transform().local_scale(); }
    SpriteRenderer& sprite(std::string_view name) {
        return *obj(name).get_component<SpriteRenderer>();
    }
    bool collider_on(std::string_view name) {
        BoxCollider* c = obj(name).get_component<BoxCollider>();
        return c && c->is_active_and_enabled();
    }
    bool sound_playing(std::string_view name) {
        return obj(name).get_component<AudioSource>()->is_playing();
    }
    bool emitting(std::string_view name) {
        return obj(name).get_component<ParticleSystem>()->is_emitting();
    }
    bool animating(std::string_view name) {
        FrameAnimation* f = obj(name).get_component<FrameAnimation>();
        return f && f->is_active_and_enabled() && f->is_playing();
    }
    double now() { return e.time().time_s; }

    // The object was sent away towards `authored`, past every view (tests/support/sent_away.hpp).
    void expect_sent_away(std::string_view name, Vec3 authored, const std::string& what,
                          Vec3 from = {}) {
        sent_away::expect(obj(name), authored, from, what);
    }

    // ---- time ----
    // Runs frames until pred holds (checked after each frame) or max_s have passed.
    bool wait_until(const std::function<bool()>& pred, double max_s = 30) {
        const double end = now() + max_s;
        while (!pred()) {
            if (now() > end) return false;
            a.step();
        }
        return true;
    }
    // Runs frames until the game clock reaches t.
    void run_to(double t) {
        while (now() < t - 1e-9) a.step();
    }

    // ---- the finger ----
    // Down on `from`, straight over to `to` in `steps` frames, up; `each` runs after every move
    // frame and may stop the drag early by returning true (the finger still lifts).
    void drag_world(Vec3 from, Vec3 to, int steps = 20, const std::function<bool()>& each = {}) {
        EXPECT_TRUE(a.down(from.xy()));
        a.step();
        for (int i = 1; i <= steps; ++i) {
            EXPECT_TRUE(a.move((from + (to - from) * (float(i) / float(steps))).xy()));
            a.step();
            if (each && each()) break;
        }
        EXPECT_TRUE(a.up());
        a.step();
    }
    // Where a finger touches the object: the centre of its box collider, else its position.
    Vec3 touch_point(std::string_view name) {
        GameObject& o = obj(name);
        if (BoxCollider* c = o.get_component<BoxCollider>())
            return o.transform().transform_point(c->center);
        return o.transform().position();
    }

    // ---- the monkey ----
    // Hammers the current scene for `monkey_s` of game time; then its scripted player must
    // finish it within `finish_s`, in `lands_in`, with no error line logged.
    autoplay::SelfPlayResult expect_finished_after_monkey(double monkey_s, double finish_s,
                                                          std::string_view lands_in,
                                                          int min_touches = 100) {
        const autoplay::SelfPlayResult r = autoplay::monkey_then_finish(a, monkey_s, finish_s);
        EXPECT_GT(r.touches, min_touches) << "the monkey hardly touched anything";
        EXPECT_TRUE(r.finished) << "stopped in " << r.last_scene;
        EXPECT_EQ(r.last_scene, lands_in);
        EXPECT_EQ(r.error_lines, 0);
        for (const std::string& line : errors()) ADD_FAILURE() << line;
        return r;
    }

    // Error lines logged so far (a scene played right logs none).
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : logs.lines())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }

    log::Capture logs;
    Engine e{7};
    Automation a{e};
    GameScenes* scenes_ = nullptr;
};

}  // namespace scene_test
