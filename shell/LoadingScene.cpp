#include "shell/LoadingScene.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/scene_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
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

// The part of the destination's files that is here (1 where the data is all on disk).
double data_here(engine::Engine& e) {
    const std::optional<std::string_view> next = shell::scene_for_number(LoadingScene::SceneNumber);
    const engine::SceneFiles* files = e.find_subsystem<engine::SceneFiles>();
    return next && files ? files->fraction_here(*next) : 1.0;
}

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
    // The destination's files come first, and its pages are uploaded while the bar fills, so
    // that its first frame has them.
    engine::Engine& e = engine::Engine::current();
    if (std::optional<std::string_view> next = shell::scene_for_number(SceneNumber))
        if (engine::SceneFiles* files = e.find_subsystem<engine::SceneFiles>()) {
            files->prepare(*next);
            if (const engine::SceneFiles::Entry* entry = files->find(*next))
                if (engine::Renderer* r = e.find_subsystem<engine::Renderer>())
                    r->prepare_pages(entry->pages);
        }
    // Whatever the advertising layer does (or if it is not there), the bar fills all the same.
    if (engine::Component* ads = mediation_ads(engine::Engine::current()))
        ads->call("ShowInterstitialAd");
    else
        engine::log::info("LoadingScene: no MediationAds; no interstitial this time");
}

void LoadingScene::update() {
    // The bar shows the time and, where the destination's files are still coming (the
    // browser), no more than the part of them that is here.
    const double here = data_here(engine::Engine::current());
    if (progress_ < 1 || here < 1) {
        progress_ += double(LoadingTime) * engine::Engine::current().time().delta_s;
        if (engine::Image* bar = LoadingBar.get())
            bar->fill = float(std::min({progress_, here, 1.0}));
        return;
    }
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
