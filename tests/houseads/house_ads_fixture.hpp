#pragma once
// The house ads as the game runs them: the real prefab (assets/prefabs/ads.json) through the
// real loader, catalogues and pictures served by a loopback HTTP server, stored settings in a
// file of the test's own, and the engine stepped at 60 frames a second with a short sleep a
// frame, so that the downloads (which run on the wall clock) arrive after a few frames as they
// would in play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ads/CP_AdsManager.hpp"
#include "ads/FetchAdsData.hpp"
#include "ads/SplashAdsManager.hpp"
#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "shell/AppControllerAds.hpp"
#include "shell/build_settings.hpp"
#include "tests/support/catalogue_text.hpp"
#include "tests/support/http_server.hpp"

namespace houseads_test {

using namespace engine;
namespace fs = std::filesystem;

using catalogue_text::Catalogue;

// An advertised game of the served catalogues.
struct Game {
    std::string package;
    std::string category = "maker";
    std::string colour = "#FF8000";
};

// The three sample games every test starts from.
inline std::vector<Game> three_games() {
    return {{"com.example.bubblebakery", "maker", "#FFD6E5"},
            {"com.example.puddingpals", "maker", "0xC9F2D9"},
            {"com.example.cookiecastle", "maker", "BDE7FF"}};
}

// Every process-wide value of the house ads back at its start value.
inline void reset_house_ads() {
    FetchAdsData::instance.reset();
    CP_AdsManager::cp.reset();
    CP_AdsManager::linkNumber = 0;
    CP_AdsManager::LoadedInst = {};
    CP_AdsManager::InterstitialShowed = false;
    CP_AdsManager::totalInterstitialLinks = 0;
    CP_AdsManager::bannerlinkNumber = -1;
    CP_AdsManager::LoadedBanner = {};
    CP_AdsManager::BannerFirstTime = 0;
    CP_AdsManager::BannerShowed = false;
    CP_AdsManager::bannerShownID = 0;
    CP_AdsManager::totalBannerLinks = 0;
    CP_AdsManager::interstitialPackages.clear();
    CP_AdsManager::bgColorsList.clear();
    CP_AdsManager::interstitalLinks.clear();
    CP_AdsManager::bannerPackages.clear();
    CP_AdsManager::bannerLinks.clear();
    SplashAdsManager::cp.reset();
    SplashAdsManager::SplashlinkNumber = -1;
    SplashAdsManager::SplashShownID = 0;
    SplashAdsManager::LoadedSplash = {};
    SplashAdsManager::SplashShowed = false;
    SplashAdsManager::SplashFirstTime = 0;
    SplashAdsManager::totalSplashLinks = 0;
    SplashAdsManager::splashPackages.clear();
    SplashAdsManager::splashLinks.clear();
}

class HouseAdsTest : public ::testing::Test {
protected:
    static constexpr double kFrame_s = 1.0 / 60;

