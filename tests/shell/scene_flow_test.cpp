// Scene flow: the scene-number table through the real loading scene, the five-second bar at two
// frame rates, the interstitial request, the selection's writes into the game-state record, the
// direct scene changes, the splash timers and the fallback for scenes that do not exist yet.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.hpp"
#include "platform/core/globals.hpp"
#include "platform/physics/camera.hpp"
#include "platform/ui/image.hpp"
#include "shell/Escapeexit.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/MainMenue.hpp"
#include "shell/scene_flow.hpp"
#include "shell/selection.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {

// Stands in for the mediation wrapper of the advertising layer: counts interstitial requests.
struct StandInMediationAds : Component {
    static inline int interstitials = 0;
    void ShowInterstitialAd() { ++interstitials; }
    static void describe(Schema<StandInMediationAds>& s) {
        s.method("ShowInterstitialAd", &StandInMediationAds::ShowInterstitialAd);
    }
};
ENGINE_REGISTER_AS(StandInMediationAds, "MediationAds", StandInMediationAds);

namespace {

constexpr const char* kLoadingMessage =
    ".....................Loading The Desired Scene.....................";

int count_lines(const log::Capture& logs, std::string_view needle) {
    int n = 0;
    for (const LogLine& l : logs.lines()) n += l.text.find(needle) != std::string::npos;
    return n;
}

class SceneFlow : public ShellFixture {
protected:
    // Loads the loading scene and plays until the scene changes (at most 10 s); returns the
    // seconds it took.
    double through_loading_scene(double dt_s = 1.0 / 60) {
        open("LoadingScene");
        const double t0 = e.time().time_s;
        for (int i = 0; i < int(10.0 / dt_s) && scene() == "LoadingScene"; ++i) e.step(dt_s);
        return e.time().time_s - t0;
    }
};

TEST_F(SceneFlow, EveryNumberOfTheTableOpensItsScene) {
    struct Row {
        int number;
        const char* scene;
    };
    for (auto [number, expected] :
         {Row{0, "Shop"}, Row{1, "jellycakemaking"}, Row{2, "DollMoulding"},
          Row{3, "strawberycakemoulding"}, Row{4, "treecakemoulding"}, Row{5, "jellycakemoulding"},
          Row{6, "dolltoping"}, Row{7, "jellycaketopping"}, Row{8, "strawberytopping"},
          Row{9, "treetoping"}, Row{100, "Main MenuE"}, Row{101, "Selection"}}) {
        SCOPED_TRACE(number);
        LoadingScene::SceneNumber = number;
        through_loading_scene();
        EXPECT_EQ(scene(), expected);
        EXPECT_EQ(shell::scene_for_number(number), std::string_view(expected));
    }
    // The number is not cleared: the loading scene again repeats the last destination.
    LoadingScene::SceneNumber = 7;
    through_loading_scene();
    through_loading_scene();
    EXPECT_EQ(scene(), "jellycaketopping");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
}

TEST_F(SceneFlow, AnUnknownNumberLogsAndStaysInTheLoadingScene) {
    for (int number : {10, 99, -1, 102}) {
        SCOPED_TRACE(number);
        logs.clear();
        LoadingScene::SceneNumber = number;
        EXPECT_FALSE(shell::scene_for_number(number));
        through_loading_scene();
        EXPECT_EQ(scene(), "LoadingScene");
        EXPECT_FALSE(e.scene_load_pending());
        EXPECT_TRUE(logs.contains("no scene has the number " + std::to_string(number)));
        // Asked once only, however long the full bar stays.
        EXPECT_EQ(count_lines(logs, kLoadingMessage), 1);
    }
}

TEST_F(SceneFlow, TheBarTakesFiveSecondsAtThirtyAndSixtyFramesAndAsksOnce) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        logs.clear();
        StandInMediationAds::interstitials = 0;
        GameObject& ads = e.create_object("MediationAds");
        ads.add_component<StandInMediationAds>();
        e.dont_destroy_on_load(ads);
        LoadingScene::SceneNumber = 9;
        open("LoadingScene");
        auto* loader = e.find("loader")->get_component<LoadingScene>();
        Image* bar = e.find("bar")->get_component<Image>();
        const double dt = 1.0 / fps;
        const int five_s = int(std::lround(5.0 * fps));
        frames(five_s - 3, dt);
        EXPECT_LT(bar->fill, 1.0f);
        EXPECT_FLOAT_EQ(loader->LoadingTime, 0.2f);  // the scene's 3 is overridden
        EXPECT_NEAR(bar->fill, 0.2f * float(five_s - 3) * float(dt), 1e-4f);
        frames(3, dt);
        // Full at five seconds; the next scene is asked for in the frame after.
        EXPECT_FLOAT_EQ(bar->fill, 1.0f);
        EXPECT_FALSE(loader->barFilled);
        EXPECT_EQ(scene(), "LoadingScene");
        frames(1, dt);
        EXPECT_EQ(scene(), "treetoping");
        EXPECT_EQ(count_lines(logs, kLoadingMessage), 1);
        EXPECT_EQ(StandInMediationAds::interstitials, 1);
        EXPECT_FLOAT_EQ(shell::requested_camera_aspect(), 1.5f);
        e.destroy(ads);
        frames(1, dt);
    }
}

