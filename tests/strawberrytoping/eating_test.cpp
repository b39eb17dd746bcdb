// Eating the strawberry cake: the next button turns the decoration into the eating layer; twenty
// bites bring the end buttons; home and replay leave through the loading scene, nextlevele goes
// straight to the cake selection. And the scene's scripted player, also after a monkey.
#include <cstdio>
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "shell/LoadingScene.hpp"
#include "tests/strawberrytoping/strawberrytoping_fixture.hpp"

namespace strawberrytoping_test {
namespace {

class Eating : public StrawberryTopingTest {
public:
    void SetUp() override {
        StrawberryTopingTest::SetUp();
        if (HasFatalFailure()) return;
        decorate();
    }
    void decorate() {
        open_sprinkles();
        if (HasFatalFailure()) return;
        pour_sprinkles("sprinklebutton2");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pressable("nextbutton"));
    }
    int bites() { return obj("Container").transform().child_count(); }
    bool end_buttons_shown() { return local_scale("home").x == 1; }
    // Taps on the cake, over a loose grid.
    void bite(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(a.down({-1.8f + 0.9f * float(i % 5), -2.4f + 0.9f * float(i / 5 % 4)}));
            a.step();
            ASSERT_TRUE(a.up());
            a.step();
        }
    }
};

TEST_F(Eating, TheNextButtonTurnsTheSceneIntoEatingAndTwentyBitesBringTheEndButtons) {
    const Vec3 cake = pos("cake");
    EXPECT_FALSE(obj("eatwork").active_self());
    ASSERT_TRUE(a.press("nextbutton"));
    EXPECT_TRUE(obj("eatwork").active_in_hierarchy());
    for (const char* gone : {"selection2", "nextbutton"})
        EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
    expect_at(local_scale("splashbottle8strawbery"), {0, 0, 0}, "the bottle has gone");
    EXPECT_TRUE(emitting("particles_set_1")) << "the celebration burst";
    a.wait(1 + kFrame_s);
    EXPECT_NEAR(pos("Eat-it").y, -3.19f, 1e-4f);
    expect_at(pos("cake"), cake, "the strawberry cake does not hop");

    bite(19);
    EXPECT_EQ(bites(), 19);
    EXPECT_FALSE(end_buttons_shown());
    bite(1);
    EXPECT_TRUE(end_buttons_shown()) << "the 20th bite";
    for (const char* b : {"home", "replay", "eateagian"}) EXPECT_TRUE(pressable(b)) << b;
    ASSERT_TRUE(a.press("eateagian"));
    EXPECT_EQ(bites(), 0);
    EXPECT_FALSE(end_buttons_shown());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The next button stays up while a second pour runs. Pressed while the bottle's copy is still in
// the air, or while the bottle pours: the cake gets the new sprinkles, but neither the pouring
// bottle nor the decoration's controls come back over the eating.
TEST_F(Eating, ASecondPourEndingAfterEatingBeganBringsNothingBack) {
    struct Row {
        const char* when;
        double after_s;  // from the sprinkle button to the next button
    };
    for (const Row r : {Row{"the copy flies", 0.3}, Row{"the bottle pours", 1.5}}) {
        SCOPED_TRACE(r.when);
        if (!obj("nextbutton").active_self()) {
            open("strawberytopping");
            decorate();
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(a.press("sprinklebutton4"));
        a.wait(r.after_s);
        ASSERT_TRUE(a.press("nextbutton"));
        ASSERT_TRUE(obj("eatwork").active_in_hierarchy());
        for (double t = 0; t < 4.5; t += 0.5) {
            a.wait(0.5);
            EXPECT_EQ(local_scale("splashbottle8strawbery").x, 0) << "at " << t + 0.5 << " s";
            EXPECT_FALSE(r.after_s < 1 && emitting("rain4")) << "at " << t + 0.5 << " s";
        }
        EXPECT_FALSE(emitting("rain4"));
        for (const char* gone : {"nextbutton", "selection2"})
            EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
        const std::vector<std::string> lit = lit_sprinkles();
        EXPECT_FALSE(lit.empty()) << "the cake keeps its sprinkles";
        for (const std::string& name : lit)
            EXPECT_EQ(sprite(name).picture.name(), "strawberrytoping/sprinkle-4") << name;
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Eating, TheEndButtonsLeaveForTheMenuOrTheSelection) {
    struct Row {
        const char* how;  // a button, or the handler called by name
        bool button;
        int number;  // the scene number afterwards
        const char* next;
    };
    for (const Row r :
         {Row{"home", true, 100, "LoadingScene"}, Row{"replay", true, 101, "LoadingScene"},
          Row{"nextlevele", false, 0, "Selection"}}) {
        SCOPED_TRACE(r.how);
        if (scene() != "strawberytopping") {
            LoadingScene::SceneNumber = 0;
            open("strawberytopping");
            decorate();
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(a.press("nextbutton"));
        a.wait(1.1);
        bite(20);
        ASSERT_TRUE(end_buttons_shown());
        if (r.button) {
            ASSERT_TRUE(a.press(r.how));
        } else {
            ASSERT_TRUE(a.call("strawberytopping", r.how));
        }
        a.step();
        EXPECT_EQ(scene(), r.next);
        EXPECT_EQ(LoadingScene::SceneNumber, r.number);
    }
}

using SelfPlay = StrawberryTopingTest;

TEST_F(SelfPlay, TheScriptedPlayerDecoratesEatsAndGoesHome) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p), "LoadingScene");
    std::printf("played in %.1f s of game time\n", now());
    EXPECT_EQ(LoadingScene::SceneNumber, 100);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two seeded minutes of random taps, holds and drags (on things and on nothing) first.
TEST_F(SelfPlay, AfterTwoMinutesOfRandomTouchesThePlayerStillFinishes) {
    expect_finished_after_monkey(120, 600, "LoadingScene", 50);
}

}  // namespace
}  // namespace strawberrytoping_test
