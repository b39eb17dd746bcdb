// The built-in simulated mediation service as a player meets it: each kind ready after its set
// time (and again after each showing), never ready or failing when told so, full-screen ads that
// take every touch and can be closed within five seconds, the rewarded video's events in order,
// banners at the asked place and size, and ad taps handed to the game.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/services/mediation.hpp"
#include "platform/services/simulated_ads.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace mediation_test {
namespace {

using namespace engine;
using Events = std::vector<int>;

class Simulated : public ::testing::Test {
protected:
    Simulated() { e.screen() = Screen{1280, 720}; }

    SimulatedAds& install(SimulatedAdsSettings s) {
        auto owned = std::make_unique<SimulatedAds>(
            e, s, [this](const std::string& app) { tapped.push_back(app); });
        SimulatedAds& ads = *owned;
        e.subsystem<Mediation>().install(std::move(owned));
        ads.set_rewarded_handler([this](int code, const std::string& error) {
            events.push_back(code);
            if (!error.empty()) errors.push_back(error);
        });
        return ads;
    }
    // A full-screen game button under the ads, counting its presses.
    void game_button() {
        GameObject& canvas = e.create_object("game");
        canvas.add_component<Canvas>();
        GameObject& b = e.create_object("play", &canvas.transform());
        auto& r = b.add_component<RectLayout>();
        r.anchor_min = {0, 0};
        r.anchor_max = {1, 1};
        r.size = {0, 0};
        b.add_component<Image>();
        b.add_component<Button>().add_listener([this] { ++presses; });
    }
    void run_to(double t) {
        while (e.time().unscaled_time_s < t - 1e-9) a.step();
    }
    UiRect screen_rect(GameObject& o) { return o.get_component<RectLayout>()->screen_rect(); }

    Engine e;
    Automation a{e};
    std::vector<std::string> tapped;
    Events events;
    std::vector<std::string> errors;
    int presses = 0;
};

TEST_F(Simulated, EachKindIsReadyAfterItsTimeAndAgainAfterEachShowing) {
    SimulatedAds& ads =
        install({.banner_ready_s = 1, .interstitial_ready_s = 2, .rewarded_ready_s = 3});
    std::shared_ptr<BannerView> banner = ads.create_banner_view(
        BannerSize::Standard, banner_position::Bottom | banner_position::HCenter);
    banner->load();
    struct Row {
        const char* kind;
        double ready_s;
        std::function<bool()> ready;
    };
    const Row rows[] = {
        {"banner", 1, [&] { return banner->loaded() && banner->visible(); }},
        {"interstitial", 2, [&] { return ads.interstitial_loaded(); }},
        {"rewarded", 3, [&] { return ads.rewarded_loaded(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        run_to(row.ready_s - 0.05);
        EXPECT_FALSE(row.ready());
        run_to(row.ready_s + 0.05);
        EXPECT_TRUE(row.ready());
    }
    // A shown interstitial is used up; the next one is ready two seconds after it closed.
    ads.show_interstitial();
    EXPECT_FALSE(ads.interstitial_loaded());
    EXPECT_FALSE(ads.rewarded_loaded()) << "nothing else shows while an ad covers the screen";
    run_to(e.time().unscaled_time_s + SimulatedAds::kInterstitialClose_s + 0.05);
    ASSERT_TRUE(a.tap("SimulatedInterstitial/card/close"));
    const double closed_s = e.time().unscaled_time_s;
    EXPECT_EQ(ads.overlay(), nullptr);
    EXPECT_TRUE(ads.rewarded_loaded());
    run_to(closed_s + 1.9);
    EXPECT_FALSE(ads.interstitial_loaded());
    run_to(closed_s + 2.1);
    EXPECT_TRUE(ads.interstitial_loaded());
}

TEST_F(Simulated, NeverReadyAndFailingServicesShowNothing) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "fail" : "never ready");
        events.clear();
        errors.clear();
        SimulatedAds& ads = install({.banner_ready_s = 1,
                                     .interstitial_ready_s = 1,
                                     .rewarded_ready_s = 2,
                                     .never_ready = !fail,
                                     .fail = fail});
        std::shared_ptr<BannerView> banner =
            ads.create_banner_view(BannerSize::Standard, banner_position::Top);
        banner->load();
        const double start = e.time().unscaled_time_s;
        bool ever_ready = false;
        while (e.time().unscaled_time_s < start + 9) {
            a.step();
            ever_ready = ever_ready || ads.interstitial_loaded() || ads.rewarded_loaded() ||
                         banner->loaded() || banner->visible();
        }
        EXPECT_FALSE(ever_ready);
        ads.show_interstitial();
        ads.show_rewarded();
        EXPECT_EQ(ads.overlay(), nullptr);
        if (fail) {
            // Each failed load of a video is reported, and tried again after the same time.
            EXPECT_EQ(events, (Events{-1, -1, -1, -1}));
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].find("simulated failure"), std::string::npos);
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST_F(Simulated, FullScreenAdsTakeEveryTouchAndCloseWithinFiveSeconds) {
    struct Row {
        const char* overlay;
        double closable_s;
        Events events;  // reported once it has closed
    };
    const Row rows[] = {
        {"SimulatedInterstitial", SimulatedAds::kInterstitialClose_s, {}},
        {"SimulatedRewardedVideo",
         SimulatedAds::kVideo_s,
         {rewarded_event::Opened, rewarded_event::Rewarded, rewarded_event::Closed}},
    };
    game_button();
    SimulatedAds& ads = install({.interstitial_ready_s = 0, .rewarded_ready_s = 0});
    a.step();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.overlay);
        ASSERT_LE(row.closable_s, 5);
        events.clear();
        presses = 0;
        const bool video = std::string(row.overlay) == "SimulatedRewardedVideo";
        video ? ads.show_rewarded() : ads.show_interstitial();
        ASSERT_NE(ads.overlay(), nullptr);
        const double shown_s = e.time().unscaled_time_s;
        const std::string close = std::string(row.overlay) + "/card/close";
        // Before its time there is no close button, and the game below takes no touch.
        run_to(shown_s + row.closable_s - 0.1);
        EXPECT_FALSE(ads.overlay()->closable());
        EXPECT_FALSE(a.find(close)->active_in_hierarchy());
        ASSERT_TRUE(a.tap("play"));
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(ads.overlay()->remaining_s() > 0, true);
        run_to(shown_s + row.closable_s + 0.05);
        EXPECT_TRUE(ads.overlay()->closable());
        ASSERT_TRUE(a.tap(close));
        EXPECT_EQ(ads.overlay(), nullptr);
        a.step();
        EXPECT_EQ(events, row.events);
        // The game takes touches again.
        ASSERT_TRUE(a.tap("play"));
        EXPECT_EQ(presses, 1);
        run_to(e.time().unscaled_time_s + 6.1);
    }
}

