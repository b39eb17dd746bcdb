// The catalogue chain against a loopback server: main → banner → splash → interstitial →
// pictures, what it stores and which games it keeps, and where it stops when a catalogue breaks
// the rules.
#include <string>
#include <vector>

#include "tests/houseads/house_ads_fixture.hpp"

namespace houseads_test {
namespace {

using Chain = HouseAdsTest;

// Loads a main catalogue from a local server, lets the chain fetch the others, then compares
// request counts, stored settings and the managers' lists with what the served games should give.
// Those lists are static, so tests that run several cases reset them, and they destroy the objects
// of the previous case and step a frame before the next. Within a case the order matters: the
// standard catalogues are served first, single ones are then replaced, and only then does loading
// start. The server's request counts carry on through a test, so repeated cases compare with a
// count taken beforehand.
TEST_F(Chain, RunsMainBannerSplashInterstitialAndPicturesInOrder) {
    const std::vector<Game> games = three_games();
    serve(games);
    // The banner catalogue comes late: nothing after it may be asked for meanwhile.
    server.stall("/banner.plist", 0.4, form_catalogue("banner", games).text());
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(pump_until([&] { return server.hits("/banner.plist") == 1; }));
    // 0.2 s is half of the 0.4 s for which the banner catalogue is held back, so a splash request
    // in this time would mean the chain did not wait.
    run_for(0.2);
    EXPECT_EQ(server.hits("/splash.plist"), 0) << "the splash catalogue waits for the banner's";
    EXPECT_EQ(server.hits("/interstitial.plist"), 0);

    ASSERT_TRUE(chain_done(3));
    EXPECT_EQ(server.hits("/main.plist"), 1);
    EXPECT_EQ(server.hits("/splash.plist"), 1);
    EXPECT_EQ(server.hits("/interstitial.plist"), 1);

    Settings& s = settings();
    // The addresses and counts are stored as text, which is why even the numbers are read with
    // get_string.
    EXPECT_EQ(s.get_string("InterstitialLink"), server.url("/interstitial.plist"));
    EXPECT_EQ(s.get_string("SplashLinks"), server.url("/splash.plist"));
    EXPECT_EQ(s.get_string("BannerLink"), server.url("/banner.plist"));
    EXPECT_EQ(s.get_string("NumberOfBannerGamesVar"), "3");
    EXPECT_EQ(s.get_string("NumberOfSplashGamesVar"), "3");
    EXPECT_EQ(s.get_string("NumberOfInterstitialGamesVar"), "3");
    EXPECT_EQ(s.get_string("BannerRefreshTime"), "2");
    EXPECT_EQ(s.get_string("SplashRefreshTime"), "2");
    EXPECT_EQ(s.get_string("CPF"), "true");
    EXPECT_EQ(s.get_string("Repeat"), "true");

    const std::vector<std::string> packages = {games[0].package, games[1].package,
                                               games[2].package};
    EXPECT_EQ(CP_AdsManager::bannerPackages, packages);
    EXPECT_EQ(SplashAdsManager::splashPackages, packages);
    EXPECT_EQ(CP_AdsManager::interstitialPackages, packages);
    // The colours stay as text in their three notations, with "#", with "0x" and bare; nothing is
    // converted at this stage.
    EXPECT_EQ(CP_AdsManager::bgColorsList,
              (std::vector<std::string>{"#FFD6E5", "0xC9F2D9", "BDE7FF"}));
    EXPECT_EQ(CP_AdsManager::totalBannerLinks, 3);
    EXPECT_EQ(SplashAdsManager::totalSplashLinks, 3);
    // The pictures came one after another, in the games' order; the first was prepared at once.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(width_px(CP_AdsManager::interstitalLinks[i]), width_of_game(i)) << i;
    EXPECT_EQ(CP_AdsManager::LoadedInst, CP_AdsManager::interstitalLinks[0]);
    // The manager was asked for its first banner: the banner shows the first game.
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::BannerShowed; }));
    EXPECT_EQ(CP_AdsManager::bannerShownID, 0);
    EXPECT_TRUE(active("housebanner"));
}

