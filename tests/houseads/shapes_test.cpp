// The house ads on every screen shape a child's device has: the house banner, the interstitial
// and the rate-us dialog lie whole on the screen, every part of them that shows.
#include <functional>
#include <string>

#include "platform/ui/rect_layout.hpp"
#include "tests/houseads/house_ads_fixture.hpp"
#include "tests/support/screen_shapes.hpp"

namespace houseads_test {
namespace {

class Shapes : public HouseAdsTest, public ::testing::WithParamInterface<shapes::Shape> {
protected:
    // Every element that shows (active, with a size, not shrunk to nothing) lies on the screen;
    // returns how many there were.
    int expect_whole_on_screen() {
        int n = 0;
        const Screen& s = e.screen();
        for (RectLayout* r : e.find_objects_of_type<RectLayout>()) {
            GameObject& o = r->game_object();
            const UiRect rect = r->screen_rect();
            if (rect.empty() || o.transform().local_scale().x == 0) continue;
            ++n;
            EXPECT_TRUE(rect.min.x >= -0.5f && rect.min.y >= -0.5f &&
                        rect.max().x <= float(s.width_px) + 0.5f &&
                        rect.max().y <= float(s.height_px) + 0.5f)
                << o.name() << " at " << rect.min.x << ", " << rect.min.y << " size " << rect.size.x
                << " x " << rect.size.y << " is not whole on the screen";
        }
        return n;
    }
};

TEST_P(Shapes, TheBannerTheInterstitialAndTheRateUsDialogAreWholeOnTheScreen) {
    const shapes::Shape shape = GetParam();
    e.screen() = Screen{shape.width_px, shape.height_px};
    serve(three_games());
    load_ads(server.url("/main.plist"));
    ASSERT_TRUE(chain_done(3));
    ASSERT_TRUE(pump_until([] { return CP_AdsManager::BannerShowed; }));
    ASSERT_TRUE(active("housebanner"));
    {
        SCOPED_TRACE("the banner");
        EXPECT_GT(expect_whole_on_screen(), 0);
    }
    manager()->ShowInterstitial();
    ASSERT_TRUE(CP_AdsManager::InterstitialShowed);
    run_for(1);
    {
        SCOPED_TRACE("the interstitial");
        EXPECT_GT(expect_whole_on_screen(), 2);
    }
    press("closeinterstitial");
    settings().set_int("ShowRateUS", 1);
    manager()->ShowRateUsDB();
    ASSERT_TRUE(active("rateUsDB"));
    run_for(1);
    {
        SCOPED_TRACE("the rate-us dialog");
        EXPECT_GT(expect_whole_on_screen(), 2);
    }
    press("closerate");
}

INSTANTIATE_TEST_SUITE_P(Landscape, Shapes, ::testing::ValuesIn(shapes::kLandscape),
                         [](const auto& info) {
                             return std::to_string(info.param.width_px) + "x" +
                                    std::to_string(info.param.height_px);
                         });

}  // namespace
}  // namespace houseads_test
