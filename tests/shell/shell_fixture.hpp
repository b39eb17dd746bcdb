#pragma once
// Shared pieces of the shell tests: an engine on a 1280 × 720 screen whose scenes come from the
// stand-in scenes of tests/shell/fixtures through the real loader, private stored settings, the
// music and click clips, addresses only recorded, and a scripted finger and back key.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/build_settings.hpp"

namespace shell_test {

using namespace engine;
namespace fs = std::filesystem;

inline fs::path fixtures() {
    return fs::path(CAKE_SOURCE_DIR) / "tests" / "shell" / "fixtures";
}

// A fresh folder under the system temporary folder, removed at scope end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "cake-shell-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Build settings with addresses of our own, put back as they were at the end of the test.
inline shell::BuildSettings test_build_settings() {
    shell::BuildSettings s;
    s.application_id = "com.example.cakegame";
    s.store_page_pattern = "https://store.example/apps/details?id={id}";
    s.privacy_policy_address = "https://www.example.com/cakegame/privacy";
    s.parental_gate = true;
    return s;
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_settings_ = shell::BuildSettings::current();
        shell::BuildSettings::set_current(test_build_settings());
        os::set_open_mode(os::OpenMode::RecordOnly);
        os::clear_opened_addresses();
        e.screen() = Screen{1280, 720};
        auto loader = std::make_unique<SceneLoader>(fixtures());
        ASSERT_TRUE(loader->index().problems().empty()) << loader->index().problems().front();
        loader_ = loader.get();
        e.set_scene_provider(std::move(loader));
        e.subsystem<SettingsStore>().open(scratch_.path() / "settings.txt");
        AudioClip tone{.name = "tone", .channels = 1, .rate_hz = 44100};
        tone.samples.assign(44100, 0.1f);
        e.subsystem<AudioMixer>().bank().add_clip("music", tone);
        e.subsystem<AudioMixer>().bank().add_clip("click", tone);
    }
    void TearDown() override { shell::BuildSettings::set_current(saved_settings_); }

    // Loads a scene now and checks that the loader found nothing wrong with it.
    void open(const std::string& scene) {
        e.load_scene_now(scene);
        EXPECT_EQ(e.active_scene().name, scene);
        EXPECT_TRUE(loader_->problems().empty()) << loader_->problems().front();
    }
    const std::string& scene() { return e.active_scene().name; }

    void frames(int n, double dt_s = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e.step(dt_s);
    }
    // Runs frames of dt_s until `seconds` more of game time have passed.
    void run_for(double seconds, double dt_s = 1.0 / 60) {
        const double end = e.time().time_s + seconds - 1e-9;
        while (e.time().time_s < end) e.step(dt_s);
    }

    Input& input() { return e.subsystem<Input>(); }
    void tap(Vec2 px) {
        input().pointer_down(px);
        frames(1);
        input().pointer_up();
        frames(1);
    }
    // Taps the middle of a UI element through the real touch path.
    void tap_element(GameObject& element) {
        RectLayout* r = element.get_component<RectLayout>();
        ASSERT_NE(r, nullptr) << element.name() << " is not a UI element";
        tap(r->screen_rect().center());
    }
    void press_back() {
        input().back_key();
        frames(1);
    }
    bool quit_requested() { return e.subsystem<AppControl>().quit_requested(); }

    // Declared first so that it goes last: the engine saves its settings into it as it ends.
    ScratchFolder scratch_;
    log::Capture logs;
    Engine e;
    SceneLoader* loader_ = nullptr;

private:
    shell::BuildSettings saved_settings_;
};

}  // namespace shell_test