TEST_F(SceneFlow, WithoutTheAdvertisingLayerOrABarTheSceneStillMovesOn) {
    LoadingScene::SceneNumber = 1;
    EXPECT_NEAR(through_loading_scene(), 5.0 + 1.0 / 60, 1e-6);
    EXPECT_EQ(scene(), "jellycakemaking");
    EXPECT_TRUE(logs.contains("no MediationAds"));

    // A loading scene made without its bar.
    open("LoadingScene");
    e.destroy(*e.find("loader"));
    e.destroy(*e.find("Canvas"));
    frames(1);
    logs.clear();
    LoadingScene::SceneNumber = 5;
    e.create_object("bare loader").add_component<LoadingScene>();
    frames(1);
    EXPECT_TRUE(logs.contains("has no LoadingBar"));
    run_for(5.1);
    EXPECT_EQ(scene(), "jellycakemoulding");
}

TEST_F(SceneFlow, TheSelectionWritesTheChoiceAndNeverResetsTheRecord) {
    GameManager& gm = GameManager::Instance();
    gm.shop = 1;
    gm.fiilingimage = false;
    gm.selectedBowelFlavour = 3;
    gm.selectedBowelmould = 2;

    struct Row {
        int shape;
        bool doll, strawberry, tree;
    };
    for (auto [shape, doll, strawberry, tree] :
         {Row{1, true, false, false}, Row{2, false, true, false}, Row{3, false, false, true}}) {
        SCOPED_TRACE(shape);
        gm.dollbg = gm.strawberrybg = gm.treebg = true;
        open("selection");
        frames(1);
        // Entering the selection clears the three flags.
        EXPECT_FALSE(gm.dollbg || gm.strawberrybg || gm.treebg);
        auto* sel = e.find("selectionmenu")->get_component<selection>();
        LoadingScene::SceneNumber = 55;
        sel->selectedshape(shape);
        // The handler goes on after asking for the scene: the click plays before the switch.
        EXPECT_TRUE(e.find("cliksound")->get_component<AudioSource>()->is_playing());
        EXPECT_EQ(gm.selectedShape, shape);
        EXPECT_EQ(gm.dollbg, doll);
        EXPECT_EQ(gm.strawberrybg, strawberry);
        EXPECT_EQ(gm.treebg, tree);
        EXPECT_EQ(LoadingScene::SceneNumber, 0);
        frames(1);
        EXPECT_EQ(scene(), "LoadingScene");
        run_for(5.1);
        EXPECT_EQ(scene(), "Shop");
    }

    // The jelly cake after a strawberry cake: selectedShape stays 2, no flag is set.
    gm.selectedShape = 2;
    open("selection");
    frames(1);
    e.find("selectionmenu")->send_message("Loadlevel", Arg::of(7));
    EXPECT_EQ(gm.selectedShape, 2);
    EXPECT_FALSE(gm.dollbg || gm.strawberrybg || gm.treebg);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    frames(1);
    EXPECT_EQ(scene(), "LoadingScene");

    // Home and replay leave the record as it was.
    shell::go_replay();
    frames(1);
    run_for(5.1);
    EXPECT_EQ(scene(), "Selection");
    shell::go_home();
    frames(1);
    run_for(5.1);
    EXPECT_EQ(scene(), "Main MenuE");
    EXPECT_EQ(gm.selectedShape, 2);
    EXPECT_EQ(gm.shop, 1);
    EXPECT_FALSE(gm.fiilingimage);
    EXPECT_EQ(gm.selectedBowelFlavour, 3);
    EXPECT_EQ(gm.selectedBowelmould, 2);
    EXPECT_EQ(&GameManager::Instance(), &gm);

    // The automation door prints the record and the scene number.
    nlohmann::json all;
    globals::dump(all);
    EXPECT_EQ(all["GameManager.selectedShape"], 2);
    EXPECT_EQ(all["GameManager.fiilingimage"], false);
    EXPECT_EQ(all["LoadingScene.SceneNumber"], 100);
    EXPECT_EQ(all["AppControllerAds.PutOffLogs"], true);
}