TEST_F(Chain, PicturesOfTheScreensOrientation) {
    struct Row {
        Screen screen;
        const char* orientation;
    };
    // The first row is taller than wide and expects the "port" pictures, the second is wider than
    // tall and expects "land".
    for (const Row& row : {Row{{720, 1280}, "port"}, Row{{1280, 720}, "land"}}) {
        SCOPED_TRACE(row.orientation);
        // The lists are static and would still hold the games of the first orientation in the
        // second pass.
        reset_house_ads();
        // Has to be set before loading, as the picture addresses are picked while the catalogues
        // are read.
        e.screen() = row.screen;
        const std::vector<Game> games = three_games();
        serve(games);
        const std::string other = std::string(row.orientation) == "port" ? "land" : "port";
        // Counts taken before loading: in the second pass the "port" picture has already been
        // fetched once, so only the difference tells what this pass asked for.
        const int ours = server.hits(picture_path(games[0], "int", row.orientation));
        const int others = server.hits(picture_path(games[0], "int", other.c_str()));
        load_ads(server.url("/main.plist"));
        ASSERT_TRUE(chain_done(3));
        // For banners and splashes the stored address is checked; the interstitial picture is
        // checked by the requests the server got.
        EXPECT_EQ(CP_AdsManager::bannerLinks[1],
                  server.url(picture_path(games[1], "banner", row.orientation)));
        EXPECT_EQ(SplashAdsManager::splashLinks[2],
                  server.url(picture_path(games[2], "splash", row.orientation)));
        EXPECT_EQ(server.hits(picture_path(games[0], "int", row.orientation)), ours + 1);
        EXPECT_EQ(server.hits(picture_path(games[0], "int", other.c_str())), others);
        // Clears the scene between passes. Destroyed objects are freed at the end of a frame, so
        // the frame below is needed before the next pass starts.
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
    }
}

// Games of another category and installed games are left out everywhere; the interstitial lists
// stay aligned.
TEST_F(Chain, KeepsOnlyTheGamesOwnCategoryNotInstalled) {
    std::vector<Game> games = three_games();
    // Put in the middle and not at the end, so the games behind it move up: catalogue indices 0, 2
    // and 3 become list positions 0, 1 and 2.
    games.insert(games.begin() + 1, Game{"com.example.racerpup", "racing", "#000000"});
    // Has the right category, so only the installed list set below can be the reason for leaving
    // it out.
    games.push_back(Game{"com.example.jellyjam", "maker", "#00FF00"});
    settings().set_string("InstalledPackages", "com.example.jellyjam");
    serve(games);
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    const std::vector<std::string> kept = {games[0].package, games[2].package, games[3].package};
    EXPECT_EQ(CP_AdsManager::bannerPackages, kept);
    EXPECT_EQ(SplashAdsManager::splashPackages, kept);
    EXPECT_EQ(CP_AdsManager::interstitialPackages, kept);
    // The colours of the two dropped games must be missing too, or every later colour would belong
    // to the wrong game.
    EXPECT_EQ(CP_AdsManager::bgColorsList,
              (std::vector<std::string>{"#FFD6E5", "0xC9F2D9", "BDE7FF"}));
    // Position 1 in the list is game 2 of the catalogue; the width of a served picture tells which
    // game it belongs to.
    EXPECT_EQ(width_px(CP_AdsManager::interstitalLinks[1]), width_of_game(2));
    EXPECT_EQ(CP_AdsManager::bannerLinks[1], server.url(picture_path(games[2], "banner", "land")));
    // A game that is left out must not cost a download either.
    EXPECT_EQ(server.hits(picture_path(games[1], "int", "land")), 0);
    EXPECT_EQ(server.hits(picture_path(games[4], "int", "land")), 0);
}

