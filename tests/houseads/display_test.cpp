// The house banner's rotation, the house splash's slide show and the rate-us dialog.
#include <string>
#include <vector>

#include "ads/SplashCalling.hpp"
#include "tests/houseads/house_ads_fixture.hpp"

namespace houseads_test {
namespace {

// Drives the house-ad prefab through the fixture's engine and checks what a player would see:
// which game's picture is up, when it changes and which store page a press opens. Tests serve
// catalogues first and call load_ads after, because loading starts the catalogue chain at once;
// then they step frames until the expected state appears. The splash tests also build their own
// splash manager with add_splash, before or after its list has arrived. Ad state is static in
// CP_AdsManager and SplashAdsManager, so a test that runs several rows in one engine resets it and
// clears the scene between rows.
class Display : public HouseAdsTest {
protected:
    // The game (by picture width) an image shows, or -1.
    int game_on(std::string_view image_object) {
        // Served pictures are 40 + 8 * i pixels wide, so 56 means game 2. With no downloaded
        // picture width_px gives 0, which matches no game and ends in -1.
        const int w = width_px(image(image_object).override_picture);
        for (int i = 0; i < 8; ++i)
            if (w == width_of_game(std::size_t(i))) return i;
        return -1;
    }
    // Pictures added to the atlas while running. Comparing two counts shows whether replaced
    // banners are let go.
    int runtime_pictures() { return e.subsystem<Renderer>().atlas().runtime_count(); }

    // Scene objects: a splash manager and its splash object, as the main menu has them.
    void add_splash(bool with_calling) {
        // The splash object starts inactive, so a test that finds it active knows that a show has
        // started. The optional SplashCalling component is spliced in after the manager's own
        // entry.
        const std::string json = std::string(R"({ "objects": [
          { "name": "SplashAdsManager", "canvas": { "sort_order": 10 },
            "components": [
              { "type": "SplashAdsManager", "fields": { "SplashObject": "@splashad" } })") +
                                 (with_calling ? R"(, { "type": "SplashCalling" })" : "") + R"(
            ],
            "children": [
              { "name": "splashad", "active": false, "rect": { "size": [360, 203] },
                "image": { "picture": "common/white", "preserve_aspect": true },
                "button": { "on_press": [ { "target": "@SplashAdsManager",
                                            "method": "ClickSplash" } ] } } ] } ] })";
        SceneLoader loader(fs::path(CAKE_SOURCE_DIR) / "assets");
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(loader.load_from_string(e, e.active_scene(), json, "splash objects"));
        for (const std::string& p : loader.problems()) ADD_FAILURE() << p;
    }
};

// Game 0 goes up first, so after n refreshes game n % 3 is on show: 1, 2, 0, 1, 2, 0, 1 over the
// seven ticks.
TEST_F(Display, TheBannerShowsWhenItArrivesAndRotatesOnItsRefreshTime) {
    const std::vector<Game> games = three_games();
    serve(games);
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::BannerShowed; }));
    EXPECT_TRUE(active("housebanner"));
    EXPECT_EQ(game_on("housebanner"), 0);
    ASSERT_TRUE(chain_done(3));
    int pictures = 0;
    double last_change = e.time().time_s;
    for (int tick = 1; tick <= 7; ++tick) {
        SCOPED_TRACE(tick);
        // "BannerRefreshTime" is 2: the picture fetched meanwhile goes up on the tick.
        ASSERT_TRUE(pump_until([&] { return game_on("housebanner") == tick % 3; }));
        // The first interval is not measured: last_change was taken when the chain finished, not
        // when a banner changed.
        if (tick >= 2) {
            EXPECT_NEAR(e.time().time_s - last_change, 2, 0.1);
        }
        last_change = e.time().time_s;
        EXPECT_EQ(CP_AdsManager::bannerShownID, tick % 3);
        // Ticks 4 and 7 both show game 1 with game 2 already fetched, so their picture counts can
        // be compared. Tick 4 gives the baseline, after a full round has passed.
        if (tick == 4 || tick == 7) {
            run_for(0.5);  // the next one has come in meanwhile
            if (tick == 4) pictures = runtime_pictures();
        }
    }
    EXPECT_EQ(runtime_pictures(), pictures) << "banners that went down are released";
    // The loop ended on tick 7, and 7 % 3 = 1, hence the page of games[1].
    press("housebanner");
    EXPECT_EQ(os::opened_addresses().back(),
              "https://store.example/apps/details?id=" + games[1].package);
}

