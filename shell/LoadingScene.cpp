/*
 * Runs a timed loading screen: start resets the bar and asks for an interstitial, update advances
 * the progress by frame time, and goToNextScene turns the static scene number into a scene to
 * load. The number is read only once the bar is full, so it must be set by then. The advertising
 * component is found by type name and called by method name, and the timing does not depend on it.
 */
#include "shell/LoadingScene.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "shell/scene_flow.hpp"

int LoadingScene::SceneNumber = 0;

namespace {

// The mediation wrapper of the advertising layer, found by its registered name (the shell does
// not include the ads code).
engine::Component* mediation_ads(engine::Engine& e) {
    // The first match in the engine's object order wins; inactive objects and disabled components
    // are passed over.
    for (engine::GameObject* o : e.objects())
        if (o && o->active_in_hierarchy())
            for (const auto& c : o->components())
                if (c->type().name == "MediationAds" && c->is_active_and_enabled()) return c.get();
    return nullptr;
}

[[maybe_unused]] const bool registered = [] {
    engine::globals::add("LoadingScene.SceneNumber",
                         [](nlohmann::json& j) { j = LoadingScene::SceneNumber; });
    return true;
}();

}  // namespace

void LoadingScene::start() {
    shell::set_main_camera_aspect(1.5f);
    progress_ = 0;
    if (engine::Image* bar = LoadingBar.get())
        bar->fill = 0;
    else
        engine::log::warn("LoadingScene on '", engine::json_io::object_path(&game_object()),
                          "' has no LoadingBar; the scene still moves on after five seconds");
    barFilled = false;
    LoadingTime = 0.2f;
    // Whatever the advertising layer does (or if it is not there), the bar fills all the same.
    if (engine::Component* ads = mediation_ads(engine::Engine::current()))
        ads->call("ShowInterstitialAd");
    else
        engine::log::info("LoadingScene: no MediationAds; no interstitial this time");
}

void LoadingScene::update() {
    // The frame that reaches 1 still returns from this branch with the full bar set; the scene
    // change waits for the next update.
    if (progress_ < 1) {
        progress_ += double(LoadingTime) * engine::Engine::current().time().delta_s;
        // Only the drawn fill is capped. A long frame can carry progress_ past the end: 0.95 plus
        // 0.2 x 0.5 s makes 1.05, drawn as 1.
        if (engine::Image* bar = LoadingBar.get()) bar->fill = float(progress_ < 1 ? progress_ : 1);
        return;
    }
    // The flag goes up before the call, so later updates do not ask again, even when the number
    // names no scene and this scene stays open.
    if (!barFilled) {
        barFilled = true;
        goToNextScene();
    }
}

void LoadingScene::goToNextScene() {
    engine::log::info(".....................Loading The Desired Scene.....................");
    std::optional<std::string_view> scene = shell::scene_for_number(SceneNumber);
    if (!scene) {
        engine::log::warn("LoadingScene: no scene has the number ", SceneNumber, "; staying here");
        return;
    }
    engine::Engine::current().load_scene(*scene);
}

void LoadingScene::describe(engine::Schema<LoadingScene>& s) {
    s.field("LoadingBar", &LoadingScene::LoadingBar);
    s.field("LoadingTime", &LoadingScene::LoadingTime);
    s.field("barFilled", &LoadingScene::barFilled);
    s.method("goToNextScene", &LoadingScene::goToNextScene);
}

ENGINE_REGISTER(LoadingScene);
