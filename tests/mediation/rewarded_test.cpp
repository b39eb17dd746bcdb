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
    GameObject& canvas = e.create_object("rewardcanvas");
    canvas.add_component<Canvas>().sort_order = 5;
    GameObject& b = e.create_object("videobutton", &canvas.transform());
    b.add_component<RectLayout>().size = {120, 120};
    b.add_component<Image>();
    b.add_component<Button>().add_call(Ref<GameObject>(obj("menu")), "nextscene");
    GameObject& icon = e.create_object("videoicon", &b.transform());
    icon.add_component<RectLayout>().size = {40, 40};
    icon.add_component<Image>().picture = Picture::named("ads-video/film");
    auto& rewarded = b.add_component<Rewarded_Canvas>();
    rewarded.videoIcon = &icon;
    rewarded.lockIcon = Picture::named("ads-video/padlock");
    a.step();
    a.step();
    ASSERT_TRUE(a.tap("rewardcanvas/videobutton"));
    ASSERT_NE(ads().overlay(), nullptr);
    a.wait(SimulatedAds::kVideo_s + 0.2);
    EXPECT_EQ(scene(), "Main MenuE");
    EXPECT_FALSE(e.scene_load_pending());
    // The video was watched: the button is paid for and does its own job from now on.
    EXPECT_EQ(stored().get_int("videobutton"), 1);
    ASSERT_TRUE(a.tap("SimulatedRewardedVideo/card/close"));
    EXPECT_EQ(e.find_any("videoicon"), nullptr);
    ASSERT_TRUE(a.tap("rewardcanvas/videobutton"));
    EXPECT_EQ(ads().overlay(), nullptr);
    EXPECT_EQ(scene(), "selection");
}

}  // namespace
}  // namespace mediation_test