    HouseAdsTest() {
        std::string pattern = (fs::temp_directory_path() / "cake-houseads-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        folder_ = pattern;
        e.screen() = Screen{1280, 720};
        e.subsystem<SettingsStore>().open(folder_ / "settings.txt");
        reset_house_ads();
        shell::BuildSettings b;
        b.application_id = "com.example.cakegame";
        b.store_page_pattern = "https://store.example/apps/details?id={id}";
        b.parental_gate = false;
        shell::BuildSettings::set_current(b);
        os::clear_opened_addresses();
        AppControllerAds::PutOffLogs = false;
    }
    ~HouseAdsTest() override {
        reset_house_ads();
        shell::BuildSettings::set_current({});
        AppControllerAds::PutOffLogs = true;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    Settings& settings() { return e.subsystem<SettingsStore>().get(); }

    // ---- the served catalogues ----
    // The picture address of a game's form and orientation ("int", "splash", "banner"; "port",
    // "land").
    std::string picture_path(const Game& g, const char* form, const char* orientation) const {
        return "/pictures/" + g.package + "-" + form + "-" + orientation + ".png";
    }
    Catalogue main_catalogue() const {
        Catalogue c;
        c.add("InterstitialLinks", server.url("/interstitial.plist"))
            .add("SplashLinks", server.url("/splash.plist"))
            .add("BannerLinks", server.url("/banner.plist"));
        return c;
    }
    // A banner or splash catalogue of the games ("banner" / "splash").
    Catalogue form_catalogue(const char* form, const std::vector<Game>& games) const {
        const bool banner = std::string(form) == "banner";
        Catalogue c;
        c.add("NumberOfGames", std::to_string(games.size()), true);
        c.add(banner ? "BannerRefreshTime" : "SplashRefreshTime", "2");
        for (std::size_t i = 0; i < games.size(); ++i) {
            const std::string n = std::to_string(i);
            c.add("Game" + n, games[i].package).add("Category" + n, games[i].category);
            c.add((banner ? "PortBannerImage" : "PortSplashImage") + n,
                  server.url(picture_path(games[i], form, "port")));
            c.add((banner ? "landBannerImage" : "landSplashImage") + n,
                  server.url(picture_path(games[i], form, "land")));
        }
        return c;
    }
    Catalogue interstitial_catalogue(const std::vector<Game>& games) const {
        Catalogue c;
        c.add("NumberOfGames", std::to_string(games.size()), true)
            .add("IntCrossPromoFirst", "true")
            .add("Repeat", "true");
        for (std::size_t i = 0; i < games.size(); ++i) {
            const std::string n = std::to_string(i);
            c.add("Game" + n, games[i].package).add("Category" + n, games[i].category);
            c.add("PortIntImage" + n, server.url(picture_path(games[i], "int", "port")));
            c.add("landIntImage" + n, server.url(picture_path(games[i], "int", "land")));
            c.add("BgColor" + n, games[i].colour);
        }
        return c;
    }
    // The width in pixels of game i's pictures: how a test tells which game a picture shows.
    static int width_of_game(std::size_t i) { return 40 + 8 * int(i); }
    // Serves the four catalogues of the games and every picture they name.
    void serve(const std::vector<Game>& games) {
        server.text("/main.plist", main_catalogue().text());
        server.text("/banner.plist", form_catalogue("banner", games).text());
        server.text("/splash.plist", form_catalogue("splash", games).text());
        server.text("/interstitial.plist", interstitial_catalogue(games).text());
        for (std::size_t i = 0; i < games.size(); ++i)
            for (const char* form : {"int", "splash", "banner"})
                for (const char* o : {"port", "land"})
                    server.picture(picture_path(games[i], form, o),
                                   net_test::png(width_of_game(i), 24, {200, 100, 50, 255}));
    }

    // ---- the objects ----
    // Loads the house-ad prefab with the main catalogue at `main_address` (the build setting
    // the prefab's FetchAdsData falls back to); the chain starts at once.
    void load_ads(const std::string& main_address) {
        shell::BuildSettings b = shell::BuildSettings::current();
        b.house_ads_address = main_address;
        shell::BuildSettings::set_current(b);
        SceneLoaderOptions options;
        const fs::path pack_dir = fs::path(CAKE_BINARY_DIR) / "pack";
        if (fs::exists(pack_dir / "pictures.json") && pack_->open(pack_dir)) {
            std::shared_ptr<AssetPack> pack = pack_;
            options.picture_exists = [pack](std::string_view n) {
                return pack->picture(n) != nullptr;
            };
        }
        SceneLoader loader(fs::path(CAKE_SOURCE_DIR) / "assets", options);
        ASSERT_TRUE(loader.load_file(e, e.active_scene(), "prefabs/ads.json"));
        for (const std::string& p : loader.problems()) ADD_FAILURE() << p;
        ASSERT_NE(manager(), nullptr);
    }
    CP_AdsManager* manager() const { return CP_AdsManager::cp.get(); }
    FetchAdsData* fetcher() const { return e.find_object_of_type<FetchAdsData>(true); }
    GameObject& obj(std::string_view name) const {
        GameObject* o = e.find_any(name);
        if (!o) throw std::runtime_error("no object " + std::string(name));
        return *o;
    }
    bool active(std::string_view name) const { return obj(name).active_in_hierarchy(); }
    Image& image(std::string_view name) const { return *obj(name).get_component<Image>(); }
    void press(std::string_view button) {
        Button* b = obj(button).get_component<Button>();
        ASSERT_TRUE(b && b->pressable()) << button << " cannot be pressed";
        b->press();
    }

    // The pixel width of a downloaded picture (which game it is, see width_of_game).
    int width_px(Picture p) {
        const AtlasPicture* a = e.subsystem<Renderer>().atlas().peek(p);
        return a ? int(a->size_world.x * Atlas::kPixelsPerUnit + 0.5f) : 0;
    }

    // ---- time ----
    // One frame, then a short sleep, so that game time runs about four times as fast as the
    // wall clock: the loopback server's answers come in a few frames, as they would in play.
    void frame() {
        e.step(kFrame_s);
        std::this_thread::sleep_for(std::chrono::microseconds(4000));
    }
    // Frames until pred holds (checked after each) or wall_s of wall time have passed.
    bool pump_until(const std::function<bool()>& pred, double wall_s = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_s);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
        }
        return true;
    }
    // Frames for game_s seconds of game time.
    void run_for(double game_s) {
        const double end = e.time().time_s + game_s - 1e-9;
        while (e.time().time_s < end) frame();
    }
    // The whole chain has run: every interstitial picture is in.
    bool chain_done(std::size_t interstitial_games) {
        return pump_until([&] {
            return CP_AdsManager::interstitalLinks.size() == interstitial_games &&
                   CP_AdsManager::totalInterstitialLinks == int(interstitial_games);
        });
    }

    log::Capture logs;
    // NOTE: the server outlives the engine, whose downloads keep connections to it open.
    net_test::HttpServer server;
    Engine e{7};
    std::shared_ptr<AssetPack> pack_ = std::make_shared<AssetPack>();
    fs::path folder_;
};

}  // namespace houseads_test
