#pragma once
// Shared pieces of the scene tests: the game's own scenes and prefabs (assets/ of the source
// tree) over the runtime pack the build made, in an engine driven by the automation door.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

namespace scenes_test {

using namespace engine;

inline std::filesystem::path assets_dir() {
    return std::filesystem::path(CAKE_SOURCE_DIR) / "assets";
}

// The runtime pack of this build, opened once; nullptr when it has not been built.
inline AssetPack* pack() {
    static std::unique_ptr<AssetPack> p = [] {
        auto out = std::make_unique<AssetPack>();
        log::Capture quiet;
        if (!out->open(std::filesystem::path(CAKE_BINARY_DIR) / "pack")) out.reset();
        return out;
    }();
    return p.get();
}

// Loader options that check every picture and sound against the pack.
inline SceneLoaderOptions checked_options() {
    SceneLoaderOptions options;
    AssetPack* p = pack();
    options.picture_exists = [p](std::string_view n) { return p->picture(n) != nullptr; };
    options.sound_exists = [p](std::string_view n) { return p->sound(n) != nullptr; };
    return options;
}

// One run of the game: an engine with the real scenes, the pack's pictures and sounds, a screen
// of the given size and an automation at 60 frames a second.
struct Game {
    explicit Game(int width_px = 1920, int height_px = 1080) : engine(1), automation(engine, 60) {
        engine.screen() = Screen{width_px, height_px};
        auto provider = std::make_unique<SceneLoader>(assets_dir(), checked_options());
        loader = provider.get();
        engine.set_scene_provider(std::move(provider));
        engine.subsystem<Renderer>().atlas().load_pack(*pack());
        engine.subsystem<AudioMixer>().bank().set_pack(pack());
    }

    // Loads a scene and runs its first frame; the load must report no problem.
    void load(std::string_view scene) {
        Status s = automation.load(scene);
        ASSERT_TRUE(s) << s;
        automation.step();
        for (const std::string& p : loader->problems()) ADD_FAILURE() << p;
        loader->clear_problems();
    }

    // The object of that name (active or not), or nullptr.
    GameObject* find(std::string_view name) { return engine.find_any(name); }
    // Its first component of kind T, or nullptr (also when there is no such object).
    template <class T>
    T* part(std::string_view name) {
        GameObject* o = find(name);
        return o ? o->get_component<T>() : nullptr;
    }

    // The names of the objects whose sound is playing.
    std::set<std::string> playing() {
        std::set<std::string> out;
        for (AudioSource* s : engine.find_objects_of_type<AudioSource>(true))
            if (s->is_playing()) out.insert(s->game_object().name());
        return out;
    }

    log::Capture quiet;
    Engine engine;
    Automation automation;
    SceneLoader* loader = nullptr;
};

// Every test of the suite needs the pack: pictures and sounds are part of what it checks.
class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pack(), nullptr)
            << "no runtime pack in " << CAKE_BINARY_DIR << "/pack: build the 'assets' target";
    }
};

}  // namespace scenes_test
