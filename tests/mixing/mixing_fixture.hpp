#pragma once
// Shared pieces of the mixing tests: the game's own scene "mixing" (assets/scenes/mixing.json)
// through the real scene loader, the scenes it leads to as stand-ins (tests/mixing/fixtures), a
// scripted finger through the automation door, and a scripted player who knows the twelve items.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "steps/batter/cakeitemdroping.hpp"
#include "steps/batter/cakemixing.hpp"
#include "toolkit/drag/dragcakemixing.hpp"

namespace mixing_test {

using namespace engine;
namespace fs = std::filesystem;

// "mixing" from the game's assets (named by the test index tests/mixing/fixtures/
// mixing_index.json); every other scene it may lead to from tests/mixing/fixtures/scenes.
// Pictures and sounds are checked against the runtime pack when it has been built.
class MixingScenes : public SceneProvider {
public:
    MixingScenes() {
        const fs::path source(CAKE_SOURCE_DIR);
        SceneLoaderOptions options;
        const fs::path pack_dir = fs::path(CAKE_BINARY_DIR) / "pack";
        if (fs::exists(pack_dir / "pictures.json") && pack_->open(pack_dir)) {
            std::shared_ptr<AssetPack> pack = pack_;
            options.picture_exists = [pack](std::string_view n) {
                return pack->picture(n) != nullptr;
            };
            options.sound_exists = [pack](std::string_view n) { return pack->sound(n) != nullptr; };
        }
        SceneIndex index;
        EXPECT_TRUE(index.load_file(source / "tests/mixing/fixtures/mixing_index.json"));
        real_ = std::make_unique<SceneLoader>(source / "assets", std::move(index), options);
        stand_ins_ = std::make_unique<SceneLoader>(source / "tests/mixing/fixtures");
        EXPECT_TRUE(stand_ins_->problems().empty()) << stand_ins_->problems().front();
    }

    std::optional<std::string> resolve(std::string_view name) const override {
        if (auto n = real_->resolve(name)) return n;
        return stand_ins_->resolve(name);
    }
    std::optional<std::string> name_at(int build_index) const override {
        return real_->name_at(build_index);
    }
    int build_index_of(std::string_view canonical) const override {
        return real_->build_index_of(canonical);
    }
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override {
        SceneLoader& from = real_->index().file_of(canonical) ? *real_ : *stand_ins_;
        return from.build(engine, scene, canonical);
    }