// The strip is 90 * 720 / 1080 = 60 pixels, which leaves 720 - 60 = 660 for the game.
TEST_F(Display, TheBannerKeepsItsStripAtTheBottomAndStandsAsideForAnotherBanner) {
    serve(three_games());
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::BannerShowed; }));
    e.step(1.0 / 60);
    // 576 x 90 of a 1080-high layout on a 720-high screen: the scene is fitted above 60 pixels.
    EXPECT_EQ(e.screen().reserved_bottom_px(), 60);
    EXPECT_EQ(e.screen().game_height_px(), 660);
    // The service's banner (here a stand-in keeping a strip) comes: the house banner goes.
    const int service = 0;
    // The address of the local stands for the owner of the strip. The same address with height 0
    // gives the strip back further down.
    e.screen().reserve(&service, 0, 100);
    e.step(1.0 / 60);
    EXPECT_FALSE(active("housebanner"));
    // 100 and not 160: the house banner gives up its own strip when it steps aside, so the two do
    // not add up.
    EXPECT_EQ(e.screen().reserved_bottom_px(), 100);
    EXPECT_TRUE(CP_AdsManager::BannerShowed) << "it still rotates, out of sight";
    e.screen().reserve(&service, 0, 0);
    e.step(1.0 / 60);
    EXPECT_TRUE(active("housebanner"));
    EXPECT_EQ(e.screen().reserved_bottom_px(), 60);
    manager()->HideBanner();
    // No frame is stepped in between: HideBanner itself has to give the strip back.
    EXPECT_EQ(e.screen().game_height_px(), 720);
}

// The chain must be done before the interstitial is asked for, so that a picture is ready to show.
TEST_F(Display, TheBannerHidesUnderAnInterstitialAndComesBack) {
    serve(three_games());
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::BannerShowed; }));
    manager()->ShowInterstitial();
    ASSERT_TRUE(CP_AdsManager::InterstitialShowed);
    EXPECT_FALSE(active("housebanner"));
    EXPECT_FALSE(CP_AdsManager::BannerShowed);
    // The image keeps its picture while its object is inactive, so the game can be read here and
    // compared after the panel closes.
    const int before = game_on("housebanner");
    // Five seconds span two refreshes of 2 seconds, enough for a rotation that wrongly went on to
    // show itself.
    run_for(5);
    EXPECT_FALSE(active("housebanner")) << "no rotation while the panel is up";
    press("closeinterstitial");
    EXPECT_TRUE(active("housebanner"));
    EXPECT_TRUE(CP_AdsManager::BannerShowed);
    EXPECT_EQ(game_on("housebanner"), before);
    ASSERT_TRUE(pump_until([&] { return game_on("housebanner") != before; }));
}

// Game 1 is marked as installed while game 0 still has its turn, so the check for installed games
// has to happen during the rotation and not just when the list is read.
TEST_F(Display, AnInstalledBannerGameIsDroppedAndTheNextOneShown) {
    const std::vector<Game> games = three_games();
    serve(games);
    load_ads(server.url("/main.plist"));
    // Installed once the list is read, before its turn comes.
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::bannerPackages.size() == 3; }));
    settings().set_string("InstalledPackages", games[1].package);
    ASSERT_TRUE(pump_until([&] { return game_on("housebanner") == 0; }));
    const double first_s = e.time().time_s;
    ASSERT_TRUE(pump_until([&] { return game_on("housebanner") != 0; }));
    EXPECT_EQ(game_on("housebanner"), 2) << "the game after the installed one comes next";
    // The limit lies between one refresh (2 s) and two (4 s): dropping a game must not cost a
    // turn.
    EXPECT_LT(e.time().time_s - first_s, 2.5) << "on the very next tick";
    EXPECT_EQ(CP_AdsManager::bannerPackages,
              (std::vector<std::string>{games[0].package, games[2].package}));
    EXPECT_EQ(CP_AdsManager::totalBannerLinks, 2);
    // The shown ID is an index into the shortened list. With game 1 gone, game 2 has moved from
    // place 2 to place 1.
    EXPECT_EQ(CP_AdsManager::bannerShownID, 1);
    press("housebanner");
    EXPECT_EQ(os::opened_addresses().back(),
              "https://store.example/apps/details?id=" + games[2].package);
}

