// Eating the tree cake: the next button of the sprinkles turns the scene into the eating layer;
// twenty bites bring the end buttons; home and replay leave through the loading scene,
// nextlevele goes to the cake selection at once. And the scene's scripted player, also after a
// monkey.
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/render/sprite_mask.hpp"
#include "shell/LoadingScene.hpp"
#include "tests/treetoping/treetoping_fixture.hpp"

namespace treetoping_test {
namespace {

class Eating : public TreeTopingTest {
public:
    void SetUp() override {
        TreeTopingTest::SetUp();
        if (HasFatalFailure()) return;
        to_the_eating_step();
    }
    void to_the_eating_step() {
        to_the_sprinkles();
        if (HasFatalFailure()) return;
        sprinkle(2);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_until([&] { return obj("next3button").active_in_hierarchy(); }, 4));
    }
    int bites() { return obj("Container").transform().child_count(); }
    bool end_buttons_shown() { return local_scale("home").x == 1; }
    // A tap on the tree (the seeded random of the engine picks where).
    void bite(int n = 1) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) {
            const float y = e.random().range(-3.4f, 0.5f);
            const float half = 2.0f * (0.9f - y) / 4.6f;
            ASSERT_TRUE(a.down({-0.3f + e.random().range(-half, half), y}));
            a.step();
            ASSERT_TRUE(a.up());
            a.step();
        }
    }
};

TEST_F(Eating, TheNextButtonTurnsTheSceneIntoEating) {
    const Vec3 tree = pos("dummycalke");
    EXPECT_FALSE(obj("eatwork").active_self());
    ASSERT_TRUE(a.tap("next3button"));
    EXPECT_TRUE(obj("eatwork").active_in_hierarchy());
    for (const char* gone : {"shapespanel", "sprinklespanel", "next3button"})
        EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
    EXPECT_TRUE(emitting("particles_set_1")) << "the celebration burst";
    a.wait(1 + kFrame_s);
    EXPECT_NEAR(pos("Eat-it").y, -3.19f, 1e-4f);
    expect_at(pos("dummycalke"), tree, "the tree cake does not hop");
    // Every picture of the cake is drawn outside the bites.
    for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>())
        if (s->game_object().transform().is_child_of(obj("dummycalke").transform()) ||
            &s->game_object() == &obj("dummycalke")) {
            EXPECT_EQ(s->mask, 2) << s->game_object().name();
        }
    EXPECT_FALSE(end_buttons_shown());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The next button stays up while a second pour runs; pressed then, the pour's end brings neither
// it nor the sprinkle buttons back over the eating.
TEST_F(Eating, APourEndingAfterEatingBeganBringsNoControlsBack) {
    sprinkle(0);
    ASSERT_TRUE(a.tap("next3button"));
    a.wait(3.2);
    EXPECT_FALSE(emitting("rain1")) << "the pour has ended";
    EXPECT_TRUE(obj("eatwork").active_in_hierarchy());
    for (const char* gone : {"next3button", "sprinklespanel"})
        EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
}

TEST_F(Eating, TwentyBitesBringTheEndButtonsAndEatingAgainHidesThem) {
    ASSERT_TRUE(a.tap("next3button"));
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
}

// The ways out: the end buttons through the loading scene, nextlevele straight to the selection.
TEST_F(Eating, HomeReplayAndNextleveleLeave) {
    struct Row {
        const char* how;
        int number;  // -1: no loading scene
        const char* lands_in;
    };
    for (const Row r : {Row{"home", 100, "LoadingScene"}, Row{"replay", 101, "LoadingScene"},
                        Row{"nextlevele", -1, "Selection"}}) {
        SCOPED_TRACE(r.how);
        if (scene() != "treetoping") {
            open("treetoping");
            to_the_eating_step();
        }
        LoadingScene::SceneNumber = 0;
        ASSERT_TRUE(a.tap("next3button"));
        a.wait(1.1);
        bite(20);
        if (r.number >= 0) {
            ASSERT_TRUE(a.tap(r.how));
            EXPECT_EQ(LoadingScene::SceneNumber, r.number);
        } else {
            ASSERT_TRUE(a.call("treetoping", r.how));
            EXPECT_EQ(LoadingScene::SceneNumber, 0);
        }
        a.step();
        EXPECT_EQ(scene(), r.lands_in);
    }
}

using SelfPlay = TreeTopingTest;

TEST_F(SelfPlay, TheScriptedPlayerDecoratesEatsAndGoesHome) {
    autoplay::Player p(e);
    p.cake = "tree";
    EXPECT_EQ(autoplay::play_current_scene(a, p), "LoadingScene");
    std::printf("played in %.1f s of game time\n", now());
    EXPECT_EQ(LoadingScene::SceneNumber, 100);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two seeded minutes of random taps, holds and drags (on things and on nothing) first.
TEST_F(SelfPlay, AfterTwoMinutesOfRandomTouchesThePlayerStillFinishes) {
    expect_finished_after_monkey(120, 600, "LoadingScene");
}

}  // namespace
}  // namespace treetoping_test
