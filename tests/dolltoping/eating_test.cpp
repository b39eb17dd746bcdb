// Eating the doll cake: the next button turns the decoration into the eating layer; taps on the
// cake bite it; 20 bites bring the end buttons, 100 the "reeat" button; eat-again takes the bites
// away; home and replay leave through the loading scene. And the scene's scripted player.
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_mask.hpp"
#include "shell/LoadingScene.hpp"
#include "steps/finishing/EatRect.hpp"
#include "tests/dolltoping/dolltoping_fixture.hpp"

namespace dolltoping_test {
namespace {

class Eating : public DollTopingTest {
public:
    void SetUp() override {
        DollTopingTest::SetUp();
        if (HasFatalFailure()) return;
        dress_up_to_the_decorations();
        if (HasFatalFailure()) return;
        choose("selection5button", "decobutton1");
        a.wait(1.1);
        ASSERT_TRUE(obj("nextbutton").active_in_hierarchy());
    }

    EatRect& rect() { return *obj("EatRect").get_component<EatRect>(); }
    int bites() { return obj("Container").transform().child_count(); }
    bool end_buttons_shown() {
        const bool home = local_scale("home").x == 1;
        EXPECT_EQ(local_scale("replay").x == 1, home);
        EXPECT_EQ(local_scale("eateagian").x == 1, home);
        return home;
    }
    // A tap somewhere on the cake (the seeded random of the engine picks where): the wide cake
    // below y 1.5, the doll's narrow top above.
    void bite() {
        const float y = e.random().range(-3.5f, 4.0f);
        const float half_width = y < 1.5f ? 2.4f : 1.0f;
        const Vec2 at{e.random().range(-half_width, half_width), y};
        ASSERT_TRUE(a.down(at));
        a.step();
        ASSERT_TRUE(a.up());
        a.step();
    }
    void bite(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) bite();
    }
    void start_eating() {
        ASSERT_TRUE(a.tap("nextbutton"));
        a.wait(1.1);
    }
};

TEST_F(Eating, TheNextButtonTurnsTheSceneIntoEating) {
    EXPECT_FALSE(obj("eatworkon").active_self());
    ASSERT_TRUE(a.tap("nextbutton"));
    EXPECT_TRUE(obj("eatworkon").active_in_hierarchy());
    for (const char* gone : {"selection1", "selection2", "selection3", "selection4", "selection5",
                             "selection6", "selection7", "selectionpannel", "nextbutton", "taptap"})
        EXPECT_FALSE(obj(gone).active_in_hierarchy()) << gone;
    EXPECT_TRUE(emitting("particles_set_1")) << "the celebration burst";
    const double pressed = now();
    a.wait(0.2);
    EXPECT_GT(pos("doll").y, 2.39f + 0.5f) << "the cake hops";
    run_to(pressed + 1 + kFrame_s);
    expect_at(pos("doll"), {0, 2.39f, 0}, "back on its place after the hop");
    EXPECT_NEAR(pos("Eat-it").y, -4.5f, 1e-4f);
    // Every picture of the cake is drawn outside the bites from now on.
    for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>())
        if (s->game_object().transform().is_child_of(obj("doll").transform()) ||
            &s->game_object() == &obj("doll")) {
            EXPECT_EQ(s->mask, 2) << s->game_object().name();
        }
    EXPECT_FALSE(end_buttons_shown());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Eating, TwentyBitesBringTheEndButtonsAndEatingAgainHidesThem) {
    start_eating();
    bite();
    EXPECT_EQ(bites(), 1);
    EXPECT_FALSE(sprite("Eat-it").is_active_and_enabled()) << "the sign goes at the first bite";
    EXPECT_TRUE(sound_playing("eat bite-chew-eat-salad-crouton-crunch_z1xmzOVd"));
    // The bite is a mask where the finger was, with crumbs there for a second.
    GameObject& mask = obj("Container").transform().child(0)->game_object();
    ASSERT_NE(mask.get_component<SpriteMask>(), nullptr);
    int crumbs = 0;
    for (ParticleSystem* p : e.find_objects_of_type<ParticleSystem>())
        if (p->game_object().name() == "last_2 (1)" && p->picture.name() == "eating/crumb" &&
            p->is_playing() && p->game_object().transform().parent() == nullptr) {
            ++crumbs;
            EXPECT_NEAR(p->transform().position().x, mask.transform().position().x, 1e-4f);
        }
    EXPECT_EQ(crumbs, 1);

    bite(18);
    EXPECT_FALSE(end_buttons_shown()) << "19 bites";
    bite();
    EXPECT_TRUE(end_buttons_shown()) << "the 20th bite";
    EXPECT_TRUE(pressable("home"));
    bite();
    EXPECT_TRUE(end_buttons_shown()) << "the 21st changes nothing";
    EXPECT_EQ(bites(), 21) << "bites with the buttons shown still count";

    ASSERT_TRUE(a.tap("eateagian"));
    EXPECT_EQ(bites(), 0) << "every bite is gone";
    EXPECT_FALSE(end_buttons_shown());
    EXPECT_EQ(rect().B, 21) << "eating again keeps the count";
    a.wait(0.1);
    EXPECT_GT(pos("doll").y, 2.39f) << "the cake hops again";
    a.wait(1);
    bite(19);
    EXPECT_FALSE(end_buttons_shown());
    bite();
    EXPECT_TRUE(end_buttons_shown()) << "20 new bites";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Eating, TheHundredthBiteAcrossEatAgainsSlidesReeatIn) {
    start_eating();
    Button* reeat = obj("reeat").get_component<Button>();
    EXPECT_FALSE(reeat->enabled());
    const float start_x = pos("reeat").x;
    bite(60);
    ASSERT_TRUE(a.tap("eateagian"));
    bite(39);
    EXPECT_FALSE(reeat->enabled());
    EXPECT_EQ(rect().B, 99);
    bite();
    EXPECT_EQ(rect().B, 0) << "the count starts again";
    EXPECT_TRUE(reeat->enabled());
    a.wait(1.1);
    const Vec3 want = Camera::main()->world_to_screen({EatRect::kReeatX, 0, 0});
    EXPECT_NEAR(pos("reeat").x, want.x, 0.5f) << "slid to world x -2.34 (from " << start_x << ")";
    EXPECT_TRUE(pressable("reeat"));
    bite(100);
    EXPECT_EQ(rect().B, 0) << "the 200th does it again";
}

