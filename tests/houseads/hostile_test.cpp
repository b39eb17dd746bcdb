// A catalogue server that misbehaves: every case ends in the failure path of the catalogue it
// hits, with a log line, and the game goes on running and showing nothing it should not.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/houseads/house_ads_fixture.hpp"

namespace houseads_test {
namespace {

using Hostile = HouseAdsTest;

// Each row breaks one catalogue and names the log text that its failure path must leave. The chain
// reads main, banner, splash and interstitial in that order, so interstitial_read tells whether it
// went on past the failure: a banner catalogue that stalls is skipped, while one of random bytes
// stops the chain.
TEST_F(Hostile, EachMisbehaviourEndsInItsFailurePath) {
    enum class Where { Main, Banner, Interstitial };
    struct Row {
        const char* what;
        Where where;
        std::function<void(net_test::HttpServer&, const std::string& path)> misbehave;
        const char* logged;
        bool interstitial_read;  // the interstitial catalogue was still read
    };
    // The logged texts are matched letter for letter, so "Interstial" and "Interstitial ERROR:"
    // are different messages and their spelling must follow the code that logs them.
    const Row rows[] = {
        {"main 404", Where::Main, [](auto& s, auto& p) { s.status(p, 404); }, "Interstial", false},
        {"main far too big", Where::Main,
         [](auto& s, auto& p) { s.huge(p, std::size_t(16) << 20, false); }, "Interstial", false},
        {"main cut off", Where::Main,
         [](auto& s, auto& p) { s.truncated(p, 5000, "<plist><dict><key>Banner"); }, "Interstial",
         false},
        {"main random bytes", Where::Main, [](auto& s, auto& p) { s.random_bytes(p, 3000); },
         "Interstitial ERROR:", false},
        {"main redirect loop", Where::Main, [](auto& s, auto& p) { s.redirect_loop(p); },
         "Interstial", false},
        {"banner stalls", Where::Banner, [](auto& s, auto& p) { s.stall(p, 3); },
         "no banner catalogue", true},
        {"banner random bytes (no game count)", Where::Banner,
         [](auto& s, auto& p) { s.random_bytes(p, 3000); }, "the catalogue chain stops", false},
        {"interstitial 500", Where::Interstitial, [](auto& s, auto& p) { s.status(p, 500); },
         "Interstitial ERROR:", true},
        {"interstitial stalls", Where::Interstitial, [](auto& s, auto& p) { s.stall(p, 3); },
         "Interstitial ERROR:", true},
    };
    const std::vector<Game> games = three_games();
    // Puts up the pictures, whose paths all rows share. The catalogues are served again for each
    // row below.
    serve(games);
    int row_number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        // Without this, a line logged by an earlier row could satisfy the wait below.
        logs.clear();
        // The catalogues of this row under paths of its own, one of them misbehaving.
        const std::string at = "/row" + std::to_string(++row_number);
        // The first row uses /row1/main.plist, the second /row2/main.plist. Fresh paths keep an
        // earlier row's requests out of the hit counts checked below.
        server.text(at + "/main.plist",
                    Catalogue()
                        .add("InterstitialLinks", server.url(at + "/interstitial.plist"))
                        .add("SplashLinks", server.url(at + "/splash.plist"))
                        .add("BannerLinks", server.url(at + "/banner.plist"))
                        .text());
        server.text(at + "/banner.plist", form_catalogue("banner", games).text());
        server.text(at + "/splash.plist", form_catalogue("splash", games).text());
        server.text(at + "/interstitial.plist", interstitial_catalogue(games).text());
        const std::string path = at + (row.where == Where::Main     ? "/main.plist"
                                       : row.where == Where::Banner ? "/banner.plist"
                                                                    : "/interstitial.plist");
        // Comes after the good answers, since it replaces one of them, and before load_ads, which
        // starts the chain at once.
        row.misbehave(server, path);
        load_ads(server.url(at + "/main.plist"));
        // The stalling rows hold their answer for 3 s, well past this limit, so they end as failed
        // downloads.
        fetcher()->download_timeout_s = 0.5;  // for every download after the first
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(pump_until(
            [&] {
                // The log line alone is not enough: when the banner stalls it comes before the
                // interstitial catalogue is asked for, so the wait also covers that request.
                return logs.contains(row.logged) &&
                       (!row.interstitial_read || server.hits(at + "/interstitial.plist") > 0);
            },
            8));
        // Gives a chain that should have stopped the time to go on, so that the zero hits expected
        // below mean something.
        run_for(1);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  8);
        EXPECT_EQ(server.hits(at + "/interstitial.plist") > 0, row.interstitial_read);
        // Nothing half-read is offered: the lists and their counts agree.
        EXPECT_EQ(CP_AdsManager::interstitialPackages.size(), CP_AdsManager::bgColorsList.size());
        EXPECT_LE(CP_AdsManager::totalBannerLinks, int(CP_AdsManager::bannerLinks.size()));
        // Asked twice on purpose: whether or not a picture came in, a repeated request must do no
        // harm. The panel opens in some rows and not in others, hence the condition on the press.
        manager()->ShowInterstitial();
        manager()->ShowInterstitial();
        if (CP_AdsManager::InterstitialShowed) press("closeinterstitial");
        run_for(0.5);
        // The failures are expected to be logged below the Error level.
        EXPECT_EQ(logs.count(LogLevel::Error), 0);
    }
}

