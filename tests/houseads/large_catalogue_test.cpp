// Catalogues of 13,000 games (just under the download size limit) as the chain reads them: their
// repeated warnings are summed up, the reading is spread over frames with a bounded amount of
// work in each, and what it leaves (lists, counts, stored settings, its log) is what reading each
// catalogue in one frame leaves.
#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/http.hpp"
#include "tests/houseads/house_ads_fixture.hpp"

namespace houseads_test {
namespace {

using catalogue_text::every;
using catalogue_text::Form;
using catalogue_text::ManyGames;

constexpr int kGames = 13000;

// What a chain left behind.
struct Outcome {
    std::vector<std::string> banner_packages, banner_links, splash_packages, splash_links;
    std::vector<std::string> interstitial_packages, colours;
    std::vector<bool> interstitial_pictures;  // which games' pictures came
    int total_banner = 0, total_splash = 0, total_interstitial = 0;
    Settings::Values settings;
    std::string settings_file;
    // What FetchAdsData logged (with its summaries: its "exception" lines are the query's, as the
    // banner rotation's are, and the two interleave as the frames go).
    std::vector<std::string> lines;
    bool operator==(const Outcome&) const = default;
};

class LargeCatalogues : public HouseAdsTest {
protected:
    // Every picture address of the large catalogues is the one served picture (the query tells
    // the games apart), so that the banner and the interstitials come as in play.
    std::string picture(int i, const char* orientation) const {
        return server.url("/p?" + std::to_string(i) + orientation[0]);
    }
    ManyGames many(Form form) const {
        ManyGames m{.form = form, .games = kGames};
        m.picture = [this](int i, const char* o) { return picture(i, o); };
        // Only a few interstitial games are taken: each is a picture download.
        if (form == Form::Interstitial) m.own_every = 1000;
        return m;
    }
    // Serves the main catalogue and these three, checking that each is under the size limit.
    void serve_catalogues(const Catalogue& banner, const Catalogue& splash,
                          const Catalogue& interstitial) {
        server.text("/main.plist", main_catalogue().text());
        server.picture("/p", net_test::png(64, 24, {200, 100, 50, 255}));
        for (auto [path, c] : {std::pair{"/banner.plist", &banner},
                               {"/splash.plist", &splash},
                               {"/interstitial.plist", &interstitial}}) {
            const std::string text = c->text();
            ASSERT_LT(text.size(), HttpLimits{}.max_bytes) << path;
            server.text(path, text);
        }
    }

    // The stored settings an earlier run with a good catalogue left.
    void earlier_good_run() {
        settings().delete_all();
        for (auto [key, value] : {std::pair{"NumberOfBannerGamesVar", "2"},
                                  {"BannerRefreshTime", "9"},
                                  {"NumberOfSplashGamesVar", "2"},
                                  {"SplashRefreshTime", "9"},
                                  {"NumberOfInterstitialGamesVar", "2"},
                                  {"CPF", "false"},
                                  {"Repeat", "false"}})
            settings().set_string(key, value);
        settings().set_int("ShowRateUS", 1);
        frame();
    }

    // Frames until the chain has nothing left to do: the splash list is final, no download runs
    // and the reading did no work for a few frames.
    bool settle() {
        int quiet = 0;
        long long last = -1;
        return pump_until(
            [&] {
                const FetchAdsData* f = fetcher();
                const Http& http = e.subsystem<Http>();
                const long long work = f ? f->catalogue_work_done() : 0;
                const bool idle = FetchAdsData::splash_list_final() && http.running() == 0 &&
                                  http.decoding() == 0 && work == last;
                last = work;
                quiet = idle ? quiet + 1 : 0;
                return quiet >= 3;
            },
            120);
    }

