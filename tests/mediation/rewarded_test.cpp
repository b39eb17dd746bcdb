// Rewarded videos on the shop's skip button and elsewhere: locked with the padlock until a
// video is ready, then the film; the video's reward leaves the shop for "mixing" and stores 1
// under the button's name, after which the button works at once; a reward outside the shop
// leaves the scene alone.
#include "ads/Rewarded_Canvas.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "tests/mediation/mediation_fixture.hpp"

namespace mediation_test {
namespace {

class Rewarded : public MediationSceneTest {
protected:
    void TearDown() override {
        GameManager::Instance().shop = saved_shop_;
        MediationSceneTest::TearDown();
    }
    Button& button(std::string_view name) { return *obj(name).get_component<Button>(); }
    std::string icon_picture() {
        GameObject* icon = e.find_any("videoicon");
        return icon && !icon->is_destroyed() ? icon->get_component<Image>()->picture.name() : "";
    }
    // A rewarded button on a canvas of its own in the current scene, whose own press handler is
    // `method` of `target`; its video icon is "videoicon" under it.
    GameObject& rewarded_button(const std::string& name, Vec2 at_px, const char* target,
                                const char* method) {
        GameObject* canvas = e.find(name + "canvas");
        if (!canvas) {
            canvas = &e.create_object(name + "canvas");
            canvas->add_component<Canvas>().sort_order = 5;
        }
        GameObject& b = e.create_object(name, &canvas->transform());
        auto& rect = b.add_component<RectLayout>();
        rect.size = {120, 120};
        rect.anchored_position = at_px;
        b.add_component<Image>();
        b.add_component<Button>().add_call(Ref<GameObject>(obj(target)), method);
        GameObject& icon = e.create_object("videoicon", &b.transform());
        icon.add_component<RectLayout>().size = {40, 40};
        icon.add_component<Image>().picture = Picture::named("ads-video/film");
        auto& rewarded = b.add_component<Rewarded_Canvas>();
        rewarded.videoIcon = &icon;
        rewarded.lockIcon = Picture::named("ads-video/padlock");
        return b;
    }
    std::string icon_of(GameObject& button) {
        Transform* icon = button.transform().child(0);
        return icon && !icon->game_object().is_destroyed()
                   ? icon->game_object().get_component<Image>()->picture.name()
                   : "";
    }

    // The shop after an earlier completion, so that its skip button shows.
    void open_shop_again() {
        GameManager::Instance().shop = 1;
        load("Shop");
        a.step();
        a.step();
    }