// The two end buttons that leave: the scene number, then the loading scene.
TEST_F(Eating, HomeAndReplayLeaveThroughTheLoadingScene) {
    struct Row {
        const char* button;
        int number;
    };
    for (const Row r : {Row{"home", 100}, Row{"replay", 101}}) {
        SCOPED_TRACE(r.button);
        if (scene() != "dolltoping") {
            open("dolltoping");
            dress_up_to_the_decorations();
            choose("selection5button", "decobutton1");
            a.wait(1.1);
        }
        start_eating();
        bite(20);
        ASSERT_TRUE(a.tap(r.button));
        EXPECT_EQ(LoadingScene::SceneNumber, r.number);
        a.step();
        EXPECT_EQ(scene(), "LoadingScene");
    }
}

using SelfPlay = DollTopingTest;

TEST_F(SelfPlay, TheScriptedPlayerDecoratesEatsAndGoesHome) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p), "LoadingScene");
    std::printf("played in %.1f s of game time\n", now());
    EXPECT_EQ(LoadingScene::SceneNumber, 100);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A seeded minute of random taps, holds and drags (on things and on nothing) first.
TEST_F(SelfPlay, AfterAMinuteOfRandomTouchesThePlayerStillFinishes) {
    expect_finished_after_monkey(60, 600, "LoadingScene", 50);
}

}  // namespace
}  // namespace dolltoping_test
