// The ads' own canvases and the adult's question on every screen shape, with the banner below
// (where the game puts it) and above: the banner, an interstitial, a rewarded video and the
// parental gate are whole on the screen, every part of them, and their close buttons show once
// they can be pressed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/MediationAds.hpp"
#include "platform/services/simulated_ads.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/ParentalGate.hpp"
#include "tests/scenes/scenes_fixture.hpp"
#include "tests/support/screen_shapes.hpp"

namespace {

using namespace scenes_test;

// Every element under `root` that shows (active, with a size) lies on the screen; returns how
// many there were.
int expect_whole_on_screen(GameObject& root, const Screen& screen) {
    int n = 0;
    std::function<void(GameObject&)> look = [&](GameObject& o) {
        if (!o.active_self()) return;
        if (auto* r = o.get_component<RectLayout>()) {
            const UiRect rect = r->screen_rect();
            if (!rect.empty() && o.transform().local_scale().x != 0) {
                ++n;
                EXPECT_TRUE(rect.min.x >= -0.5f && rect.min.y >= -0.5f &&
                            rect.max().x <= float(screen.width_px) + 0.5f &&
                            rect.max().y <= float(screen.height_px) + 0.5f)
                    << o.name() << " at " << rect.min.x << ", " << rect.min.y << " size "
                    << rect.size.x << " x " << rect.size.y << " is not whole on the screen";
            }
        }
        for (Transform* c : o.transform().children()) look(c->game_object());
    };
    look(root);
    return n;
}

class AdsOnEveryShape : public ScenesTest, public ::testing::WithParamInterface<shapes::Shape> {};

TEST_P(AdsOnEveryShape, TheBannerTheAdsAndTheGateAreWholeOnTheScreen) {
    const shapes::Shape shape = GetParam();
    for (bool above : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) +
                     (above ? ", the banner above" : ", the banner below"));
        Game g(shape.width_px, shape.height_px);
        g.load("splash");
        ASSERT_FALSE(HasFatalFailure());
        MediationAds* wrapper = MediationAds::Instance.get();
        ASSERT_NE(wrapper, nullptr);
        if (above) {
            wrapper->VerticalAlignment = MediationAds::Vertical::Top;
            wrapper->LoadBanner();
        }
        auto& ads = static_cast<SimulatedAds&>(MediationAds::service());
        const Screen& screen = g.engine.screen();
        // Everything has loaded by then (the simulated service's own times).
        g.automation.wait(ads.settings().rewarded_ready_s + 0.5);
        GameObject* banner = g.find("SimulatedBanner");
        ASSERT_NE(banner, nullptr);
        EXPECT_GT(expect_whole_on_screen(*banner, screen), 0);
        EXPECT_GT(above ? screen.reserved_top_px() : screen.reserved_bottom_px(), 0)
            << "the banner keeps its strip";

        for (const char* kind : {"SimulatedInterstitial", "SimulatedRewardedVideo"}) {
            SCOPED_TRACE(kind);
            const bool video = std::string(kind) == "SimulatedRewardedVideo";
            ASSERT_TRUE(video ? ads.rewarded_loaded() : ads.interstitial_loaded());
            video ? ads.show_rewarded() : ads.show_interstitial();
            g.automation.step();
            GameObject* overlay = g.find(kind);
            ASSERT_NE(overlay, nullptr);
            EXPECT_GT(expect_whole_on_screen(*overlay, screen), 2);
            SimulatedAdOverlay* o = ads.overlay();
            ASSERT_NE(o, nullptr);
            g.automation.wait(o->remaining_s() + 0.1);
            ASSERT_TRUE(o->closable());
            expect_whole_on_screen(*overlay, screen);  // with its close button now
            ASSERT_TRUE(g.automation.tap(std::string(kind) + "/card/close"));
            g.automation.step();
            EXPECT_EQ(ads.overlay(), nullptr) << "closed by a finger on its close button";
            g.automation.wait(ads.settings().rewarded_ready_s + 0.5);
        }

        ParentalGate::request([] {});
        g.automation.step();
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        EXPECT_GT(expect_whole_on_screen(gate->game_object(), screen), 5);
        for (int digit = 0; digit < 10; ++digit) ASSERT_NE(gate->key_button(digit), nullptr);
        gate->close();
        g.automation.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Landscape, AdsOnEveryShape, ::testing::ValuesIn(shapes::kLandscape),
                         [](const auto& info) {
                             return std::to_string(info.param.width_px) + "x" +
                                    std::to_string(info.param.height_px);
                         });

}  // namespace