    int saved_shop_ = GameManager::Instance().shop;
};

TEST_F(Rewarded, TheSkipButtonWaitsForAVideoWhoseRewardSkipsTheShopForGood) {
    simulated({.rewarded_ready_s = 3});
    start_game();
    open_shop_again();
    ASSERT_TRUE(obj("skipbutton").active_in_hierarchy());
    EXPECT_FALSE(button("skipbutton").interactable);
    EXPECT_EQ(icon_picture(), "ads-video/padlock");
    ASSERT_TRUE(a.tap("skipbutton"));
    EXPECT_EQ(scene(), "Shop") << "a locked button does nothing";

    // The first video unlocks it: the film shows, and a press plays the video, not the skip.
    ASSERT_TRUE(wait_until([&] { return button("skipbutton").interactable; }, 3.5));
    EXPECT_EQ(icon_picture(), "ads-video/film");
    ASSERT_TRUE(a.tap("skipbutton"));
    ASSERT_NE(ads().overlay(), nullptr);
    EXPECT_EQ(ads().overlay()->kind(), SimulatedAdOverlay::Kind::Rewarded);
    a.wait(SimulatedAds::kVideo_s - 0.5);
    EXPECT_EQ(scene(), "Shop") << "no reward before the end of the video";
    EXPECT_TRUE(wait_until([&] { return scene() == "mixing"; }, 1));
    EXPECT_EQ(stored().get_int("skipbutton"), 1);

    // From now on the button needs no video: no icon, pressable at once, it leaves the shop.
    open_shop_again();
    EXPECT_EQ(e.find_any("videoicon"), nullptr);
    EXPECT_EQ(obj("skipbutton").get_component<Rewarded_Canvas>(), nullptr);
    EXPECT_TRUE(button("skipbutton").pressable());
    ASSERT_TRUE(a.tap("skipbutton"));
    EXPECT_EQ(scene(), "mixing");
    EXPECT_TRUE(errors().empty());
}

TEST_F(Rewarded, AButtonStoredAs1OrARunWithoutAServiceWorksAtOnce) {
    for (bool with_service : {true, false}) {
        SCOPED_TRACE(with_service ? "stored 1" : "no service");
        if (with_service) {
            stored().set_int("skipbutton", 1);
            simulated({.never_ready = true});
            start_game();
        } else {
            stored().delete_key("skipbutton");
            e.subsystem<Mediation>().install(nullptr);
        }
        open_shop_again();
        EXPECT_EQ(e.find_any("videoicon"), nullptr);
        EXPECT_TRUE(button("skipbutton").pressable());
        ASSERT_TRUE(a.tap("skipbutton"));
        EXPECT_EQ(scene(), "mixing");
    }
}

TEST_F(Rewarded, ARewardOutsideTheShopLeavesTheSceneAlone) {
    simulated({.rewarded_ready_s = 0});
    start_game();
    load("Main MenuE");
    a.step();
    // A rewarded button of the menu whose own press handler is the play button's.
    rewarded_button("videobutton", {0, 0}, "menu", "nextscene");
    a.step();
    a.step();
    ASSERT_TRUE(a.tap("videobuttoncanvas/videobutton"));
    ASSERT_NE(ads().overlay(), nullptr);
    a.wait(SimulatedAds::kVideo_s + 0.2);
    EXPECT_EQ(scene(), "Main MenuE");
    EXPECT_FALSE(e.scene_load_pending());
    // The video was watched: the button is paid for and does its own job from now on.
    EXPECT_EQ(stored().get_int("videobutton"), 1);
    ASSERT_TRUE(a.tap("SimulatedRewardedVideo/card/close"));
    EXPECT_EQ(e.find_any("videoicon"), nullptr);
    ASSERT_TRUE(a.tap("videobuttoncanvas/videobutton"));
    EXPECT_EQ(ads().overlay(), nullptr);
    EXPECT_EQ(scene(), "selection");
}

// Two rewarded buttons share the one video: when one has used it up, the other shows its padlock
// and takes no press until the next video is ready, then the film again, and its press plays it.
// (Unlocked for good is only the button whose video was watched.)
TEST_F(Rewarded, AButtonIsLockedAgainWhileNoVideoIsReady) {
    simulated({.rewarded_ready_s = 2});
    start_game();
    load("Main MenuE");
    a.step();
    GameObject& first = rewarded_button("firstbutton", {-200, 0}, "menu", "RateUs");
    GameObject& second = rewarded_button("secondbutton", {200, 0}, "menu", "Privacy");
    Button& second_button = *second.get_component<Button>();
    ASSERT_TRUE(wait_until([&] { return ads().rewarded_loaded(); }, 3));
    a.step();
    EXPECT_EQ(icon_of(second), "ads-video/film");
    EXPECT_TRUE(second_button.pressable());

    // The first button's video is watched to its end and closed.
    ASSERT_TRUE(a.tap("firstbuttoncanvas/firstbutton"));
    ASSERT_NE(ads().overlay(), nullptr);
    a.wait(SimulatedAds::kVideo_s + 0.2);
    EXPECT_EQ(stored().get_int("firstbutton"), 1);
    ASSERT_TRUE(a.tap("SimulatedRewardedVideo/card/close"));
    a.step();
    EXPECT_EQ(first.get_component<Rewarded_Canvas>(), nullptr) << "unlocked for good";

    // No video now: the second button is locked again.
    ASSERT_FALSE(ads().rewarded_loaded());
    EXPECT_EQ(icon_of(second), "ads-video/padlock");
    EXPECT_FALSE(second_button.pressable());
    EXPECT_EQ(stored().get_int("secondbutton"), 0);

    // The next video unlocks it again, and its press plays that video.
    ASSERT_TRUE(wait_until([&] { return ads().rewarded_loaded(); }, 2.5));
    a.step();
    EXPECT_EQ(icon_of(second), "ads-video/film");
    EXPECT_TRUE(second_button.pressable());
    ASSERT_TRUE(a.tap("secondbuttoncanvas/secondbutton"));
    ASSERT_NE(ads().overlay(), nullptr);
    EXPECT_EQ(ads().overlay()->kind(), SimulatedAdOverlay::Kind::Rewarded);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace mediation_test
