// Eating the jelly cake: the next button after the sprinkles turns the scene into the eating
// layer and the jelly hops; twenty bites bring the end buttons; home and replay leave through
// the loading scene. And the scene's scripted player, also after a monkey.
#include <cstdio>
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/render/sprite_mask.hpp"
#include "shell/LoadingScene.hpp"
#include "tests/jellytoping/jellytoping_fixture.hpp"

namespace jellytoping_test {
namespace {

class Eating : public JellyTopingTest {
public:
    void SetUp() override {
        JellyTopingTest::SetUp();
        if (HasFatalFailure()) return;
        to_the_eating_step();
    }
    void to_the_eating_step() {
        to_the_sprinkles();
        if (HasFatalFailure()) return;
        sprinkle(1);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_in_hierarchy(); }, 4));
    }
    int bites() { return obj("Container").transform().child_count(); }
    bool end_buttons_shown() { return local_scale("home").x == 1; }
    // Taps on the jelly (the seeded random of the engine picks where).
    void bite(int n = 1) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) {
            ASSERT_TRUE(
                a.down({0.09f + e.random().range(-1.3f, 1.3f), e.random().range(-2.5f, 0.0f)}));
            a.step();
            ASSERT_TRUE(a.up());
            a.step();
        }
    }
};

TEST_F(Eating, TheNextButtonTurnsTheSceneIntoEatingAndTheJellyHops) {
    EXPECT_FALSE(obj("eatworkon").active_self());
    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_TRUE(obj("eatworkon").active_in_hierarchy());
    for (const char* gone :
         {"nextbutton", "selectionpannel", "selection1", "selection2", "selection3"})
        EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
    expect_at(local_scale("splashbottle8"), {0, 0, 0}, "the pouring bottle goes");
    EXPECT_TRUE(emitting("particles_set_1")) << "the celebration burst";
    a.wait(0.5);
    EXPECT_GT(pos("jellycake").y, -1.05f + 0.5f) << "in the air";
    a.wait(0.5 + kFrame_s);
    expect_at(pos("jellycake"), {0.09f, -1.05f, 0}, "back on its plate");
    EXPECT_NEAR(pos("Eat-it").y, -3.19f, 1e-4f);
    // Every picture of the jelly is drawn outside the bites.
    for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>())
        if (s->game_object().transform().is_child_of(obj("jellycake").transform()) ||
            &s->game_object() == &obj("jellycake")) {
            EXPECT_EQ(s->mask, 2) << s->game_object().name();
        }
    EXPECT_FALSE(end_buttons_shown());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Eating, TwentyBitesBringTheEndButtonsAndEatingAgainHidesThem) {
    ASSERT_TRUE(a.tap("nextbutton"));
    a.wait(1.1);
    bite(19);
    EXPECT_EQ(bites(), 19);
    ASSERT_NE(obj("Container").transform().child(0)->game_object().get_component<SpriteMask>(),
              nullptr);
    EXPECT_FALSE(end_buttons_shown());
    bite();
    EXPECT_TRUE(end_buttons_shown()) << "the twentieth bite";
    EXPECT_TRUE(pressable("home"));
    ASSERT_TRUE(a.tap("eateagian"));
    EXPECT_EQ(bites(), 0);
    EXPECT_FALSE(end_buttons_shown());
    bite(20);
    EXPECT_TRUE(end_buttons_shown()) << "twenty new bites show them again";
}

TEST_F(Eating, HomeAndReplayLeaveThroughTheLoadingScene) {
    struct Row {
        const char* how;
        int number;
    };
    for (const Row r : {Row{"home", 100}, Row{"replay", 101}}) {
        SCOPED_TRACE(r.how);
        if (scene() != kScene) {
            open_with(0, 0);
            to_the_eating_step();
        }
        LoadingScene::SceneNumber = 0;
        ASSERT_TRUE(a.tap("nextbutton"));
        a.wait(1.1);
        bite(20);
        ASSERT_TRUE(a.tap(r.how));
        EXPECT_EQ(LoadingScene::SceneNumber, r.number);
        a.step();
        EXPECT_EQ(scene(), "LoadingScene");
    }
}

// The next button stays up while a second pour runs; eating begun meanwhile keeps the panel row
// and the next button away when that pour ends.
TEST_F(Eating, APourEndingAfterEatingBeganBringsNoControlsBack) {
    ASSERT_TRUE(a.tap("selection3button"));
    sprinkle(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(a.tap("nextbutton"));
    a.wait(3.2);
    EXPECT_FALSE(emitting("rain3")) << "the pour has ended";
    EXPECT_FALSE(obj("selectionpannel").active_in_hierarchy());
    EXPECT_FALSE(obj("nextbutton").active_in_hierarchy());
    EXPECT_TRUE(obj("eatworkon").active_in_hierarchy());
}

using SelfPlay = JellyTopingTest;

TEST_F(SelfPlay, TheScriptedPlayerDecoratesEatsAndGoesHome) {
    for (const int mould : {0, 2}) {
        SCOPED_TRACE(kMoulds[mould]);
        open_with(mould, 3);
        autoplay::Player p(e);
        p.cake = "jelly";
        EXPECT_EQ(autoplay::play_current_scene(a, p), "LoadingScene");
        EXPECT_EQ(LoadingScene::SceneNumber, 100);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two seeded minutes of random taps, holds and drags (on things and on nothing) first.
TEST_F(SelfPlay, AfterTwoMinutesOfRandomTouchesThePlayerStillFinishes) {
    const autoplay::MonkeyReport r = expect_finished_after_monkey(120, 600, "LoadingScene");
    std::printf("%s", r.summary().c_str());
}

}  // namespace
}  // namespace jellytoping_test
