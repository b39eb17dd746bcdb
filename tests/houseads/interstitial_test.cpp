// The house interstitial: showing, the rotation through the games with and without "Repeat",
// games installed meanwhile, "CPF", sound while the panel is up, the back key, and the games
// whose picture or colour did not come.
#include <string>
#include <vector>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/app_control.hpp"
#include "shell/QuitAPP.hpp"
#include "tests/houseads/house_ads_fixture.hpp"

namespace houseads_test {
namespace {

// These cases drive the house interstitial through CP_AdsManager's static state and the panel's
// own buttons. ready() serves a catalogue, waits for the downloads and leaves the first picture
// prepared in LoadedInst. ShowInterstitial then shows a prepared picture, or prepares one when
// there is none, so some cases call it twice. Leaving the panel moves linkNumber, the index of the
// game whose turn it is, and prepares the next picture. That state outlives a panel, so the order
// of calls matters within a case.
class Interstitial : public HouseAdsTest {
protected:
    // The sample games served and read, the first interstitial prepared.
    void ready(const std::vector<Game>& games = three_games(), std::size_t pictures = 3) {
        serve(games);
        load_ads(server.url("/main.plist"));
        // A failed ASSERT returns from ready() only; the calling test still goes on to its next
        // line.
        ASSERT_TRUE(chain_done(pictures));
        ASSERT_TRUE(pump_until(
            [] { return CP_AdsManager::InterstitialShowed || bool(CP_AdsManager::LoadedInst); }));
    }
    bool panel_up() { return active("houseinterstitial"); }
    // The game whose picture the panel shows (by the picture's width), or -1.
    int shown_game() {
        // Each sample picture has its own width, so the width identifies the game. The answer is
        // the game's place in the served catalogue, not its index in the manager's lists, and the
        // two differ once a game has been dropped.
        const int w = width_px(image("gamepicture").override_picture);
        for (int i = 0; i < 8; ++i)
            if (w == width_of_game(std::size_t(i))) return i;
        return -1;
    }
    Color panel_colour() { return image("houseinterstitial").color; }
};

TEST_F(Interstitial, RotatesThroughTheGamesAndAgainOnlyWithRepeat) {
    struct Row {
        const char* repeat;
        bool again;
    };
    // Only the exact lower-case "true" repeats; "TRUE" behaves like "false".
    for (const Row& row : {Row{"true", true}, Row{"false", false}, Row{"TRUE", false}}) {
        SCOPED_TRACE(row.repeat);
        // The rows share one engine and the manager's static state, so both are cleared before
        // ready() builds the chain again.
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        ready();
        settings().set_string("Repeat", row.repeat);
        // The colours are written as byte / 255 so that they can be compared exactly: "#FFD6E5"
        // gives 255/255 = 1, 214/255 and 229/255.
        const std::vector<Color> colours = {{1, 0xD6 / 255.0f, 0xE5 / 255.0f, 1},
                                            {0xC9 / 255.0f, 0xF2 / 255.0f, 0xD9 / 255.0f, 1},
                                            {0xBD / 255.0f, 0xE7 / 255.0f, 1, 1}};
        // One ShowInterstitial per turn is enough, because leaving the panel has already prepared
        // the next picture. linkNumber runs 1, 2, 0 with "true" and 1, 2, 3 otherwise.
        for (int game = 0; game < 3; ++game) {
            SCOPED_TRACE(game);
            manager()->ShowInterstitial();
            ASSERT_TRUE(panel_up());
            EXPECT_TRUE(CP_AdsManager::InterstitialShowed);
            EXPECT_EQ(shown_game(), game);
            EXPECT_EQ(panel_colour(), colours[std::size_t(game)]);
            EXPECT_FALSE(CP_AdsManager::LoadedInst) << "the shown picture is used up";
            // Closed or tapped, the rotation moves on one game either way.
            press(game == 1 ? "installbutton" : "closeinterstitial");
            EXPECT_FALSE(panel_up());
            EXPECT_FALSE(CP_AdsManager::InterstitialShowed);
            // After the last game, "Repeat" "true" goes back to the first at once.
            EXPECT_EQ(CP_AdsManager::linkNumber, game == 2 && row.again ? 0 : game + 1);
        }
        // Game 2 was closed after game 1 was tapped, so finding game 1's page still last shows
        // that closing opens no page.
        EXPECT_EQ(os::opened_addresses().back(),
                  "https://store.example/apps/details?id=com.example.puddingpals");
        manager()->ShowInterstitial();
        if (row.again) {
            // The first ShowInterstitial after the last game prepares the first one again.
            if (!panel_up()) manager()->ShowInterstitial();
            ASSERT_TRUE(panel_up());
            EXPECT_EQ(shown_game(), 0);
            press("closeinterstitial");
        } else {
            EXPECT_FALSE(panel_up());
            EXPECT_EQ(CP_AdsManager::totalInterstitialLinks, 0) << "no more house interstitials";
            // A single call might only have prepared a picture; a second one would show it.
            manager()->ShowInterstitial();
            EXPECT_FALSE(panel_up());
        }
    }
}

TEST_F(Interstitial, OnlyCpfTrueShowsOrPreparesAnything) {
    ready();
    for (const char* cpf : {"false", "True", "", "true "}) {
        SCOPED_TRACE(cpf);
        settings().set_string("CPF", cpf);
        // Emptied in each pass, so that a picture found here afterwards could only have been
        // prepared by the call below.
        CP_AdsManager::LoadedInst = {};
        manager()->ShowInterstitial();
        EXPECT_FALSE(panel_up());
        EXPECT_FALSE(CP_AdsManager::LoadedInst) << "nothing is prepared either";
        // A refused call does not use up a turn.
        EXPECT_EQ(CP_AdsManager::linkNumber, 0);
    }
    settings().set_string("CPF", "true");
    manager()->ShowInterstitial();  // prepares
    manager()->ShowInterstitial();  // shows
    EXPECT_TRUE(panel_up());
}

TEST_F(Interstitial, AGameInstalledAfterReadingIsDroppedAndTheNextTriedAtOnce) {
    const std::vector<Game> games = three_games();
    ready(games);
    // Set after ready(), when the lists already hold all three games, so the drop has to come from
    // a check made when a picture is prepared.
    settings().set_string("InstalledPackages", games[1].package);
    manager()->ShowInterstitial();
    ASSERT_EQ(shown_game(), 0);
    press("closeinterstitial");
    // Game 1's turn: it is dropped, and game 2 (now at index 1) is prepared straight away.
    EXPECT_EQ(CP_AdsManager::interstitialPackages,
              (std::vector<std::string>{games[0].package, games[2].package}));
    // The colours lose the same index as the packages and keep the catalogue's spelling, with or
    // without "#".
    EXPECT_EQ(CP_AdsManager::bgColorsList, (std::vector<std::string>{"#FFD6E5", "BDE7FF"}));
    ASSERT_EQ(CP_AdsManager::interstitalLinks.size(), 2u);
    EXPECT_EQ(CP_AdsManager::totalInterstitialLinks, 2);
    EXPECT_EQ(CP_AdsManager::LoadedInst, CP_AdsManager::interstitalLinks[1]);
    manager()->ShowInterstitial();
    // Game 2 by its picture's width, although it now stands at index 1 in the lists.
    EXPECT_EQ(shown_game(), 2);
    EXPECT_EQ(panel_colour(), (Color{0xBD / 255.0f, 0xE7 / 255.0f, 1, 1}));
}

TEST_F(Interstitial, EverySoundIsSilentWhileUpAndAtFullVolumeAfter) {
    GameObject& camera = e.create_object("Main Camera");
    camera.tag = "MainCamera";
    camera.add_component<Camera>();
    AudioListener& ears = camera.add_component<AudioListener>();
    // Switched off beforehand, so that finding it on after the panel shows that leaving switches
    // it on.
    ears.set_enabled(false);
    std::vector<AudioSource*> sources;
    for (float v : {0.3f, 0.8f, 1.0f}) {
        AudioSource& s = e.create_object("sound").add_component<AudioSource>();
        s.volume = v;
        sources.push_back(&s);
    }
    // A source on an inactive object must be silenced and raised like the others.
    GameObject& off = e.create_object("switched off");
    sources.push_back(&off.add_component<AudioSource>());
    sources.back()->volume = 0.5f;
    off.set_active(false);
    ready();

    for (const char* way_out : {"closeinterstitial", "installbutton"}) {
        SCOPED_TRACE(way_out);
        // With nothing prepared, the first call only prepares, and the one after it shows.
        if (!CP_AdsManager::LoadedInst) manager()->ShowInterstitial();
        manager()->ShowInterstitial();
        ASSERT_TRUE(panel_up());
        for (AudioSource* s : sources) EXPECT_EQ(s->volume, 0);
        // A sound that comes while the panel is up (the next scene loading under it) is silent.
        AudioSource& late = e.create_object("late").add_component<AudioSource>();
        late.volume = 0.7f;
        frame();
        EXPECT_EQ(late.volume, 0);
        sources.push_back(&late);
        press(way_out);
        // Full volume, not the earlier one: the source that began at 0.3 comes back at 1 too.
        for (AudioSource* s : sources) EXPECT_EQ(s->volume, 1);
        EXPECT_TRUE(ears.enabled());
        ears.set_enabled(false);
        // Neither 0 nor 1, so the second way out cannot pass on values left by the first.
        for (AudioSource* s : sources) s->volume = 0.4f;
    }
}

TEST_F(Interstitial, TheBackKeyClosesThePanelAfterHalfASecondAndDoesNotQuit) {
    // The component that quits on the back key has to be present, or the panel would have nothing
    // to hold back.
    e.create_object("menu").add_component<QuitAPP>();
    ready();
    manager()->ShowInterstitial();
    ASSERT_TRUE(panel_up());
    e.subsystem<Input>().back_key();
    frame();
    e.subsystem<Input>().back_key();  // a second press does not close a second time
    run_for(0.4);
    EXPECT_TRUE(panel_up());
    EXPECT_FALSE(e.subsystem<AppControl>().quit_requested());
    // 0.4 + 0.15 s passes the half second counted from the first press.
    run_for(0.15);
    EXPECT_FALSE(panel_up());
    EXPECT_EQ(CP_AdsManager::linkNumber, 1);
    // Time enough for a close from the second press, which would move linkNumber on to 2.
    run_for(1);
    EXPECT_EQ(CP_AdsManager::linkNumber, 1);
    EXPECT_FALSE(e.subsystem<AppControl>().quit_requested());
    // With nothing up, the back key ends the game.
    e.subsystem<Input>().back_key();
    frame();
    EXPECT_TRUE(e.subsystem<AppControl>().quit_requested());
}

TEST_F(Interstitial, AGameWhosePictureFailedIsSkipped) {
    const std::vector<Game> games = three_games();
    serve(games);
    // The 404 has to be in place before load_ads starts the downloads.
    server.status(picture_path(games[1], "int", "land"), 404);
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    // The failed picture keeps its place: the lists stay aligned, and it is no picture.
    EXPECT_EQ(CP_AdsManager::interstitialPackages.size(), 3u);
    EXPECT_FALSE(CP_AdsManager::interstitalLinks[1]);
    EXPECT_TRUE(logs.contains("no interstitial picture"));
    manager()->ShowInterstitial();
    ASSERT_EQ(shown_game(), 0);
    press("closeinterstitial");
    manager()->ShowInterstitial();
    EXPECT_EQ(shown_game(), 2);
    // The empty entry at index 1 is passed over but not removed, so game 2 keeps index 2, unlike
    // after an installed game is dropped.
    EXPECT_EQ(CP_AdsManager::linkNumber, 2);
    press("installbutton");
    EXPECT_EQ(os::opened_addresses().back(),
              "https://store.example/apps/details?id=com.example.cookiecastle");
}

TEST_F(Interstitial, NoPictureAtAllShowsNothingAndDoesNotSpin) {
    const std::vector<Game> games = three_games();
    serve(games);
    for (const Game& g : games) server.status(picture_path(g, "int", "land"), 404);
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    // With every entry empty, the search for a usable picture has to give up; if it kept going
    // round, this call would not return.
    manager()->ShowInterstitial();
    manager()->ShowInterstitial();
    EXPECT_FALSE(panel_up());
    EXPECT_FALSE(CP_AdsManager::InterstitialShowed);
}

// A game whose colour cannot be read is skipped as one whose picture failed, first in the list or
// not, round after round: the panel never comes up without a picture, on a colour left from
// another game.
TEST_F(Interstitial, AGameWhoseColourCannotBeReadIsSkipped) {
    const std::vector<Color> colours = {{1, 0xD6 / 255.0f, 0xE5 / 255.0f, 1},
                                        {0xC9 / 255.0f, 0xF2 / 255.0f, 0xD9 / 255.0f, 1},
                                        {0xBD / 255.0f, 0xE7 / 255.0f, 1, 1}};
    struct Row {
        std::size_t unreadable;
        std::vector<int> shown;
    };
    for (const Row& row : {Row{0, {1, 2, 1, 2}}, Row{1, {0, 2, 0, 2}}}) {
        SCOPED_TRACE(row.unreadable);
        reset_house_ads();
        for (GameObject* o : e.objects())
            if (o) e.destroy(*o);
        frame();
        logs.clear();
        std::vector<Game> games = three_games();
        games[row.unreadable].colour = "#F0";
        serve(games);
        load_ads(server.url("/main.plist"));
        ASSERT_TRUE(chain_done(3));
        // NOTE: the catalogue prepares a game when its first picture comes; when that game is
        // skipped, the next one's picture is still on its way, and the first showing prepares it.
        std::vector<int> shown;
        for (int turn = 0; turn < 4; ++turn) {
            manager()->ShowInterstitial();
            if (!panel_up()) manager()->ShowInterstitial();  // a new round is prepared first
            ASSERT_TRUE(panel_up());
            const int game = shown_game();
            shown.push_back(game);
            ASSERT_GE(game, 0) << "the panel shows no game's picture";
            EXPECT_EQ(panel_colour(), colours[std::size_t(game)]);
            press("closeinterstitial");
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_TRUE(logs.contains("'" + games[row.unreadable].package +
                                  "' has a colour that cannot be read"));
        EXPECT_FALSE(logs.contains("Error "));
    }
}

}  // namespace
}  // namespace houseads_test
