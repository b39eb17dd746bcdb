#pragma once
// The game's own scenes as a player meets them: the real scene files through the real loader and
// the game's scene index (assets/scenes/index.json), pictures and sounds checked against the
// runtime pack when it has been built, a scripted finger through the automation door and the
// headless clock. Suites derive their fixture from GameSceneTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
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
            pack_open_ = true;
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
    // The runtime pack of this build, or nullptr when it has not been built.
    AssetPack* pack() const { return pack_open_ ? pack_.get() : nullptr; }

private:
    std::shared_ptr<AssetPack> pack_ = std::make_shared<AssetPack>();
    bool pack_open_ = false;
    std::unique_ptr<SceneLoader> loader_;
};

// The sanitizer build runs every test several times slower: long runs are kept shorter there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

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
    // Gives the renderer the pack's pictures, so that sprites know their sizes (and a frame can
    // be drawn); false when the pack has not been built.
    bool load_pictures() {
        AssetPack* p = scenes_->pack();
        if (p) e.subsystem<Renderer>().atlas().load_pack(*p);
        return p != nullptr;
    }
    // The shown pictures outside `held` and its children that overlap its picture and are drawn
    // over it (a higher order; at the same order a nearer or a younger one). Needs the pictures.
    std::vector<std::string> drawn_over(const GameObject& held) {
        std::vector<std::string> out;
        const SpriteRenderer* h = held.get_component<SpriteRenderer>();
        Vec2 lo, hi;
        if (!h || !h->world_bounds(lo, hi)) {
            ADD_FAILURE() << "'" << held.name() << "' has no picture of a known size";
            return out;
        }
        auto inside_held = [&](const GameObject& o) {
            for (const Transform* t = &o.transform(); t; t = t->parent())
                if (&t->game_object() == &held) return true;
            return false;
        };
        const float held_z = held.transform().position().z;
        for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>()) {
            const GameObject& o = s->game_object();
            Vec2 slo, shi;
            if (inside_held(o) || !s->picture || s->color.a == 0 || !s->world_bounds(slo, shi))
                continue;
            if (slo.x >= hi.x || shi.x <= lo.x || slo.y >= hi.y || shi.y <= lo.y) continue;
            const float z = o.transform().position().z;
            const bool over = s->order != h->order ? s->order > h->order
                              : z != held_z        ? z < held_z
                                                   : o.creation_order() > held.creation_order();
            if (over) out.push_back(o.name());
        }
        return out;
    }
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
    // The monkey's check of the current scene (autoplay/self_play.hpp): `monkey_s` of seeded
    // hammering; from the state reached every few seconds of it and at its end, the scene's
    // scripted player must finish the scene into its own next scene (by the game's scene table,
    // and `lands_in` by the test's) within `finish_s`, with no error and no unexpected warning
    // logged. The normal build runs it with three seeds (the scene opened afresh for each, the
    // game's state as the run before left it); the sanitizer build with one, for at most a
    // minute. Returns the report of the last run.
    autoplay::MonkeyReport expect_finished_after_monkey(double monkey_s, double finish_s,
                                                        std::string_view lands_in,
                                                        int min_touches = 100) {
        autoplay::MonkeyCheckOptions o;
        o.monkey_s = kSanitized ? std::min(monkey_s, 60.0) : monkey_s;
        o.every_s = kSanitized ? 15 : 5;
        o.finish_s = finish_s;
        o.expected_warnings = kTestWarnings;
        const std::string hammered = scene();
        autoplay::MonkeyReport r;
        for (std::uint64_t seed = 1; seed <= (kSanitized ? 1u : 3u); ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            if (seed > 1) open(hammered.c_str());
            o.seed = seed;
            r = autoplay::check_monkey(a, o);
            EXPECT_GT(r.touches, min_touches * o.monkey_s / monkey_s)
                << "the monkey hardly touched anything";
            EXPECT_TRUE(r.passed()) << r.summary();
            EXPECT_GT(r.count(autoplay::Outcome::Finished), 0) << r.summary();
            for (const autoplay::MonkeyCheckpoint& cp : r.checkpoints) {
                if (cp.outcome == autoplay::Outcome::Finished) {
                    EXPECT_EQ(cp.reached.scene, lands_in) << "after " << cp.at_s << " s";
                }
            }
        }
        for (const std::string& line : errors()) ADD_FAILURE() << line;
        return r;
    }
    // Warnings of the tests' own making in a monkey's run.
    inline static const std::vector<autoplay::ExpectedWarning> kTestWarnings = {
        {"is not in the sound pack or folders",
         "the tests' sound bank holds silence for the sounds of the scene a test opened only; the "
         "scene it leads to plays from an empty bank (the loader checks every sound a scene file "
         "names against the pack)"},
        {"is not in the atlas",
         "the tests draw nothing and load no atlas (the loader checks every picture a scene file "
         "names against the pack)"},
        {"does not make an https address; no store page",
         "the tests run without config/build-settings.json: the store page is not set"},
        {"is not an application identifier",
         "the tests run without config/build-settings.json: the game's identifier is not set"},
        {"no address to open",
         "the tests run without config/build-settings.json: the adult's question has no address"},
    };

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
