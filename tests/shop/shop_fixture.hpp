#pragma once
// Shared pieces of the shop tests: the game's own scene "Shop" through the real scene loader
// (pictures and sounds checked against the runtime pack when it has been built), a stand-in
// "mixing" scene, and a scripted finger through the automation door.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "shell/GameManager.hpp"
#include "steps/batter/Shoping.hpp"
#include "toolkit/drag/shopdrag.hpp"

namespace shop_test {

using namespace engine;
namespace fs = std::filesystem;

// The runtime pack of this build, or nullptr when it has not been built.
inline std::shared_ptr<AssetPack> built_pack() {
    static std::shared_ptr<AssetPack> pack = [] {
        const fs::path dir = fs::path(CAKE_BINARY_DIR) / "pack";
        auto p = std::make_shared<AssetPack>();
        if (!fs::exists(dir / "pictures.json") || !p->open(dir)) {
            std::printf("note: no runtime pack in %s; pictures and sounds are not checked\n",
                        dir.c_str());
            return std::shared_ptr<AssetPack>();
        }
        return p;
    }();
    return pack;
}

// "Shop" from assets/scenes/shop.json, "mixing" from tests/shop/fixtures.
class ShopScenes : public SceneProvider {
public:
    explicit ShopScenes(const std::shared_ptr<AssetPack>& pack)
        : shop_(fs::path(CAKE_SOURCE_DIR) / "assets", shop_index(), checked_by(pack)),
          stand_ins_(fs::path(CAKE_SOURCE_DIR) / "tests" / "shop" / "fixtures") {}

    std::optional<std::string> resolve(std::string_view name) const override {
        if (auto n = shop_.resolve(name)) return n;
        return stand_ins_.resolve(name);
    }
    std::optional<std::string> name_at(int) const override { return std::nullopt; }
    int build_index_of(std::string_view) const override { return -1; }
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override {
        return (shop_.resolve(canonical) ? shop_ : stand_ins_).build(engine, scene, canonical);
    }

    // Everything either loader found wrong, including the stand-ins' index.
    std::vector<std::string> problems() const {
        std::vector<std::string> out = shop_.problems();
        out.insert(out.end(), stand_ins_.problems().begin(), stand_ins_.problems().end());
        for (const auto& p : stand_ins_.index().problems()) out.push_back(p);
        return out;
    }

private:
    static SceneIndex shop_index() {
        SceneIndex index;
        index.load_from_string(R"({"build_order": ["Shop"], "scenes": {"Shop": "shop.json"}})",
                               "shop test index");
        return index;
    }
    static SceneLoaderOptions checked_by(const std::shared_ptr<AssetPack>& pack) {
        SceneLoaderOptions options;
        if (pack) {
            options.picture_exists = [pack](std::string_view n) {
                return pack->picture(n) != nullptr;
            };
            options.sound_exists = [pack](std::string_view n) { return pack->sound(n) != nullptr; };
        }
        return options;
    }

    SceneLoader shop_;
    SceneLoader stand_ins_;
};

class ShopFixture : public ::testing::Test {
protected:
    explicit ShopFixture(std::uint64_t seed = 1) : e(seed), a(e) {}

    void SetUp() override {
        e.screen() = Screen{1280, 720};
        GameManager::Instance().shop = 0;
        auto scenes = std::make_unique<ShopScenes>(pack_);
        scenes_ = scenes.get();
        e.set_scene_provider(std::move(scenes));
        if (pack_) {
            e.subsystem<Renderer>().atlas().load_pack(*pack_);
            e.subsystem<AudioMixer>().bank().set_pack(pack_.get());
        }
    }

    // Opens the shop; it must load without one problem.
    void open_shop() {
        ASSERT_TRUE(a.load("Shop"));
        for (const std::string& p : scenes_->problems()) ADD_FAILURE() << p;
    }

    GameObject& obj(const std::string& name) {
        GameObject* o = e.find_any(name);
        if (!o) throw std::runtime_error("the shop has no object '" + name + "'");
        return *o;
    }
    Vec3 pos(const std::string& name) { return obj(name).transform().position(); }
    static std::string item(int n) { return "item" + std::to_string(n); }
    bool offered(int n) { return obj(item(n)).has<shopdrag>(); }
    std::string picture_of(const std::string& name) {
        return obj(name).get_component<SpriteRenderer>()->picture.name();
    }

    // Runs frames until `done` holds or `limit_s` has passed; whether it came true.
    template <class F>
    bool run_until(F done, double limit_s) {
        for (int i = 0; i < int(limit_s * a.fps()) + 1; ++i) {
            if (done()) return true;
            a.step();
        }
        return done();
    }
    // The cart has rolled in and item 1 is offered.
    void wait_for_first_item() {
        ASSERT_TRUE(run_until([&] { return offered(1); }, 2.5));
    }
    // Drags the current item into the cart and runs until it has landed; false when the cart
    // did not take it.
    bool buy(int n) {
        EXPECT_EQ(Shoping::itemcounter, n);
        EXPECT_TRUE(a.drag(item(n), "cartbasket", 0.5));
        return run_until([&] { return Shoping::itemcounter > n; }, 3.0);
    }

    std::shared_ptr<AssetPack> pack_ = built_pack();
    Engine e;
    Automation a;
    ShopScenes* scenes_ = nullptr;
};

}  // namespace shop_test
