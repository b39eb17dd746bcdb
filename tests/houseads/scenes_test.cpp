// The house ads in the game's own scenes, from the bundled sample catalogue in the pack (file:
// addresses, read through the same download path as a server's): the splash scene starts the
// chain, the main menu shows the banner and the splash card, the loading scene's interstitial
// falls back to the house one, and the menu's second visit of a later run offers rate-us.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/network.hpp"
#include "platform/services/os.hpp"
#include "platform/ui/button.hpp"
#include "tests/houseads/house_ads_fixture.hpp"
#include "tests/support/scene_fixture.hpp"

namespace houseads_test {
namespace {

class HouseAdScenes : public scene_test::GameSceneTest {
protected:
    HouseAdScenes() {
        std::string pattern = (fs::temp_directory_path() / "cake-houseads-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        folder_ = pattern;
        e.subsystem<SettingsStore>().open(folder_ / "settings.txt");
        reset_house_ads();
        shell::BuildSettings b;
        b.application_id = "com.example.cakegame";
        b.store_page_pattern = "https://store.example/apps/details?id={id}";
        b.parental_gate = false;
        // The simulated mediation service never has an ad: the house ones are what shows.
        b.simulated_ads.never_ready = true;
        shell::BuildSettings::set_current(b);
        os::clear_opened_addresses();
    }
    ~HouseAdScenes() override {
        reset_house_ads();
        shell::BuildSettings::set_current({});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void SetUp() override {
        if (!fs::exists(fs::path(CAKE_BINARY_DIR) / "pack/house-ads/main.plist"))
            GTEST_SKIP() << "the pack has no house-ad sample; build the assets target";
    }

    // A frame and a short sleep, so that the downloads (on the wall clock) keep up.
    void frame() {
        a.step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    bool pump_until(const std::function<bool()>& pred, double wall_s = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_s);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
        }
        return true;
    }
    bool up(std::string_view name) {
        GameObject* o = e.find_any(name);
        return o && o->active_in_hierarchy();
    }
    Settings& settings() { return e.subsystem<SettingsStore>().get(); }

    fs::path folder_;
};

const std::vector<std::string> kSampleGames = {
    "com.example.bubblebakery", "com.example.puddingpals", "com.example.cookiecastle"};

TEST_F(HouseAdScenes, TheSampleCatalogueFillsTheListsAndTheMenuShowsItsAds) {
    open("splash");
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::interstitalLinks.size() == 3; }));
    EXPECT_EQ(CP_AdsManager::bannerPackages, kSampleGames);
    EXPECT_EQ(SplashAdsManager::splashPackages, kSampleGames);
    EXPECT_EQ(CP_AdsManager::interstitialPackages, kSampleGames);
    for (Picture p : CP_AdsManager::interstitalLinks) EXPECT_TRUE(p);
    EXPECT_EQ(settings().get_string("CPF"), "true");

    ASSERT_TRUE(pump_until([&] { return scene() == "Main MenuE"; }));
    ASSERT_TRUE(pump_until([&] { return up("splashad") && SplashAdsManager::SplashShowed; }));
    EXPECT_TRUE(obj("splashad").get_component<Image>()->override_picture);
    EXPECT_TRUE(up("housebanner"));
    obj("splashad").get_component<Button>()->press();
    EXPECT_EQ(os::opened_addresses().back(),
              "https://store.example/apps/details?id=" +
                  kSampleGames[std::size_t(SplashAdsManager::SplashShownID)]);
    // One manager for the whole run: the copy of a second splash scene goes at once.
    CP_AdsManager* first = CP_AdsManager::cp.get();
    a.load("splash");
    frame();
    EXPECT_EQ(e.find_objects_of_type<CP_AdsManager>(true).size(), 1u);
    EXPECT_EQ(CP_AdsManager::cp.get(), first);
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

TEST_F(HouseAdScenes, AfterALoadingSceneTheHouseInterstitialIsUpUntilClosed) {
    if (!network::reachable()) GTEST_SKIP() << "no network interface: no interstitial is tried";
    open("splash");
    ASSERT_TRUE(pump_until([] { return bool(CP_AdsManager::LoadedInst); }));
    LoadingScene::SceneNumber = 100;
    a.load("LoadingScene");
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::InterstitialShowed; }));
    EXPECT_TRUE(up("houseinterstitial"));
    EXPECT_EQ(obj("gamepicture").get_component<Image>()->override_picture,
              CP_AdsManager::interstitalLinks[0]);
    // The loading scene goes on under it, and the panel stays up over the next scene.
    ASSERT_TRUE(pump_until([&] { return scene() == "Main MenuE"; }));
    EXPECT_TRUE(up("houseinterstitial"));
    obj("closeinterstitial").get_component<Button>()->press();
    frame();
    EXPECT_FALSE(up("houseinterstitial"));
    EXPECT_EQ(CP_AdsManager::linkNumber, 1);
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

TEST_F(HouseAdScenes, RateUsOnTheMenusSecondVisitOfALaterRun) {
    for (bool later_run : {false, true}) {
        SCOPED_TRACE(later_run ? "a later run" : "the first run");
        reset_house_ads();
        settings().delete_all();
        if (later_run) settings().set_int("ShowRateUS", 0);  // an earlier run wrote the key
        open("splash");
        ASSERT_TRUE(pump_until([&] { return scene() == "Main MenuE"; }));
        frame();
        EXPECT_FALSE(up("rateUsDB")) << "not on the first visit";
        a.load("selection");
        frame();
        a.load("Main MenuE");
        frame();
        frame();
        EXPECT_EQ(up("rateUsDB"), later_run);
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
    }
}

}  // namespace
}  // namespace houseads_test
