// The first four scenes played through the automation door: the splash leads to the menu, the
// menu's entrance and buttons, the music that survives the scene changes, the selection's cake
// buttons and the loading bar, all as the scene data wires them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/self_play.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/services/app_control.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/MainMenue.hpp"
#include "tests/scenes/scenes_fixture.hpp"

namespace {

using namespace scenes_test;

// Builds a fresh Game for each case, loads a scene by name, then drives it with taps and waits and
// compares the open scene and its components with the expected ones. The selection scene hands its
// choice on through two values that live outside any Game: GameManager's selectedShape and
// LoadingScene's static SceneNumber. Tests that depend on them therefore set them before loading
// the scene. A tap only starts a scene change, so a step or a short wait comes before the scene
// name is read.
class SceneFlow : public ScenesTest {};

// The two waits bracket the change: at 2.8 s the splash must still be up, and by 3.2 s the menu
// must have replaced it.
TEST_F(SceneFlow, TheFirstSceneOfTheBuildIsTheSplashAndItOpensTheMenu) {
    Game g;
    std::optional<std::string> first = g.loader->name_at(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "splash");
    g.load(*first);
    g.automation.wait(2.8);
    EXPECT_EQ(g.automation.scene(), "splash");
    g.automation.wait(0.4);
    EXPECT_EQ(g.automation.scene(), "Main MenuE");
}

TEST_F(SceneFlow, TheMenuEntranceGrowsEachPictureFromBelowItsTarget) {
    Game g;
    g.load("Main MenuE");
    auto* menu = g.part<MainMenue>("menu");
    ASSERT_NE(menu, nullptr);
    struct Row {
        const char* name;
        // A pointer to member lets one table drive both loops, so the object is reached through
        // the menu's own wired field and not merely by its name.
        Ref<GameObject> MainMenue::*field;
        float target;
    };
    const Row rows[] = {{"strawberycake", &MainMenue::strawberycake, 1},
                        {"treecake", &MainMenue::treecake, 1},
                        {"dollcake", &MainMenue::dollcake, 1},
                        {"jellycake", &MainMenue::jellycake, 1},
                        {"title", &MainMenue::title, 0.8f},
                        {"playbutton", &MainMenue::playbutton, 1.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameObject* wired = (menu->*r.field).get();
        ASSERT_NE(wired, nullptr);
        EXPECT_EQ(wired->name(), r.name);
        // Checked before any time passes, so the pictures must already start small: the title
        // below 0.6 (0.8 * 0.75) and the play button below 1.125 (1.5 * 0.75).
        EXPECT_LT(wired->transform().local_scale().x, r.target * 0.75f);
    }
    g.automation.wait(5.2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Vec3 s = (menu->*r.field)->transform().local_scale();
        EXPECT_NEAR(s.x, r.target, 1e-3);
        EXPECT_NEAR(s.y, r.target, 1e-3);
    }
    // The title and the play button idle once they are in.
    for (const char* animated : {"title", "playbutton"}) {
        auto* anim = g.part<FrameAnimation>(animated);
        ASSERT_NE(anim, nullptr) << animated;
        EXPECT_TRUE(anim->enabled() && anim->is_playing()) << animated;
    }
}

TEST_F(SceneFlow, TheMenuButtonsLeadOnAndTheMusicPlaysOnWithoutDoubling) {
    Game g;
    g.load("Main MenuE");
    // Counts afresh at each call, so the expected 1 fails both when a scene change cuts the music
    // (0) and when coming back to the menu starts a second copy (2).
    auto music_sources = [&] {
        int n = 0;
        for (AudioSource* s : g.engine.find_objects_of_type<AudioSource>())
            if (s->clip && s->clip.name() == "music/menu_tune" && s->is_playing()) ++n;
        return n;
    };
    EXPECT_EQ(music_sources(), 1);
    auto* tune = g.part<AudioSource>("BgSound");
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->loop);

    // Rate-us and privacy call the menu (which asks the grown-up before leaving the game).
    for (auto [button, method] :
         {std::pair{"ratebutton", "RateUs"}, {"privacybutton", "Privacy"}}) {
        SCOPED_TRACE(button);
        auto* b = g.part<Button>(button);
        ASSERT_NE(b, nullptr);
        // The size is asserted first because the lines below index the first entry; exactly one
        // call also means that a press cannot fire twice.
        ASSERT_EQ(b->on_press.size(), 1u);
        // Only the wiring is compared; neither button is pressed here.
        EXPECT_EQ(b->on_press[0].target.get(), g.find("menu"));
        EXPECT_EQ(b->on_press[0].method, method);
        EXPECT_TRUE(b->pressable());
    }

    Status s = g.automation.tap("playbutton");
    ASSERT_TRUE(s) << s;
    g.automation.step();
    EXPECT_EQ(g.automation.scene(), "selection");
    EXPECT_EQ(music_sources(), 1);

    s = g.automation.tap("backbutton");
    ASSERT_TRUE(s) << s;
    g.automation.wait(0.2);
    EXPECT_EQ(g.automation.scene(), "Main MenuE");
    EXPECT_EQ(music_sources(), 1);
}

TEST_F(SceneFlow, EachSelectionButtonChoosesItsCakeAndTheWayOn) {
    struct Row {
        const char* button;
        int shape;  // selectedShape afterwards; 7 = left as it was
        int scene_number;
        const char* next;
    };
    const Row rows[] = {{"dollbutton", 1, 0, "LoadingScene"},
                        {"strawberrybutton", 2, 0, "LoadingScene"},
                        {"treebutton", 3, 0, "LoadingScene"},
                        {"jellybutton", 7, 1, "LoadingScene"},
                        {"backbutton", 7, 42, "Main MenuE"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        Game g;
        // 7 and 42 are marks that no row expects a button to write, so an untouched value shows.
        // The jelly button leaves the shape at 7 but sets the scene number to 1, while the back
        // button must leave both alone.
        GameManager::Instance().selectedShape = 7;
        LoadingScene::SceneNumber = 42;
        // The loading scene and the replay button open it under its other spelling.
        g.load("Selection");
        ASSERT_NE(g.find("selection"), nullptr);
        Status s = g.automation.tap(r.button);
        ASSERT_TRUE(s) << s;
        g.automation.step();
        EXPECT_EQ(g.automation.scene(), r.next);
        EXPECT_EQ(GameManager::Instance().selectedShape, r.shape);
        EXPECT_EQ(LoadingScene::SceneNumber, r.scene_number);
    }
}

// A cake whose way misses a scene (a build without the jelly's freezer, say) keeps its card,
// greyed with its cake faded, and a press on it does nothing; the other cards stay as they are.
TEST_F(SceneFlow, ACakeWithASceneMissingHasAGreyedCardThatTakesNoPress) {
    Game g;
    std::ifstream file(assets_dir() / "scenes" / "index.json");
    nlohmann::json index_json = nlohmann::json::parse(file);
    // The scene is taken out of both the scene table and the build order, so that the two still
    // agree when the index is parsed.
    index_json["scenes"].erase("jellyfreez");
    auto& order = index_json["build_order"];
    order.erase(std::remove(order.begin(), order.end(), "jellyfreez"), order.end());
    SceneIndex index;
    ASSERT_TRUE(index.load_from_string(index_json.dump(), "index without the freezer"));
    auto provider =
        std::make_unique<SceneLoader>(assets_dir(), std::move(index), checked_options());
    // The raw pointer is taken before the move, which leaves the local unique_ptr null. The engine
    // then owns the loader, and the swap must come before the load for the selection to see the
    // reduced index.
    g.loader = provider.get();
    g.engine.set_scene_provider(std::move(provider));
    GameManager::Instance().selectedShape = 7;
    LoadingScene::SceneNumber = 42;
    g.load("Selection");
    // A card counts as faded when its own image stays fully opaque while its first child's image
    // has an alpha below 0.5.
    auto faded = [&](const char* card) {
        GameObject* o = g.find(card);
        return o && o->get_component<Image>()->color.a == 1 &&
               o->transform().children()[0]->game_object().get_component<Image>()->color.a < 0.5f;
    };
    EXPECT_TRUE(faded("jellybutton"));
    EXPECT_FALSE(faded("treebutton"));
    Status s = g.automation.tap("jellybutton");
    // The tap itself must succeed; that it had no effect is shown by the unchanged scene and the
    // two marks, 42 and 7, set before loading.
    ASSERT_TRUE(s) << s;
    g.automation.step();
    EXPECT_EQ(g.automation.scene(), "Selection");
    EXPECT_EQ(LoadingScene::SceneNumber, 42);
    EXPECT_EQ(GameManager::Instance().selectedShape, 7);
}

// From the splash and the menu on, through the selection, the loading scene, the shop and jelly
// making into the first scenes of play, the screen is kept awake in every frame: no screen
// component on the way gives it back to the device's own sleep setting.
TEST_F(SceneFlow, TheScreenStaysAwakeFromTheMenuIntoTheCakes) {
    struct Row {
        const char* cake;
        std::vector<std::string> scenes;  // in order; the run stops in the last one
    };
    const Row rows[] = {
        {"doll", {"splash", "Main MenuE", "selection", "LoadingScene", "Shop", "mixing"}},
        {"jelly",
         {"splash", "Main MenuE", "selection", "LoadingScene", "jellycakemaking", "jellyselection",
          "LoadingScene", "jellycakemoulding"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cake);
        Game g;
        autoplay::choose_cake("");
        g.load("splash");
        std::vector<std::string> seen{g.automation.scene()};
        std::map<std::string, int> asleep_frames;
        std::atomic<bool> arrived = false;
        double entered_s = 0;
        autoplay::autoplay_cake(g.automation, r.cake, 600, &arrived, [&] {
            const std::string scene = g.automation.scene();
            if (scene != seen.back()) seen.push_back(scene);
            if (!g.engine.subsystem<AppControl>().keep_awake()) ++asleep_frames[scene];
            // A second into the last scene, its screen component has long had its say.
            if (seen.size() == r.scenes.size() && scene == r.scenes.back()) {
                if (entered_s == 0) entered_s = g.engine.time().time_s;
                if (g.engine.time().time_s - entered_s > 1) arrived = true;
            } else {
                entered_s = 0;
            }
        });
        EXPECT_EQ(seen, r.scenes);
        EXPECT_EQ(asleep_frames, (std::map<std::string, int>{}))
            << "frames in which the screen could sleep, by scene";
    }
}

TEST_F(SceneFlow, TheLoadingBarFillsInFiveSecondsThenTheNumberedSceneOpens) {
    Game g;
    // In this test 100 is the number that leads to the menu, as the last check shows.
    LoadingScene::SceneNumber = 100;
    g.load("LoadingScene");
    auto* bar = g.part<Image>("barfill");
    ASSERT_NE(bar, nullptr);
    auto* loading = g.part<LoadingScene>("LoadingScene");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->LoadingBar.get(), bar);
    EXPECT_EQ(bar->fill_method, FillMethod::Horizontal);
    g.automation.wait(2.5);
    // Half of the five seconds gives a fill of 0.5; the tolerance of 0.02 allows about 0.1 s of
    // drift.
    EXPECT_NEAR(bar->fill, 0.5f, 0.02f);
    EXPECT_EQ(g.automation.scene(), "LoadingScene");
    // Brings the total to 5.1 s, just past the full bar.
    g.automation.wait(2.6);
    EXPECT_EQ(g.automation.scene(), "Main MenuE");
}

}  // namespace