// A failed picture keeps its place as an empty entry, so indexes still match the games: places 0
// and 1 are empty and game 2 stays at 2. The landscape pictures are the ones spoiled because the
// screen is 1280 x 720.
TEST_F(Hostile, BadInterstitialPicturesLeaveEmptyPlaces) {
    const std::vector<Game> games = three_games();
    serve(games);
    server.picture_bomb(picture_path(games[0], "int", "land"));
    server.random_bytes(picture_path(games[1], "int", "land"), 5000);
    load_ads(server.url("/main.plist"));
    // Counts places, not usable pictures, so it reaches 3 although two downloads are bad.
    ASSERT_TRUE(chain_done(3));
    EXPECT_FALSE(CP_AdsManager::interstitalLinks[0]);
    EXPECT_FALSE(CP_AdsManager::interstitalLinks[1]);
    EXPECT_TRUE(CP_AdsManager::interstitalLinks[2]);
    // The first usable picture was prepared when it came: the third game's.
    EXPECT_EQ(CP_AdsManager::LoadedInst, CP_AdsManager::interstitalLinks[2]);
    manager()->ShowInterstitial();
    EXPECT_TRUE(CP_AdsManager::InterstitialShowed);
    // The prepared picture's index, so a press would lead to the third game and not to one of the
    // empty places.
    EXPECT_EQ(CP_AdsManager::linkNumber, 2);
}

// A catalogue that came over the network cannot make the game read this device's files.
TEST_F(Hostile, NetworkCataloguesCannotNameLocalFiles) {
    const std::vector<Game> games = three_games();
    serve(games);
    const fs::path secret = folder_ / "secret.plist";
    {
        // The inner block closes the stream, so the whole file is on disk before anything could
        // read it. Its content is a valid banner catalogue: if it were read, the package list
        // would fill.
        std::ofstream out(secret);
        out << form_catalogue("banner", games).text();
    }
    // The capitals check that the scheme is recognised whatever its case; the splash picture below
    // uses the lower-case form.
    server.text("/main.plist",
                main_catalogue().set("BannerLinks", "FILE:" + secret.string()).text());
    Catalogue splash = form_catalogue("splash", games);
    splash.set("landSplashImage0", "file:{pack}/house-ads/bubblebakery-land-splash.png");
    server.text("/splash.plist", splash.text());
    load_ads(server.url("/main.plist"));
    // A refused address does not stop the chain: the interstitials still arrive.
    ASSERT_TRUE(chain_done(3));
    EXPECT_TRUE(logs.contains("names a file of this device"));
    EXPECT_TRUE(CP_AdsManager::bannerPackages.empty()) << "the local banner catalogue was read";
    // Game 0, whose picture address was refused, is left out of the list, and the other two keep
    // their order.
    EXPECT_EQ(SplashAdsManager::splashPackages,
              (std::vector<std::string>{games[1].package, games[2].package}));
}

}  // namespace
}  // namespace houseads_test
