// The splash scene loaded again and again in one run: the components that live for the whole run
// (the catalogue reader, the house-ad manager, the mediation wrapper, the connection check, the
// music carrier) stay one each, the copies each new splash brings go before they start anything,
// and nothing piles up from one visit to the next — objects, components, routines, timed calls,
// downloaded pictures or downloads.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ads/InternetConnectivity.hpp"
#include "ads/MediationAds.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/services/http.hpp"
#include "shell/BgSoundController.hpp"
#include "tests/houseads/house_ads_fixture.hpp"
#include "tests/services/temp_folder.hpp"
#include "tests/support/scene_fixture.hpp"

namespace houseads_test {
namespace {

// The loopback server of the catalogues. NOTE: a base of the fixture before the scene fixture, so
// that it outlives the engine, whose downloads keep connections to it open (a server stopped
// first would wait for them to time out).
struct CatalogueServer {
    net_test::HttpServer server;
};

class SplashAgain : protected CatalogueServer, public scene_test::GameSceneTest {
protected:
    SplashAgain() {
        e.subsystem<SettingsStore>().open(folder_.path() / "settings.txt");
        reset_house_ads();
        serve();
        shell::BuildSettings b;
        b.application_id = "com.example.cakegame";
        b.store_page_pattern = "https://store.example/apps/details?id={id}";
        b.parental_gate = false;
        b.house_ads_address = server.url("/main.plist");
        b.remote_settings_address = server.url("/remote-settings.json");
        b.ping_host = "127.0.0.1";
        b.simulated_ads.never_ready = true;
        shell::BuildSettings::set_current(b);
        // The menu's music, silent, so that its playing can be seen without the built pack.
        AudioClip quiet{.name = "quiet", .channels = 1, .rate_hz = 8000};
        quiet.samples.assign(8000, 0.0f);
        e.subsystem<AudioMixer>().bank().add_clip("music/menu_tune", quiet);
    }
    ~SplashAgain() override {
        reset_house_ads();
        shell::BuildSettings::set_current({});
    }

    // Three games of the game's own category in every form; the rotations tick rarely, so that
    // between two visits nothing is on its way unless something new asked for it.
    void serve() {
        Catalogue main;
        main.add("InterstitialLinks", server.url("/interstitial.plist"))
            .add("SplashLinks", server.url("/splash.plist"))
            .add("BannerLinks", server.url("/banner.plist"));
        Catalogue banner, splash, interstitial;
        const std::vector<Game> games = three_games();
        for (Catalogue* c : {&banner, &splash, &interstitial})
            c->add("NumberOfGames", std::to_string(games.size()), true);
        banner.add("BannerRefreshTime", "600");
        splash.add("SplashRefreshTime", "600");
        interstitial.add("IntCrossPromoFirst", "true").add("Repeat", "true");
        for (std::size_t i = 0; i < games.size(); ++i) {
            const std::string n = std::to_string(i);
            for (Catalogue* c : {&banner, &splash, &interstitial})
                c->add("Game" + n, games[i].package).add("Category" + n, games[i].category);
            for (const char* key : {"PortBannerImage", "landBannerImage"})
                banner.add(key + n, server.url(picture(i, "banner")));
            for (const char* key : {"PortSplashImage", "landSplashImage"})
                splash.add(key + n, server.url(picture(i, "splash")));
            for (const char* key : {"PortIntImage", "landIntImage"})
                interstitial.add(key + n, server.url(picture(i, "int")));
            interstitial.add("BgColor" + n, games[i].colour);
            for (const char* form : {"banner", "splash", "int"})
                server.picture(picture(i, form),
                               net_test::png(40 + 8 * int(i), 24, {9, 9, 9, 255}));
        }
        server.text("/main.plist", main.text());
        server.text("/banner.plist", banner.text());
        server.text("/splash.plist", splash.text());
        server.text("/interstitial.plist", interstitial.text());
        server.text("/remote-settings.json", R"({"pingThreshold": 90})");
    }
    static std::string picture(std::size_t game, const char* form) {
        return "/pictures/" + std::to_string(game) + "-" + form + ".png";
    }

    // A frame and a little wall time, for the downloads.
    void frame() {
        a.step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    bool pump_until(const std::function<bool()>& pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
        }
        return true;
    }
    // Frames until no download is running or being decoded (a few frames in a row).
    bool settle() {
        Http& http = e.subsystem<Http>();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        int quiet = 0;
        while (quiet < 3) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            quiet = http.running() + http.decoding() == 0 ? quiet + 1 : 0;
        }
        return true;
    }

