// The mediation wrapper and the connection check in the game's own scenes: the run's banner,
// the loading scene's interstitial after the check (or none: no network, a check already running,
// a ping that fails or gets no answer, the first screen), the ping threshold from the remote
// settings, and an ad tap that must pass the parental gate.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ads/CP_AdsManager.hpp"
#include "ads/InternetConnectivity.hpp"
#include "ads/MediationAds.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/remote_settings.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "shell/ParentalGate.hpp"
#include "tests/mediation/mediation_fixture.hpp"
#include "tests/support/http_server.hpp"

namespace mediation_test {
namespace {

class Flow : public MediationSceneTest {
protected:
    bool overlay_up() { return ads().overlay() != nullptr; }
    InternetConnectivity& check() { return *InternetConnectivity::_instance.get(); }
    bool house_interstitial_up() {
        return a.globals().value("CP_AdsManager.InterstitialShowed", false);
    }
    // Frames with a little wall time each, for downloads (file: addresses go through curl too).
    void run_with_downloads(double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            a.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(Flow, TheWrappersBannerIsStandardAtTheBottomCentreAndKeepsItsStripOfTheScreen) {
    simulated({.banner_ready_s = 1});
    // With its own default fields the wrapper asks for a standard banner at the bottom centre.
    {
        GameObject& plain = e.create_object("MediationAds");
        MediationAds& defaults = plain.add_component<MediationAds>();
        a.step();
        ASSERT_TRUE(defaults.bannerAdView);
        EXPECT_EQ(defaults.bannerAdView->size(), BannerSize::Standard);
        EXPECT_EQ(defaults.bannerAdView->position_flags(), 32 | 2);
        e.destroy(plain);
        a.step();
    }
    // The run's wrapper (prefabs/mediation.json) keeps the defaults. Until the banner shows, the
    // scene has the whole screen.
    start_game();
    MediationAds* wrapper = MediationAds::Instance.get();
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(wrapper->bannerAdView);
    EXPECT_EQ(wrapper->bannerAdView->size(), BannerSize::Standard);
    EXPECT_EQ(wrapper->bannerAdView->position_flags(), 32 | 2);
    EXPECT_FALSE(wrapper->bannerAdView->visible());
    EXPECT_EQ(e.screen().game_height_px(), 720);
    a.wait(1.1);
    GameObject* strip = SimulatedAds::banner_strip(*wrapper->bannerAdView);
    ASSERT_NE(strip, nullptr);
    const UiRect r = strip->get_component<RectLayout>()->screen_rect();
    EXPECT_NEAR(r.size.x, 640, 1);  // 320 x 50 on a 1280 x 720 screen of 640 x 360 units
    EXPECT_NEAR(r.size.y, 100, 1);
    EXPECT_NEAR(r.center().x, 640, 1);
    EXPECT_NEAR(r.min.y, 0, 1);
    // Once it shows, the scene is fitted above its strip: the bottom of the camera's view is the
    // strip's top edge, and the rest of the strip beside the banner takes the touches there.
    EXPECT_EQ(e.screen().reserved_bottom_px(), 100);
    EXPECT_EQ(e.screen().game_height_px(), 620);
    Camera* cam = Camera::main(e);
    ASSERT_NE(cam, nullptr);
    const Vec3 view_bottom = cam->transform().position() - Vec3{0, cam->size, 0};
    EXPECT_NEAR(cam->world_to_screen(view_bottom).y, 100, 0.5);
    EXPECT_NEAR(cam->screen_to_world({640, 100, 0}).y, view_bottom.y, 1e-3);
    GameObject* beside = e.subsystem<UiSystem>().hit_test({100, 50});
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->name(), "band");

    // It stays through the scenes; a later splash's wrapper goes at once, the banner stays.
    const std::shared_ptr<BannerView> view = wrapper->bannerAdView;
    load("Main MenuE");
    a.step();
    load("splash");
    a.step();
    EXPECT_EQ(MediationAds::Instance.get(), wrapper);
    EXPECT_EQ(e.find_objects_of_type<MediationAds>().size(), 1u);
    EXPECT_EQ(wrapper->bannerAdView, view);
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(e.screen().reserved_bottom_px(), 100);
    // Moved off the edge (the medium-rectangle call) it lies over the scene; hidden, it gives
    // the strip back (to the house banner, when one has come: 60 pixels).
    const auto house_strip = [] { return CP_AdsManager::BannerShowed ? 60 : 0; };
    wrapper->ShowRectBanner();
    a.step();
    EXPECT_EQ(e.screen().reserved_bottom_px(), house_strip());
    wrapper->ShowTopBanner();
    a.wait(1.1);
    EXPECT_EQ(e.screen().reserved_bottom_px(), 100);
    wrapper->HideBanner();
    a.step();
    EXPECT_EQ(e.screen().reserved_bottom_px(), house_strip());

    // The wrapper's alignments map to the service's flags.
    struct Row {
        MediationAds::Vertical v;
        MediationAds::Horizontal h;
        int flags;
    };
    using V = MediationAds::Vertical;
    using H = MediationAds::Horizontal;
    for (const Row& row : {Row{V::Top, H::HorizontalCenter, 8 | 2}, Row{V::Bottom, H::Left, 32 | 1},
                           Row{V::VerticalCenter, H::Right, 16 | 4}}) {
        wrapper->VerticalAlignment = row.v;
        wrapper->HorizontalAlignment = row.h;
        wrapper->bannerSize = MediationAds::BannerSize::MediumRectangle;
        wrapper->LoadBanner();
        EXPECT_EQ(wrapper->bannerAdView->position_flags(), row.flags);
        EXPECT_EQ(wrapper->bannerAdView->size(), BannerSize::MediumRectangle);
        EXPECT_FALSE(view->visible()) << "the view it replaced is gone";
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(Flow, ALoadingSceneShowsTheServicesInterstitialAfterTheCheckAndStillMovesOn) {
    SKIP_WITHOUT_NETWORK();
    simulated({.interstitial_ready_s = 0.5});
    start_game();
    a.wait(1);
    load("LoadingScene");
    EXPECT_TRUE(wait_until([&] { return overlay_up(); }, 1));
    EXPECT_EQ(logged("Ping is : "), 1);
    EXPECT_FALSE(house_interstitial_up()) << "the service had one: no house interstitial";
    EXPECT_EQ(scene(), "LoadingScene");
    // The bar fills under the ad; the next scene opens after five seconds and the ad goes with
    // the loading scene.
    EXPECT_TRUE(wait_until([&] { return scene() == "Shop"; }, 5.5));
    a.step();
    EXPECT_FALSE(overlay_up());
    EXPECT_EQ(e.find_any("SimulatedInterstitial"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Flow, WithTheNetworkOffTheLoadingSceneNeitherPingsNorShowsAnAd) {
    simulated({.interstitial_ready_s = 0});
    start_game();
    a.wait(0.5);
    ASSERT_TRUE(ads().interstitial_loaded());
    network::force_unreachable(true);
    load("LoadingScene");
    bool ever_busy = false, ever_shown = false;
    while (scene() == "LoadingScene" && now() < 10) {
        a.step();
        ever_busy = ever_busy || check().busy;
        ever_shown = ever_shown || overlay_up();
    }
    EXPECT_EQ(scene(), "Shop");
    EXPECT_FALSE(ever_busy);
    EXPECT_FALSE(ever_shown);
    EXPECT_EQ(logged("Ping is : "), 0);
    // Not the house interstitial either.
    EXPECT_FALSE(house_interstitial_up());
}

TEST_F(Flow, WithoutAServiceInterstitialTheHouseInterstitialIsOffered) {
    SKIP_WITHOUT_NETWORK();
    if (!std::filesystem::exists(std::filesystem::path(CAKE_BINARY_DIR) /
                                 "pack/house-ads/interstitial.plist"))
        GTEST_SKIP() << "the runtime pack (with the bundled house ads) has not been built";
    simulated({.never_ready = true});
    start_game();
    // The bundled house catalogue and its pictures arrive while the splash is up (the pictures
    // decode on a worker thread, so how long that takes depends on how busy the machine is).
    const auto pictures_in = [] {
        const auto& pictures = CP_AdsManager::interstitalLinks;
        return !pictures.empty() &&
               std::all_of(pictures.begin(), pictures.end(), [](auto& p) { return bool(p); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    run_with_downloads(0.5);
    while (!pictures_in() && std::chrono::steady_clock::now() < deadline)
        run_with_downloads(1.0 / 60);
    ASSERT_TRUE(pictures_in()) << "the bundled house ads' pictures did not arrive";
    load("LoadingScene");
    bool shown = false;
    // The ping must answer within a second of game time: frames of 10 ms of wall time give a
    // busy machine's ping thread room for that.
    while (!shown && scene() == "LoadingScene") {
        a.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = house_interstitial_up();
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(overlay_up());
}

TEST_F(Flow, ASecondLoadingSceneWhileTheCheckRunsIsDroppedAndASilentPingShowsNothing) {
    SKIP_WITHOUT_NETWORK();
    SilentPort silent;
    shell::BuildSettings s = shell::BuildSettings::current();
    s.ping_host = silent.address();
    s.simulated_ads.interstitial_ready_s = 0;
    shell::BuildSettings::set_current(s);
    start_game();
    load("LoadingScene");
    a.wait(0.5);
    ASSERT_TRUE(check().busy);
    load("LoadingScene");
    a.wait(0.5);
    EXPECT_EQ(logged("this request is dropped"), 1);
    // The one check runs out after about 0.05 s x timeOut / frame time = 3 s of game time, and
    // takes the connection as unavailable: no interstitial, though one is loaded.
    EXPECT_TRUE(wait_until([&] { return !check().busy; }, 4));
    EXPECT_GT(now(), 2.9);
    EXPECT_EQ(logged("Ping is : -1"), 1);
    EXPECT_TRUE(ads().interstitial_loaded());
    EXPECT_FALSE(overlay_up());
}

TEST_F(Flow, AFailedOrSilentPingReportsTheConnectionAsUnavailable) {
    SilentPort silent;
    start_game();
    struct Row {
        std::string address;
        bool available;
    };
    for (const Row& row : {Row{"no-such-host.example", false}, Row{silent.address(), false},
                           Row{"127.0.0.1", true}}) {
        SCOPED_TRACE(row.address);
        std::optional<std::pair<bool, int>> answer;
        check().CheckPing(row.address, [&](bool ok, int ms) { answer = {ok, ms}; });
        ASSERT_TRUE(wait_until([&] { return answer.has_value(); }, 5));
        EXPECT_EQ(answer->first, row.available);
        if (row.available)
            EXPECT_GE(answer->second, 0);
        else
            EXPECT_EQ(answer->second, -1);
        EXPECT_FALSE(check().busy);
        EXPECT_EQ(check().tempTime, 0);
    }
}

TEST_F(Flow, ThePingThresholdComesFromTheRemoteSettingsWithAFallbackOf100) {
    net_test::HttpServer server;
    server.stall("/remote.json", 0.3, R"({"pingThreshold": 85})");
    server.status("/missing.json", 404);
    for (auto [path, threshold] :
         {std::pair{"/remote.json", 85}, std::pair{"/missing.json", 100}}) {
        SCOPED_TRACE(path);
        Engine engine{3};
        Automation run(engine);
        engine.subsystem<SettingsStore>().open(folder_.path() / "settings2.txt");
        shell::BuildSettings s = shell::BuildSettings::current();
        s.remote_settings_address = server.url(path);
        shell::BuildSettings::set_current(s);
        auto& c =
            engine.create_object("InternetConnectivity").add_component<InternetConnectivity>();
        EXPECT_EQ(c.ping, 130) << "the component's own value until the settings are read";
        for (int i = 0; i < 3000 && !engine.subsystem<RemoteSettings>().settled(); ++i) {
            run.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.step();
        EXPECT_EQ(c.ping, threshold);
    }
}

TEST_F(Flow, NoFullScreenAdCoversTheFirstScreen) {
    simulated({.interstitial_ready_s = 0, .rewarded_ready_s = 0});
    start_game();
    a.step();
    ASSERT_EQ(e.active_scene().build_index, 0);
    ASSERT_TRUE(ads().interstitial_loaded());
    MediationAds::Instance->ShowInterstitialAd();
    a.wait(0.5);
    ads().show_rewarded();
    a.step();
    EXPECT_FALSE(overlay_up());
    EXPECT_TRUE(ads().interstitial_loaded());
}

TEST_F(Flow, TappingTheBannerAsksAnAdultBeforeTheStorePageOpens) {
    simulated({.banner_ready_s = 0});
    start_game();
    a.step();
    ASSERT_TRUE(a.tap("SimulatedBanner/strip"));
    ParentalGate* gate = ParentalGate::showing();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(os::opened_addresses().empty());
    for (int d : gate->digits()) gate->press_digit(d);
    EXPECT_EQ(os::opened_addresses(),
              std::vector<std::string>{"https://store.example/apps/details?id=" +
                                       std::string(SimulatedAds::kAdvertisedApp)});
}

}  // namespace
}  // namespace mediation_test
