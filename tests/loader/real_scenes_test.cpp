// The game's own scenes: the index reads cleanly and every scene it lists loads without one
// problem (pictures and sounds are checked against the runtime pack when it has been built).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace engine;

namespace {

TEST(RealScenes, EverySceneOfTheIndexLoadsWithoutProblems) {
    const std::filesystem::path assets = std::filesystem::path(CAKE_SOURCE_DIR) / "assets";
    const std::filesystem::path pack_dir = std::filesystem::path(CAKE_BINARY_DIR) / "pack";
    log::Capture quiet;

    SceneLoaderOptions options;
    auto pack = std::make_shared<AssetPack>();
    if (std::filesystem::exists(pack_dir / "pictures.json") && pack->open(pack_dir)) {
        options.picture_exists = [pack](std::string_view n) { return pack->picture(n) != nullptr; };
        options.sound_exists = [pack](std::string_view n) { return pack->sound(n) != nullptr; };
    } else {
        std::printf("note: no runtime pack in %s; pictures and sounds are not checked\n",
                    pack_dir.c_str());
    }
    SceneLoader loader(assets, options);
    EXPECT_TRUE(loader.problems().empty()) << loader.problems().front();
    for (const std::string& name : loader.index().scene_names()) {
        SCOPED_TRACE(name);
        Engine e;
        Scene& scene = e.active_scene();
        EXPECT_TRUE(loader.build(e, scene, name));
        for (auto& p : loader.problems()) ADD_FAILURE() << p;
        loader.clear_problems();
    }
}

}  // namespace