    // Everything either loader found wrong, one line each.
    std::vector<std::string> problems() const {
        std::vector<std::string> all = real_->problems();
        all.insert(all.end(), stand_ins_->problems().begin(), stand_ins_->problems().end());
        return all;
    }

private:
    std::shared_ptr<AssetPack> pack_ = std::make_shared<AssetPack>();
    std::unique_ptr<SceneLoader> real_;
    std::unique_ptr<SceneLoader> stand_ins_;
};

inline void expect_at(Vec3 got, Vec3 want, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

class MixingFixture : public ::testing::Test {
public:
    static constexpr double kFrame_s = 1.0 / 60;

    void SetUp() override {
        e.screen() = Screen{1280, 720};
        auto scenes = std::make_unique<MixingScenes>();
        scenes_ = scenes.get();
        e.set_scene_provider(std::move(scenes));
        choose(0);
        LoadingScene::SceneNumber = 0;
    }

    // What the cake selection writes for a baked cake (0: none chosen).
    static void choose(int shape) {
        GameManager& gm = GameManager::Instance();
        gm.selectedShape = shape;
        gm.dollbg = shape == 1;
        gm.strawberrybg = shape == 2;
        gm.treebg = shape == 3;
    }

    // Loads the scene and runs its first frame; it must load cleanly.
    void open(const char* scene = "mixing") {
        load(scene);
        a.step();
    }
    // Loads the scene now, without a frame (its objects start with the next one).
    void load(const char* scene = "mixing") {
        ASSERT_TRUE(a.load(scene)) << scene;
        for (const std::string& p : scenes_->problems()) ADD_FAILURE() << p;
        // Every sound of the scene gets a second of silence to play.
        AudioClip quiet{.name = "quiet", .channels = 1, .rate_hz = 8000};
        quiet.samples.assign(8000, 0.0f);
        for (AudioSource* s : e.find_objects_of_type<AudioSource>(true))
            if (s->clip) e.subsystem<AudioMixer>().bank().add_clip(s->clip.name(), quiet);
    }

    // ---- looking ----
    // The object of that name; a missing one fails the test at once.
    GameObject& obj(std::string_view name) {
        GameObject* o = a.find(name);
        if (!o) throw std::runtime_error("the scene has no object " + std::string(name));
        return *o;
    }
    GameObject* item(int n) { return e.find(cakemixing::item_name(n)); }
    Vec3 pos(std::string_view name) { return obj(name).transform().position(); }
    float scale_x(std::string_view name) { return obj(name).transform().local_scale().x; }
    SpriteRenderer& sprite(std::string_view name) {
        return *obj(name).get_component<SpriteRenderer>();
    }
    bool collider_on(std::string_view name) {
        return obj(name).get_component<BoxCollider>()->is_active_and_enabled();
    }
    bool sound_playing(std::string_view name) {
        return obj(name).get_component<AudioSource>()->is_playing();
    }
    bool emitting(std::string_view name) {
        return obj(name).get_component<ParticleSystem>()->is_emitting();
    }
    bool animating(std::string_view name) {
        FrameAnimation* f = obj(name).get_component<FrameAnimation>();
        return f->is_active_and_enabled() && f->is_playing();
    }
    cakeitemdroping& bowl() { return *obj("bowl0").get_component<cakeitemdroping>(); }
    double now() { return e.time().time_s; }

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

    // ---- the player ----
    // Item n waits on the table to be dragged: it carries its drag member and stands still.
    bool offered(int n) {
        GameObject* o = item(n);
        return o && o->get_component<Dragcakemixing>() && !keyed::running(*o, TweenKind::Move) &&
               cakemixing::counter == n;
    }
    bool spoon_full() { return scale_x("spoonflour") > 0; }
    bool bowl_busy() { return !collider_on("bowl0"); }

    // Drags item n into the bowl the way a child would: down on it, straight over to the bowl,
    // up. Returns the game time at which the bowl took it (nullopt when it did not).
    std::optional<double> drop_in_bowl(int n) {
        std::optional<double> taken;
        Vec3 from = item(n)->transform().position();
        if (BoxCollider* c = item(n)->get_component<BoxCollider>())
            from = item(n)->transform().transform_point(c->center);
        EXPECT_TRUE(a.down(from.xy()));
        a.step();
        const Vec3 to = obj("bowl0").transform().transform_point(
            obj("bowl0").get_component<BoxCollider>()->center);
        for (int i = 1; i <= 20 && !taken; ++i) {
            EXPECT_TRUE(a.move((from + (to - from) * (float(i) / 20)).xy()));
            a.step();
            if (bowl_busy()) taken = now();
        }
        EXPECT_TRUE(a.up());
        a.step();
        return taken;
    }
    // The flour spoon into the bag: it comes out full.
    void scoop() { EXPECT_TRUE(a.drag("item1", "flourbag")) << "scooping"; }

    // Puts item n in (both spoonfuls for the flour) and waits until the counter has moved on.
    void put_in(int n) {
        SCOPED_TRACE("item " + std::to_string(n));
        const int spoonfuls = n == cakemixing::kFlourSpoon ? 2 : 1;
        for (int s = 0; s < spoonfuls; ++s) {
            ASSERT_TRUE(wait_until([&] { return offered(n); }))
                << "item " << n << " was never offered";
            if (n == cakemixing::kFlourSpoon) scoop();
            ASSERT_TRUE(drop_in_bowl(n)) << "the bowl did not take item " << n;
            if (n == cakemixing::kFlourSpoon && s == 0) {
                ASSERT_TRUE(wait_until([&] { return bowl().counterflour == 2; }));
            }
        }
        ASSERT_TRUE(wait_until([&] { return cakemixing::counter == n + 1; }))
            << "the counter stayed at " << cakemixing::counter;
    }
    void put_in(int first, int last) {
        for (int n = first; n <= last && !HasFatalFailure(); ++n) put_in(n);
    }

    log::Capture logs;
    Engine e{7};
    Automation a{e};
    MixingScenes* scenes_ = nullptr;
};

}  // namespace mixing_test
