// The game playing itself, headless, on the real scenes: the whole doll cake from the splash to
// twenty bites and home, and the monkey's check — two minutes of random taps, holds and drags on
// each scene, from whose states every few seconds the scripted player must still finish the
// scene into its own next scene, with no error or unexpected warning logged.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/services/settings_store.hpp"
#include "tests/support/scene_fixture.hpp"

namespace autoplay_test {
namespace {

using scene_test::GameSceneTest;

class Autoplay : public GameSceneTest {};

// The ad tour: the service's interstitial after the loading scene is closed after its
// countdown, and the shop's skip button, unlocked once a video is ready, plays the video whose
// reward skips the shopping for good.
TEST_F(Autoplay, TheAdTourSkipsTheShopWithARewardedVideo) {
    autoplay::choose_cake("");
    engine::Settings& settings = e.subsystem<engine::SettingsStore>().get();
    settings.set_int("skipbutton", 0);  // no video watched yet
    open("splash");
    const autoplay::SelfPlayResult r = autoplay::autoplay_cake(a, "ads", 300);
    EXPECT_TRUE(r.finished) << "stopped in " << r.last_scene;
    const std::vector<std::string> want = {"splash",       "Main MenuE", "selection",
                                           "LoadingScene", "Shop",       "mixing"};
    EXPECT_EQ(r.scenes, want);
    EXPECT_EQ(settings.get_int("skipbutton"), 1);
    int interstitials = 0, rewards = 0;
    for (const auto& line : logs.lines()) {
        interstitials += line.text.find("simulated ads: interstitial shown") != std::string::npos;
        rewards += line.text.find("Rewarded_Canvas: the reward was given") != std::string::npos;
    }
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(r.error_lines, 0);
    GameManager::Instance().shop = 0;
}

TEST_F(Autoplay, MakesAndEatsTheDollCakeFromTheSplashToHome) {
    autoplay::choose_cake("");
    open("splash");
    autoplay::SelfPlayResult r = autoplay::autoplay_cake(a, "doll", 1800);
    EXPECT_TRUE(r.finished) << "stopped in " << r.last_scene;
    const std::vector<std::string> want = {
        "splash",       "Main MenuE",   "selection",    "LoadingScene", "Shop",
        "mixing",       "LoadingScene", "DollMoulding", "dollbaking",   "dollcakecreaming",
        "LoadingScene", "dolltoping",   "LoadingScene", "Main MenuE"};
    EXPECT_EQ(r.scenes, want);
    EXPECT_EQ(r.error_lines, 0);
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(GameManager::Instance().selectedShape, 1) << "the selection chose the doll cake";
    // Twenty bites were taken before home was pressed: the toping scene's player says so by
    // reaching home at all (home shows only after twenty); the game time stays sane.
    EXPECT_LT(r.game_s, 900);
}

// The strawberry, tree and jelly cakes, the same way: every scene of the cake in order, no
// error.
TEST_F(Autoplay, MakesAndEatsTheOtherThreeCakesFromTheSplashToHome) {
    struct Row {
        const char* cake;
        int shape;
        std::vector<std::string> scenes;  // after the selection's loading scene (and the shop)
    };
    const Row rows[] = {
        {"strawberry",
         2,
         {"mixing", "LoadingScene", "strawberycakemoulding", "strawberybaking",
          "strawberycakecutting", "strawberycreaming", "LoadingScene", "strawberytopping",
          "LoadingScene", "Main MenuE"}},
        {"tree",
         3,
         {"mixing", "LoadingScene", "treecakemoulding", "treebaking", "LoadingScene", "treetoping",
          "LoadingScene", "Main MenuE"}},
        // The jelly cake has no shop and leaves selectedShape as it was.
        {"jelly",
         7,
         {"jellycakemaking", "jellyselection", "LoadingScene", "jellycakemoulding", "jellyfreez",
          "LoadingScene", "jellycaketopping", "LoadingScene", "Main MenuE"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cake);
        autoplay::choose_cake("");
        GameManager::Instance().selectedShape = 7;
        open("splash");
        autoplay::SelfPlayResult r = autoplay::autoplay_cake(a, row.cake, 1800);
        EXPECT_TRUE(r.finished) << "stopped in " << r.last_scene;
        std::vector<std::string> want = {"splash", "Main MenuE", "selection", "LoadingScene"};
        if (row.shape != 7) want.push_back("Shop");
        want.insert(want.end(), row.scenes.begin(), row.scenes.end());
        EXPECT_EQ(r.scenes, want);
        EXPECT_EQ(r.error_lines, 0);
        EXPECT_TRUE(errors().empty()) << errors().front();
        EXPECT_EQ(GameManager::Instance().selectedShape, row.shape);
        EXPECT_LT(r.game_s, 900);
    }
}

// The splash and the loading scene go on by their own timers: their players close what lies over
// them and wait, into the menu and into the scene the number names.
TEST_F(Autoplay, TheSplashAndLoadingPlayersWaitForTheirNextScene) {
    struct Row {
        const char* scene;
        int number;
        const char* lands_in;
    };
    for (const Row& row : {Row{"splash", 0, "Main MenuE"}, Row{"LoadingScene", 6, "dolltoping"},
                           Row{"LoadingScene", 101, "Selection"}}) {
        SCOPED_TRACE(row.scene + std::string(" ") + std::to_string(row.number));
        LoadingScene::SceneNumber = row.number;
        open(row.scene);
        autoplay::Player p(e);
        EXPECT_EQ(autoplay::play_current_scene(a, p, 30), row.lands_in);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A player that has not finished in its time stops there: it plays no more with the Player its
// caller lets go.
TEST_F(Autoplay, APlayerGivenUpPlaysNoMore) {
    open("dolltoping");
    auto p = std::make_unique<autoplay::Player>(e);
    EXPECT_EQ(autoplay::play_current_scene(a, *p, 0.5), "");
    p.reset();
    a.wait(5);
    EXPECT_EQ(scene(), "dolltoping");
    EXPECT_EQ(e.find("scene-player"), nullptr);
}

// Two simulated minutes of hammering on each shell scene and each scene of the doll cake; from
// the state every few seconds of it, the scene is finished into its own next scene.
struct Hammered {
    const char* scene;
    const char* lands_in;
};
void PrintTo(const Hammered& h, std::ostream* os) {
    *os << h.scene;
}
class Monkey : public GameSceneTest, public ::testing::WithParamInterface<Hammered> {};

TEST_P(Monkey, HammeredSceneCanStillBeFinished) {
    autoplay::choose_cake("doll");
    open(GetParam().scene);
    expect_finished_after_monkey(120, 600, GetParam().lands_in);
}

INSTANTIATE_TEST_SUITE_P(
    DollScenes, Monkey,
    ::testing::Values(Hammered{"splash", "Main MenuE"}, Hammered{"Main MenuE", "selection"},
                      Hammered{"selection", "LoadingScene"}, Hammered{"LoadingScene", "Shop"},
                      Hammered{"Shop", "mixing"}, Hammered{"mixing", "LoadingScene"},
                      Hammered{"DollMoulding", "dollbaking"},
                      Hammered{"dollbaking", "dollcakecreaming"},
                      Hammered{"dollcakecreaming", "LoadingScene"},
                      Hammered{"dolltoping", "LoadingScene"}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.scene))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

}  // namespace
}  // namespace autoplay_test