    // One run of the chain from the earlier run's settings, `work` entries a frame.
    Outcome run(int work) {
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        earlier_good_run();
        logs.clear();
        load_ads(server.url("/main.plist"));
        fetcher()->catalogue_work_per_frame = work;
        EXPECT_TRUE(settle());
        Outcome o;
        o.banner_packages = CP_AdsManager::bannerPackages;
        o.banner_links = CP_AdsManager::bannerLinks;
        o.splash_packages = SplashAdsManager::splashPackages;
        o.splash_links = SplashAdsManager::splashLinks;
        o.interstitial_packages = CP_AdsManager::interstitialPackages;
        o.colours = CP_AdsManager::bgColorsList;
        for (Picture p : CP_AdsManager::interstitalLinks)
            o.interstitial_pictures.push_back(bool(p));
        o.total_banner = CP_AdsManager::totalBannerLinks;
        o.total_splash = SplashAdsManager::totalSplashLinks;
        o.total_interstitial = CP_AdsManager::totalInterstitialLinks;
        o.settings = settings().values();
        std::ifstream in(settings().file(), std::ios::binary);
        o.settings_file.assign(std::istreambuf_iterator<char>(in), {});
        for (const LogLine& l : logs.lines())
            if (l.text.starts_with("FetchAdsData") || l.text.starts_with("Interstitial"))
                o.lines.push_back(l.text);
        return o;
    }
};

// A catalogue whose games are nearly all bad writes a few lines of each problem and one line
// that says how many more there were.
TEST_F(LargeCatalogues, RepeatedWarningsAreSummedUp) {
    ManyGames banner = many(Form::Banner), splash = many(Form::Splash);
    ManyGames interstitial = many(Form::Interstitial);
    for (ManyGames* m : {&banner, &splash, &interstitial}) m->bad_id_every = 2;
    banner.file_picture_every = splash.file_picture_every = 3;
    serve_catalogues(many_games(banner), many_games(splash), many_games(interstitial));
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(settle());

    // How many games have each problem, by the rules the catalogues were made with.
    int bad_ids = 0, file_pictures = 0;
    for (int i = 0; i < kGames; ++i) bad_ids += every(2, i), file_pictures += every(3, i);
    const std::string more = "FetchAdsData: \u2026 and ";
    const auto held_back = [](int n) { return RepeatedWarnings::with_thousands(n - 3); };
    for (const char* form : {"banner", "splash", "interstitial"}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(logs.contains(more + held_back(bad_ids) + " more " + form +
                                  " games with a package that is no application id"));
        if (std::string(form) != "interstitial") {
            EXPECT_TRUE(
                logs.contains(more + held_back(file_pictures) + " more " + form +
                              " games with a picture address naming a file of this device"));
        }
    }
    int exception_lines = 0;
    for (const LogLine& l : logs.lines()) exception_lines += l.text.starts_with("exception");
    // Three catalogues and the banner's rotation (which asks about one game a turn), three each.
    EXPECT_LE(exception_lines, 4 * RepeatedWarnings::kShown);
    // 39,000 bad entries: a few lines of each kind, a summary, and the lines of the chain itself.
    EXPECT_LE(logs.lines().size(), 40u);
    // The games are still read as before: a bad id is not installed, a file picture is left out.
    EXPECT_EQ(int(CP_AdsManager::bannerPackages.size()), kGames - file_pictures);
    EXPECT_EQ(CP_AdsManager::interstitialPackages.size(), std::size_t((kGames - 1) / 1000 + 1));
}

// Thousands of pictures refused at once (an address the game does not fetch) are gone through
// a frame at a time, where each used to ask for the next one call by call until the stack gave.
TEST_F(LargeCatalogues, PicturesRefusedAtOnceAreGoneThroughWithoutEndlessCalls) {
    ManyGames banner = many(Form::Banner), interstitial = many(Form::Interstitial);
    banner.picture = interstitial.picture = [](int i, const char*) {
        return "ftp://127.0.0.1/" + std::to_string(i) + ".png";
    };
    interstitial.own_every = 1;
    serve_catalogues(many_games(banner), many_games(many(Form::Splash)), many_games(interstitial));
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(pump_until(
        [] {
            return CP_AdsManager::interstitalLinks.size() == std::size_t(kGames) &&
                   CP_AdsManager::totalInterstitialLinks == kGames;
        },
        120));
    EXPECT_TRUE(std::none_of(CP_AdsManager::interstitalLinks.begin(),
                             CP_AdsManager::interstitalLinks.end(),
                             [](Picture p) { return bool(p); }));
    EXPECT_TRUE(
        logs.contains("FetchAdsData: \u2026 and " + RepeatedWarnings::with_thousands(kGames - 3) +
                      " more interstitial games with a picture that could not be downloaded"));
    // The banner tries the next game's picture each frame, summing up what it held back.
    run_for(0.5);
    EXPECT_FALSE(CP_AdsManager::BannerShowed);
    // Asked for an interstitial, the manager walks the list kTurnsPerFrame games a frame (each
    // turn asks whether the game is installed) and finds none to show.
    manager()->ShowInterstitial();
    EXPECT_EQ(CP_AdsManager::linkNumber, CP_AdsManager::kTurnsPerFrame);
    ASSERT_TRUE(pump_until([&] { return logs.contains("more interstitial games without"); }));
    EXPECT_TRUE(logs.contains("CP_AdsManager: \u2026 and " +
                              RepeatedWarnings::with_thousands(kGames + 1 - 3) +
                              " more interstitial games without a picture"));
    EXPECT_FALSE(CP_AdsManager::LoadedInst);
    EXPECT_LE(logs.lines().size(), 40u);
    EXPECT_EQ(logs.count(LogLevel::Error), 0);
}

// Spread over frames or read at once, a table of catalogues leaves the same lists, counts,
// stored settings (values and file) and log lines; a catalogue that breaks half-way leaves what
// an earlier run stored.
TEST_F(LargeCatalogues, SpreadOverFramesEndsAsReadAtOnce) {
    const std::vector<Game> games = three_games();
    ManyGames bad_banner = many(Form::Banner), bad_splash = many(Form::Splash);
    ManyGames bad_interstitial = many(Form::Interstitial);
    for (ManyGames* m : {&bad_banner, &bad_splash, &bad_interstitial}) m->bad_id_every = 2;
    bad_banner.file_picture_every = bad_splash.file_picture_every = 3;
    bad_banner.missing_game_every = bad_splash.missing_game_every = 7;
    // Half-way through, a taken game without its picture (the banner breaks off there, and the
    // chain with it) ...
    Catalogue breaks_off = many_games(many(Form::Banner));
    breaks_off.drop("landBannerImage6500");
    // ... and a key that comes twice (the splash catalogue is left unread, and the chain stops).
    Catalogue twice = many_games(many(Form::Splash));
    twice.pairs.insert(twice.pairs.begin() + std::ptrdiff_t(twice.pairs.size() / 2),
                       {"Game42", "com.example.again"});
    struct Row {
        const char* what;
        Catalogue banner, splash, interstitial;
        bool large;
    };
    const Row rows[] = {
        {"small and good", form_catalogue("banner", games), form_catalogue("splash", games),
         interstitial_catalogue(games), false},
        {"large and good", many_games(many(Form::Banner)), many_games(many(Form::Splash)),
         many_games(many(Form::Interstitial)), true},
        {"large with bad entries", many_games(bad_banner), many_games(bad_splash),
         many_games(bad_interstitial), true},
        {"banner broken half-way", breaks_off, many_games(many(Form::Splash)),
         many_games(many(Form::Interstitial)), true},
        {"splash broken half-way", many_games(many(Form::Banner)), twice,
         many_games(many(Form::Interstitial)), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        serve(games);
        serve_catalogues(row.banner, row.splash, row.interstitial);
        const Outcome at_once = run(INT_MAX);
        const Outcome spread = run(FetchAdsData::kWorkPerFrame);
        if (row.large) {
            EXPECT_GT(fetcher()->catalogue_work_done(), FetchAdsData::kWorkPerFrame)
                << "read in one frame";
        }
        EXPECT_EQ(spread.banner_packages, at_once.banner_packages);
        EXPECT_EQ(spread.banner_links, at_once.banner_links);
        EXPECT_EQ(spread.splash_packages, at_once.splash_packages);
        EXPECT_EQ(spread.splash_links, at_once.splash_links);
        EXPECT_EQ(spread.interstitial_packages, at_once.interstitial_packages);
        EXPECT_EQ(spread.colours, at_once.colours);
        EXPECT_EQ(spread.interstitial_pictures, at_once.interstitial_pictures);
        EXPECT_EQ(spread.total_banner, at_once.total_banner);
        EXPECT_EQ(spread.total_splash, at_once.total_splash);
        EXPECT_EQ(spread.total_interstitial, at_once.total_interstitial);
        EXPECT_EQ(spread.settings, at_once.settings);
        EXPECT_EQ(spread.settings_file, at_once.settings_file);
        EXPECT_EQ(spread.lines, at_once.lines);
        EXPECT_TRUE(spread == at_once);
        const std::string what = row.what;
        if (what.ends_with("broken half-way")) {
            // What the broken catalogue would have stored is not stored: the earlier run's
            // splash settings stay.
            EXPECT_EQ(spread.settings.at("NumberOfSplashGamesVar"), Settings::Value("2"));
            EXPECT_EQ(spread.settings.at("SplashRefreshTime"), Settings::Value("9"));
            EXPECT_TRUE(spread.splash_packages.empty());
            EXPECT_TRUE(spread.interstitial_packages.empty());
        }
        if (what == "banner broken half-way") {
            // Read up to the game without its picture; its count was stored before the games.
            EXPECT_EQ(spread.banner_packages.size(), 6500u);
            EXPECT_EQ(spread.settings.at("NumberOfBannerGamesVar"),
                      Settings::Value(std::to_string(kGames)));
        }
        if (what == "splash broken half-way") {
            EXPECT_EQ(spread.banner_packages.size(), std::size_t(kGames));
        }
    }
}

// The work of a frame is bounded: a catalogue of 13,000 games takes many frames, none of which
// does more than the budget.
TEST_F(LargeCatalogues, NoFrameDoesMoreThanItsShare) {
    serve_catalogues(many_games(many(Form::Banner)), many_games(many(Form::Splash)),
                     many_games(many(Form::Interstitial)));
    load_ads(server.url("/main.plist"));
    const long long budget = fetcher()->catalogue_work_per_frame;
    long long last = 0, most = 0;
    int frames_working = 0, banner_served_at = -1, splash_asked_at = -1;
    const std::size_t pictures = (kGames - 1) / 1000 + 1;  // the interstitial games taken
    for (int f = 0; CP_AdsManager::interstitalLinks.size() < pictures ||
                    CP_AdsManager::totalInterstitialLinks != int(pictures);
         ++f) {
        ASSERT_LT(f, 20000) << "the chain did not end";
        frame();
        const long long work = fetcher()->catalogue_work_done();
        most = std::max(most, work - last);
        frames_working += work > last;
        last = work;
        if (banner_served_at < 0 && server.hits("/banner.plist") > 0) banner_served_at = f;
        if (splash_asked_at < 0 && server.hits("/splash.plist") > 0) splash_asked_at = f;
    }
    EXPECT_LE(most, budget);
    // The banner catalogue alone asks for at least this many frames: every game is looked at.
    const int banner_frames = kGames * FetchAdsData::kGameWork / int(budget);
    EXPECT_GE(splash_asked_at - banner_served_at, banner_frames);
    EXPECT_GE(frames_working, 3 * banner_frames);
    EXPECT_EQ(CP_AdsManager::bannerPackages.size(), std::size_t(kGames));
    EXPECT_EQ(SplashAdsManager::splashPackages.size(), std::size_t(kGames));
}

}  // namespace
}  // namespace houseads_test