TEST_F(SceneFlow, DirectChangesGoWhereTheirButtonsSay) {
    // The selection's back button: straight to the menu, no loading scene.
    open("selection");
    frames(1);
    e.find("selectionmenu")->send_message("LoadMain");
    frames(1);
    EXPECT_EQ(scene(), "Main MenuE");

    // The menu's play button opens "selection" even without a click sound.
    e.destroy(*e.find("cliksound"));
    frames(1);
    e.find("menu")->get_component<MainMenue>()->nextscene();
    frames(1);
    EXPECT_EQ(scene(), "selection");

    // playgame: a touch on its object opens "Selection".
    const Vec3 at = Camera::main()->world_to_screen(e.find("playcake")->transform().position());
    tap({at.x, at.y});
    EXPECT_EQ(scene(), "Selection");

    // Escapeexit is home(): number 100 through the loading scene.
    GameObject& back = e.create_object("back");
    back.add_component<Escapeexit>();
    back.send_message("LoadMain");
    EXPECT_EQ(LoadingScene::SceneNumber, 100);
    frames(1);
    EXPECT_EQ(scene(), "LoadingScene");
}

TEST_F(SceneFlow, SplashTimersOpenTheMenuAtThreeSecondsOrABuildIndexAtSeventeen) {
    open("splash");
    run_for(2.95);
    EXPECT_EQ(scene(), "splash");
    run_for(0.1);
    EXPECT_EQ(scene(), "Main MenuE");

    open("splash by number");
    run_for(16.95);
    EXPECT_EQ(scene(), "splash by number");
    run_for(0.1);
    EXPECT_EQ(scene(), "selection");  // build index 2
}

TEST_F(SceneFlow, AMissingSceneIsLoggedOnceAndLeadsToTheMainMenu) {
    // The source tree's own config/build-settings.json is found above the test binary's folder.
    const fs::path binary = fs::path(CAKE_BINARY_DIR) / "shell_tests";
    shell::install(e, binary, {});
    EXPECT_TRUE(logs.contains("build settings: "));
    EXPECT_FALSE(shell::BuildSettings::current().application_id.empty());

    // An index that has no "Shop" yet, and one that names a file that is not there: either way
    // the child lands in the menu, and the doll cake counts as not in the build.
    struct Case {
        const char* index;
        const char* log;
    };
    const Case cases[] = {
        {R"({"build_order": [], "scenes": {"Main MenuE": "main_menu.json",
             "LoadingScene": "loading.json"}, "aliases": {}})",
         "no scene named 'Shop'"},
        {R"({"build_order": [], "scenes": {"Main MenuE": "main_menu.json",
             "LoadingScene": "loading.json", "Shop": "not_there.json"}, "aliases": {}})",
         "scene 'Shop' could not be read; going to 'Main MenuE' instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        logs.clear();
        SceneIndex index;
        ASSERT_TRUE(index.load_from_string(c.index, "index"));
        e.set_scene_provider(std::make_unique<SceneLoader>(fixtures(), std::move(index)));
        EXPECT_EQ(shell::missing_cake_scene(e, "doll"), "Shop");
        for (int visit = 0; visit < 2; ++visit) {
            LoadingScene::SceneNumber = 0;
            e.load_scene_now("LoadingScene");
            run_for(5.1);
            EXPECT_EQ(scene(), "Main MenuE");
        }
        EXPECT_GE(count_lines(logs, c.log), 1);
        EXPECT_LE(count_lines(logs, "no scene named 'Shop'"), 1) << "said once";
    }
}

// A fresh process: the record and the scene number start as the design says. The check runs in
// a new copy of the test program (gtest's threadsafe death-test style), so nothing that other
// tests wrote is there.
TEST(GameManagerFresh, StartsWithTheFillingImageAndEverythingElseZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GameManager& gm = GameManager::Instance();
            const bool fresh = gm.selectedBowelFlavour == 0 && gm.selectedBowelmould == 0 &&
                               gm.shop == 0 && gm.selectedShape == 0 && !gm.dollbg &&
                               !gm.strawberrybg && !gm.treebg && gm.fiilingimage &&
                               LoadingScene::SceneNumber == 0;
            std::exit(fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace shell_test