// What each catalogue does with a missing "Game" + i or "Category" + i.
TEST_F(Chain, MissingGameOrCategoryKeys) {
    struct Row {
        const char* what;
        const char* catalogue;  // "banner", "splash" or "interstitial"
        const char* key;
        std::vector<std::string> left;  // packages of the catalogue's list afterwards
    };
    const std::vector<Game> games = three_games();
    const std::string g0 = games[0].package, g2 = games[2].package;
    // Banner and splash pass over the incomplete entry and go on to game 2. The interstitial
    // reading stops at a missing game, keeping only game 0, and a missing category leaves its list
    // empty, game 0 included.
    const Row rows[] = {
        {"banner without Game1 skips that game", "banner", "Game1", {g0, g2}},
        {"banner without Category1 skips that game", "banner", "Category1", {g0, g2}},
        {"splash without Game1 skips that game", "splash", "Game1", {g0, g2}},
        {"splash without Category1 skips that game", "splash", "Category1", {g0, g2}},
        {"interstitial without Game1 ends the reading there", "interstitial", "Game1", {g0}},
        {"interstitial without Category1 reads no game at all", "interstitial", "Category1", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset_house_ads();
        // The wait for "no interstitial game is read" below would end at once on a line left by an
        // earlier row.
        logs.clear();
        serve(games);
        const std::string form = row.catalogue;
        Catalogue c = form == "interstitial" ? interstitial_catalogue(games)
                                             : form_catalogue(row.catalogue, games);
        // Comes after serve(), which would otherwise put the complete catalogue back at this
        // address.
        server.text("/" + form + ".plist", c.drop(row.key).text());
        load_ads(server.url("/main.plist"));
        // A reference to the static list, not a copy, so the comparison below sees what the chain
        // has put there by then.
        const std::vector<std::string>& list = form == "banner" ? CP_AdsManager::bannerPackages
                                               : form == "splash"
                                                   ? SplashAdsManager::splashPackages
                                                   : CP_AdsManager::interstitialPackages;
        // The interstitial reading has ended: all its pictures are in, or it read no game.
        if (form != "interstitial") {
            // The interstitial catalogue is complete in these rows, so all 3 of its pictures
            // arrive whatever the other form skips.
            ASSERT_TRUE(chain_done(3));
        } else if (row.left.empty()) {
            // With no game there is no picture to wait for, so the log line marks the end of the
            // reading.
            ASSERT_TRUE(pump_until([&] { return logs.contains("no interstitial game is read"); }));
        } else {
            ASSERT_TRUE(chain_done(row.left.size()));
        }
        // Gives a game that is wrongly added late the time to show up before the list is compared.
        run_for(0.2);
        EXPECT_EQ(list, row.left);
        if (form == "interstitial") {
            // The total follows the games that were kept, 1 or 0 here, and not the 3 that were
            // served.
            EXPECT_EQ(CP_AdsManager::totalInterstitialLinks, int(row.left.size()));
        }
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
    }
}

// A catalogue that breaks the rules stops the chain at that catalogue, with a log line.
TEST_F(Chain, ABrokenCatalogueStopsTheChainThere) {
    struct Row {
        const char* what;
        const char* path;
        std::string text;
        const char* next;  // the catalogue the chain would have asked for next
    };
    const std::vector<Game> games = three_games();
    Catalogue duplicate = form_catalogue("banner", games);
    // The catalogue already has a Game0, so this makes a second entry with the same key and
    // another value.
    duplicate.add("Game0", "com.example.other");
    Catalogue no_picture = form_catalogue("splash", games);
    // The landscape picture of game 1, the one this screen needs; its game and category keys stay,
    // so the game is taken and then found incomplete.
    no_picture.drop("landSplashImage1");
    Catalogue bad_count = form_catalogue("banner", games);
    bad_count.set("NumberOfGames", "three");
    const Row rows[] = {
        {"a key twice", "/banner.plist", duplicate.text(), "/splash.plist"},
        {"a taken game without its picture", "/splash.plist", no_picture.text(),
         "/interstitial.plist"},
        {"a game count that is not a whole number", "/banner.plist", bad_count.text(),
         "/splash.plist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset_house_ads();
        logs.clear();
        server.text("/main.plist", main_catalogue().text());
        serve(games);
        server.text(row.path, row.text);
        // The second row's run asks for the splash catalogue itself, so by the third row, which
        // expects no new request for it, the count is no longer zero.
        const int before = server.hits(row.next);
        load_ads(server.url("/main.plist"));
        ASSERT_TRUE(pump_until([&] { return logs.contains("the catalogue chain stops"); }));
        // The log line alone does not prove the stop; a next request would have these 0.3 s to
        // arrive.
        run_for(0.3);
        EXPECT_EQ(server.hits(row.next), before) << "the chain went on to " << row.next;
        // The splash list counts as final after a stop as well, even when the chain ended at the
        // banner and never asked for the splash catalogue.
        EXPECT_TRUE(FetchAdsData::splash_list_final());
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
    }
}

TEST_F(Chain, MissingMainKeysUseTheAddressesOfAnEarlierRun) {
    const std::vector<Game> games = three_games();
    serve(games);
    // Holds only game 2, so the resulting list shows which of the two banner catalogues was read.
    server.text("/old-banner.plist", form_catalogue("banner", {games[2]}).text());
    // The same key under which a normal run stores its banner address, so this stands for an
    // earlier run.
    settings().set_string("BannerLink", server.url("/old-banner.plist"));
    server.text("/main.plist", main_catalogue().drop("BannerLinks").text());
    load_ads(server.url("/main.plist"));
    // Still 3, as the interstitial catalogue is the usual one with all three games.
    ASSERT_TRUE(chain_done(3));
    EXPECT_EQ(server.hits("/banner.plist"), 0);
    EXPECT_EQ(CP_AdsManager::bannerPackages, (std::vector<std::string>{games[2].package}));
}

TEST_F(Chain, ShowRateUsIsZeroInTheFirstRunThenOne) {
    serve(three_games());
    EXPECT_FALSE(settings().has_key("ShowRateUS"));
    // The third run shows that the value stays at 1 and does not count up. The settings have to
    // survive the reset in each pass, or every run would look like the first.
    for (int run : {0, 1, 1}) {
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        load_ads(server.url("/main.plist"));
        // Read straight after loading starts, without waiting for the chain. The default of -1
        // keeps a missing key apart from a stored 0.
        EXPECT_EQ(settings().get_int("ShowRateUS", -1), run);
    }
}

}  // namespace
}  // namespace houseads_test