    // What a visit leaves behind, taken at the same moment of each visit.
    struct Census {
        std::size_t objects, components, routines, timed_calls;
        int runtime_pictures;
        std::vector<std::string> persistent;
        bool operator==(const Census&) const = default;
        friend void PrintTo(const Census& c, std::ostream* os) {
            *os << c.objects << " objects, " << c.components << " components, " << c.routines
                << " routines, " << c.timed_calls << " timed calls, " << c.runtime_pictures
                << " downloaded pictures; persistent:";
            for (const std::string& n : c.persistent) *os << ' ' << n;
        }
    };
    Census census() {
        Census c{e.object_count(),
                 e.component_count(),
                 e.routine_count(),
                 e.timed_call_count(),
                 e.subsystem<Renderer>().atlas().runtime_count(),
                 {}};
        for (Transform* t : e.persistent_scene().roots())
            c.persistent.push_back(t->game_object().name());
        return c;
    }
    Settings& settings() { return e.subsystem<SettingsStore>().get(); }
    template <class T>
    std::size_t how_many() const {
        return e.find_objects_of_type<T>(true).size();
    }
    // The menu's music sources that are playing.
    int music_playing() {
        int n = 0;
        for (AudioSource* s : e.find_objects_of_type<AudioSource>(true))
            n += s->clip.name() == "music/menu_tune" && s->is_playing();
        return n;
    }

    TempFolder folder_;
};

TEST_F(SplashAgain, FiftyVisitsKeepOneOfEachWholeRunComponentAndLeaveNothingBehind) {
    constexpr int kVisits = 50;
    Ref<FetchAdsData> reader;
    Ref<CP_AdsManager> manager;
    Ref<MediationAds> wrapper;
    Ref<InternetConnectivity> check;
    Ref<BgSoundController> music;
    std::vector<Picture> pictures;
    Census first_visit{};
    for (int visit = 1; visit <= kVisits; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        load("splash");
        a.step();
        if (visit == 1) {
            reader = e.find_object_of_type<FetchAdsData>(true);
            manager = CP_AdsManager::cp;
            wrapper = MediationAds::Instance;
            check = InternetConnectivity::_instance;
            ASSERT_TRUE(reader && manager && wrapper && check);
            ASSERT_TRUE(pump_until([] { return CP_AdsManager::interstitalLinks.size() == 3; }));
        }
        ASSERT_TRUE(settle());
        if (visit == 1) pictures = CP_AdsManager::interstitalLinks;
        // The same moment of every visit: the splash's first frames, with nothing on its way. From
        // the second visit on everything of the run is there (the music came with the first menu).
        const Census now = census();
        if (visit == 2) first_visit = now;
        if (visit > 2) {
            ASSERT_EQ(now, first_visit) << "something piles up with every visit";
        }

        // One of each for the run, the first ones; their state is what the first made.
        EXPECT_EQ(how_many<FetchAdsData>(), 1u);
        EXPECT_EQ(how_many<CP_AdsManager>(), 1u);
        EXPECT_EQ(how_many<MediationAds>(), 1u);
        EXPECT_EQ(how_many<InternetConnectivity>(), 1u);
        EXPECT_EQ(e.find_object_of_type<FetchAdsData>(true), reader.get());
        EXPECT_EQ(CP_AdsManager::cp.get(), manager.get());
        EXPECT_EQ(MediationAds::Instance.get(), wrapper.get());
        EXPECT_EQ(InternetConnectivity::_instance.get(), check.get());
        EXPECT_EQ(CP_AdsManager::interstitialPackages.size(), 3u);
        EXPECT_EQ(CP_AdsManager::interstitalLinks, pictures) << "the pictures of the first chain";
        for (Picture p : CP_AdsManager::interstitalLinks)
            EXPECT_TRUE(e.subsystem<Renderer>().atlas().is_runtime(p)) << "released under the list";
        EXPECT_EQ(CP_AdsManager::totalInterstitialLinks, 3);
        EXPECT_EQ(CP_AdsManager::bannerPackages.size(), 3u);
        EXPECT_EQ(SplashAdsManager::splashPackages.size(), 3u);
        EXPECT_EQ(check->ping, 90) << "the threshold read by the first check";
        EXPECT_EQ(settings().get_int("ShowRateUS", -1), 0) << "still the first run";
        if (HasFailure()) return;

        // On to the menu, whose music carrier is the first one, playing once.
        ASSERT_TRUE(wait_until([&] { return scene() == "Main MenuE"; }, 5));
        a.step();
        if (visit == 1) music = BgSoundController::instance;
        ASSERT_TRUE(music);
        EXPECT_EQ(BgSoundController::instance.get(), music.get());
        EXPECT_EQ(how_many<BgSoundController>(), 1u);
        EXPECT_EQ(music_playing(), 1);
        if (HasFailure()) return;
        ASSERT_TRUE(settle());
    }
    // One catalogue chain and one threshold read for the whole run.
    for (const char* path : {"/main.plist", "/banner.plist", "/splash.plist", "/interstitial.plist",
                             "/remote-settings.json"})
        EXPECT_EQ(server.hits(path), 1) << path;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(server.hits(picture(i, "int")), 1) << i;
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace houseads_test