TEST_F(Display, TheSplashSlideShowCyclesThroughTheGames) {
    struct Row {
        std::size_t games;
        std::vector<int> shows;  // the game on show at each tick
    };
    // Three games wrap round after the third; a single game follows itself.
    for (const Row& row : {Row{3, {0, 1, 2, 0, 1}}, Row{1, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(row.games);
        reset_house_ads();
        // Both rows use the same object names, so what the previous row left must go before obj()
        // looks a name up again.
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        std::vector<Game> games = three_games();
        games.resize(row.games);
        serve(games);
        load_ads(server.url("/main.plist"));
        ASSERT_TRUE(chain_done(row.games));
        add_splash(false);
        const std::string first = picture_path(games[0], "splash", "land");
        // Both rows fetch game 0 from the same path, so hit counts are compared as differences and
        // not as totals.
        const int hits_before = server.hits(first);
        for (std::size_t tick = 0; tick < row.shows.size(); ++tick) {
            SCOPED_TRACE(tick);
            ASSERT_TRUE(pump_until([&] {
                return SplashAdsManager::SplashShowed && active("splashad") &&
                       SplashAdsManager::SplashShownID == row.shows[tick] &&
                       game_on("splashad") == row.shows[tick];
            }));
            // With one game the condition above already holds at the next pass, so this wait is
            // what moves time on: three waits make 4.5 s, past two refreshes.
            if (tick + 1 < row.shows.size()) run_for(1.5);
        }
        if (row.games == 1) {
            const int before = server.hits(first);
            // 6.1 s covers three refreshes of 2 s with a little to spare, hence at least three
            // more fetches.
            run_for(6.1);
            EXPECT_GE(server.hits(first) - before, 3)
                << "the one game's picture is fetched again on every tick";
            EXPECT_GT(before, hits_before);
        }
        press("splashad");
        EXPECT_EQ(os::opened_addresses().back(), "https://store.example/apps/details?id=" +
                                                     games[std::size_t(row.shows.back())].package);
    }
}

// The splash manager shows its first picture at its creation; when the splash list comes later
// (a slow catalogue), only SplashCalling starts the show.
TEST_F(Display, SplashCallingStartsAShowWhoseListCameLate) {
    // Both rows run the same late list; the component is the one difference, so the outcome can be
    // put down to it.
    for (bool calling : {true, false}) {
        SCOPED_TRACE(calling ? "with SplashCalling" : "without");
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        const std::vector<Game> games = three_games();
        serve(games);
        // This must follow serve(), which sets a prompt answer for the same path. The delay lets
        // add_splash create the manager while the splash list is still empty.
        server.stall("/splash.plist", 0.3, form_catalogue("splash", games).text());
        load_ads(server.url("/main.plist"));
        add_splash(calling);
        ASSERT_TRUE(chain_done(3));
        // Time for a show to start, so that the row without SplashCalling proves an absence and
        // not just a delay.
        run_for(1);
        EXPECT_EQ(active("splashad"), calling);
        EXPECT_EQ(SplashAdsManager::SplashShowed, calling);
    }
}

TEST_F(Display, ASplashRefreshTimeThatIsNoWholeNumberKeepsTheFirstPicture) {
    serve(three_games());
    // Replaces the answer set by serve(). The list itself stays valid and the chain still
    // completes; just the refresh time cannot be read as a number.
    server.text("/splash.plist",
                form_catalogue("splash", three_games()).set("SplashRefreshTime", "soon").text());
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    add_splash(false);
    ASSERT_TRUE(pump_until([&] { return SplashAdsManager::SplashShowed; }));
    // At the usual 2 s this would be three changes.
    run_for(6);
    EXPECT_EQ(game_on("splashad"), 0);
    EXPECT_TRUE(active("splashad"));
}

TEST_F(Display, TheRateUsDialogFromTheSecondRunWhileNotRated) {
    struct Row {
        int show_rate_us;
        int rated;  // -1: never stored
        bool opens;
    };
    // The dialog needs the prefab but no ads, so the main catalogue is simply refused.
    server.status("/main.plist", 404);
    load_ads(server.url("/main.plist"));
    for (const Row& row : {Row{0, -1, false}, Row{1, -1, true}, Row{1, 0, true}, Row{1, 1, false},
                           Row{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << row.show_rate_us << " " << row.rated);
        // A row that opened the dialog leaves it open, which would spoil a following row that
        // expects it closed.
        manager()->CloseRateUsDB();
        settings().set_int("ShowRateUS", row.show_rate_us);
        // Deleting the key keeps "never stored" (-1) apart from a stored 0; both count as not
        // rated.
        settings().delete_key("Rated");
        if (row.rated >= 0) settings().set_int("Rated", row.rated);
        manager()->ShowRateUsDB();
        EXPECT_EQ(active("rateUsDB"), row.opens);
    }
}

TEST_F(Display, RatingOpensTheGamesOwnPageAndTheDialogStaysAwayAfter) {
    server.status("/main.plist", 404);
    load_ads(server.url("/main.plist"));
    settings().set_int("ShowRateUS", 1);
    manager()->ShowRateUsDB();
    ASSERT_TRUE(active("rateUsDB"));
    press("closerate");
    EXPECT_FALSE(active("rateUsDB"));
    EXPECT_TRUE(os::opened_addresses().empty());

    // Closing without rating stores nothing that blocks the dialog: it must open again here, or
    // the press below fails.
    manager()->ShowRateUsDB();
    press("ratebutton");
    EXPECT_FALSE(active("rateUsDB"));
    ASSERT_FALSE(os::opened_addresses().empty());
    // The address is the fixture's store page pattern with its application_id in place of {id}.
    EXPECT_EQ(os::opened_addresses().back(),
              "https://store.example/apps/details?id=com.example.cakegame");
    EXPECT_EQ(settings().get_int("Rated"), 1);
    // ShowRateUS is still 1, so the stored Rated value alone keeps the dialog closed.
    manager()->ShowRateUsDB();
    EXPECT_FALSE(active("rateUsDB"));
}

}  // namespace
}  // namespace houseads_test