TEST_F(Simulated, AVideoWhoseSceneGoesBeforeItsEndGivesNoReward) {
    SimulatedAds& ads = install({.rewarded_ready_s = 0});
    a.step();
    ads.show_rewarded();
    run_to(e.time().unscaled_time_s + 2);
    // What a scene load does to the overlay: it goes with its scene.
    e.destroy(ads.overlay()->game_object());
    a.step();
    a.step();
    EXPECT_EQ(events, (Events{rewarded_event::Opened, rewarded_event::Closed}));
    EXPECT_EQ(ads.overlay(), nullptr);
}

TEST_F(Simulated, BannersGoWhereTheFlagsSayAtTheirSizeAndStayOnTheScreen) {
    SimulatedAds& ads = install({.banner_ready_s = 0});
    // 1280 x 720 pixels is 640 x 360 density-independent pixels: two pixels to one.
    struct Row {
        BannerSize size;
        int flags;
        Vec2 size_px;
        Vec2 anchor_px;  // the banner's point that touches the aligned place
        Vec2 corner;     // which point of the banner that is (fractions of its rect)
    };
    const Row rows[] = {
        {BannerSize::Standard,
         banner_position::Bottom | banner_position::HCenter,
         {640, 100},
         {640, 0},
         {0.5f, 0}},
        {BannerSize::Large,
         banner_position::Top | banner_position::Left,
         {640, 200},
         {0, 720},
         {0, 1}},
        {BannerSize::MediumRectangle,
         banner_position::VCenter | banner_position::Right,
         {600, 500},
         {1280, 360},
         {1, 0.5f}},
        {BannerSize::Smart,
         banner_position::Bottom | banner_position::HCenter,
         {1280, 64},
         {640, 0},
         {0.5f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.size));
        std::shared_ptr<BannerView> view = ads.create_banner_view(row.size, row.flags);
        view->load();
        a.step();
        GameObject* strip = SimulatedAds::banner_strip(*view);
        ASSERT_NE(strip, nullptr);
        const UiRect r = screen_rect(*strip);
        EXPECT_NEAR(r.size.x, row.size_px.x, 1);
        EXPECT_NEAR(r.size.y, row.size_px.y, 1);
        EXPECT_NEAR(r.min.x + r.size.x * row.corner.x, row.anchor_px.x, 1);
        EXPECT_NEAR(r.min.y + r.size.y * row.corner.y, row.anchor_px.y, 1);
        // Hidden, it goes off the screen and takes no touch; destroyed, it is gone for good.
        view->hide();
        EXPECT_FALSE(view->visible());
        view->load();
        a.step();
        EXPECT_TRUE(view->visible());
        view->destroy();
        a.step();
        EXPECT_EQ(SimulatedAds::banner_strip(*view), nullptr);
    }

    // Moved by offsets that would push it off the screen, it stops at the edge.
    std::shared_ptr<BannerView> view = ads.create_banner_view(
        BannerSize::Standard, banner_position::Bottom | banner_position::HCenter);
    view->load();
    a.step();
    ads.show_banner(banner_position::Right, 300, 250);
    const UiRect r = screen_rect(*SimulatedAds::banner_strip(*view));
    EXPECT_NEAR(r.max().x, 1280 - 600, 1) << "300 in from the right edge";
    EXPECT_NEAR(r.min.y, 500, 1) << "its bottom place kept, 250 up";
    ads.show_banner(banner_position::Top | banner_position::Left, -5000, 5000);
    const UiRect edge = screen_rect(*SimulatedAds::banner_strip(*view));
    EXPECT_NEAR(edge.min.x, 0, 1);
    EXPECT_NEAR(edge.min.y, 0, 1);
}

TEST_F(Simulated, TappingAnAdHandsItsGameToTheGame) {
    SimulatedAds& ads = install({.banner_ready_s = 0, .interstitial_ready_s = 0});
    std::shared_ptr<BannerView> view = ads.create_banner_view(
        BannerSize::Standard, banner_position::Bottom | banner_position::HCenter);
    view->load();
    a.step();
    ASSERT_TRUE(a.tap("SimulatedBanner/strip"));
    ads.show_interstitial();
    ASSERT_TRUE(a.tap("SimulatedInterstitial/card"));
    EXPECT_EQ(tapped, (std::vector<std::string>(2, SimulatedAds::kAdvertisedApp)));
}

}  // namespace
}  // namespace mediation_test
