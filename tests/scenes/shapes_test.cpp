// Every scene on every screen shape a child's device has, landscape, from a 4:3 tablet to a 20:9
// phone, with and without a banner keeping its strip: what a child plays with (buttons, and the
// objects with colliders a finger drags, taps or drops onto) is inside the game area, clear of
// the banner's strip; buttons are a fingertip across; nothing parked outside the authored 16:9
// frame shows; and the drawn frame leaves nothing uncovered along an edge of the game area (a bar
// where no art was drawn) and has no black band there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/MediationAds.hpp"
#include "autoplay/self_play.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/MyButton.hpp"
#include "tests/scenes/scenes_fixture.hpp"
#include "tests/scenes/screen_boxes.hpp"
#include "tests/support/screen_shapes.hpp"

namespace {

using namespace scenes_test;

constexpr int kBand_px = 4;    // the depth of the edge bands looked at
constexpr float kShopPan = 7;  // how far the shop's camera pans to the second shelf

bool near(Color p, Color c) {
    constexpr float kTol = 2.5f / 255;
    return std::fabs(p.r - c.r) <= kTol && std::fabs(p.g - c.g) <= kTol &&
           std::fabs(p.b - c.b) <= kTol;
}

// How many pixels of the rectangle (x, y from the bottom) are `c`.
int count(const RgbaImage& img, int x0, int y0, int w, int h, Color c) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += near(img.at(x, y), c);
    return n;
}

// A colour no art of the game uses: the frame is cleared to it, so that what shows of it is where
// nothing was drawn.
constexpr Color kUncovered{1, 0, 1, 1};

// Looks at the scene as it is now: buttons on the game area and a fingertip across, the
// colliders in play within reach, nothing parked outside the frame showing. With a record of
// where things stood at the last look, only what has not moved since counts as parked or out of
// reach (the rest is on its way in or out).
void look(Game& g, const std::string& scene, std::map<const GameObject*, Vec3>* rest = nullptr) {
    const Screen& screen = g.engine.screen();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 c = cam->game_object().transform().position();
    const Box view{{c.x - cam->half_width(), c.y - cam->half_height()},
                   {c.x + cam->half_width(), c.y + cam->half_height()}};
    // The frame the scenes are authored in: 16:9, ten units high, around the camera (the
    // shop's spans both of its shelves, as its camera pans to the second).
    const float pan = scene == "Shop" ? kShopPan : 0;
    // Whether the object stands where it stood at the last look (always, without a record).
    std::map<const GameObject*, Vec3> seen;
    auto at_rest = [&](const GameObject& o) {
        if (!rest) return true;
        const Vec3 p = o.transform().position();
        seen[&o] = p;
        auto it = rest->find(&o);
        return it != rest->end() && (it->second - p).length() < 1e-4f;
    };
    const Box frame{{c.x - 8.889f, c.y - 5}, {c.x + 8.889f + pan, c.y + 5}};
    const Box first{{c.x - 8.889f, c.y - 5}, {c.x + 8.889f, c.y + 5}};
    EXPECT_TRUE(first.inside(view, 0.01f)) << "the view " << view << " cuts the frame";
    const float units_per_px = cam->world_per_pixel();

    // Buttons: on the game area (the ads' own canvases: on the screen), a fingertip across (the
    // game's own; looked at once a scene has settled, not while buttons pop in during play).
    const Box game_px{
        {0, float(screen.game_bottom_px())},
        {float(screen.width_px), float(screen.game_bottom_px() + screen.game_height_px())}};
    const Box screen_px{{0, 0}, {float(screen.width_px), float(screen.height_px)}};
    for (Button* button : g.engine.find_objects_of_type<Button>()) {
        GameObject& o = button->game_object();
        if (!button->interactable || o.transform().local_scale().x == 0) continue;
        auto* rect = o.get_component<RectLayout>();
        if (!rect) continue;
        const UiRect r = rect->screen_rect();
        if (r.empty()) continue;
        const Box b{r.min, r.max()};
        const bool ads = on_full_screen_canvas(o);
        EXPECT_TRUE(b.inside(ads ? screen_px : game_px, 0.5f))
            << "button " << o.name() << " at " << b << " px is not whole in "
            << (ads ? screen_px : game_px);
        if (!ads && !rest) {
            EXPECT_GE(std::min(r.size.x, r.size.y) * units_per_px, kFingertip - kSlack)
                << "button " << o.name();
        }
    }
    for (SpriteRenderer* s : g.engine.find_objects_of_type<SpriteRenderer>()) {
        GameObject& o = s->game_object();
        Box b;
        if (!s->world_bounds(b.lo, b.hi)) continue;
        if (o.get_component<MyButton>()) {
            EXPECT_TRUE(b.inside(view)) << "button " << o.name() << " at " << b;
            if (!rest) {
                EXPECT_GE(std::min(b.hi.x - b.lo.x, b.hi.y - b.lo.y), kFingertip - kSlack)
                    << "button " << o.name();
            }
        }
        // A picture parked out of the authored frame (its middle outside) waits there to come
        // in, or was sent away: none of it may show on a wider or taller screen.
        // (Walls and floors as high as the frame are backgrounds, wherever their middle is.)
        const Vec2 mid = (b.lo + b.hi) * 0.5f;
        const bool backdrop = b.hi.y - b.lo.y >= 10 - kSlack;
        if (s->color.a > 0.01f && !backdrop && !Box{mid, mid}.inside(frame) && b.overlaps(view) &&
            at_rest(o))
            ADD_FAILURE() << "the parked picture " << o.name() << " at " << b
                          << " shows in the view " << view;
    }
    // Objects a finger drags, taps or drops onto: their whole collider in the view.
    auto check_collider = [&](const GameObject& o, const WorldBox& w) {
        const Box b{w.min, w.max};
        if (!b.overlaps(frame)) return;  // parked, not in play yet
        if (frame.inside(b)) return;     // a catch-all over the whole screen
        const Vec2 mid = (b.lo + b.hi) * 0.5f;
        if (pan > 0 && !Box{mid, mid}.inside(first)) return;  // the second shelf's
        if (!at_rest(o)) return;                              // on its way in or out
        EXPECT_TRUE((Box{mid, mid}.inside(view)))
            << "the collider of " << o.name() << " at " << b << " is out of reach of "
            << "the view " << view;
    };
    for (BoxCollider* col : g.engine.find_objects_of_type<BoxCollider>())
        if (col->is_active_and_enabled()) check_collider(col->game_object(), col->world_box());
    for (BoxCollider2D* col : g.engine.find_objects_of_type<BoxCollider2D>())
        if (col->is_active_and_enabled()) check_collider(col->game_object(), col->world_box());
    if (rest) *rest = std::move(seen);
}

class Shapes : public ScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Shapes, EveryControlIsInReachAndNoEdgeShowsABar) {
    const std::string scene = GetParam();
    std::string why;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::create(64, 64, &why);
    for (const shapes::Shape& shape : shapes::kLandscape) {
        for (const shapes::Strip& strip : shapes::kStrips) {
            SCOPED_TRACE(scene + " at " + shape.name + ", " + strip.name);
            Game g(shape.width_px, shape.height_px);
            const int banner_token = 0;
            g.engine.screen().reserve(&banner_token, strip.top_px, strip.bottom_px);
            g.load(scene);
            ASSERT_FALSE(HasFatalFailure());
            // Where the game shows its own banner (the splash starts the ads), it goes to the
            // edge whose strip is kept: a screen has one banner.
            if (MediationAds* ads = MediationAds::Instance.get(); ads && strip.top_px > 0) {
                ads->VerticalAlignment = MediationAds::Vertical::Top;
                ads->LoadBanner();
            }
            // The menu once its entrance is over; the others before their timers lead on.
            g.automation.wait(scene == "Main MenuE" ? 5.2 : 2);
            ASSERT_EQ(g.automation.scene(), scene) << "the scene went on too early to look at";

            look(g, scene);
            ASSERT_FALSE(HasFatalFailure());
            const Screen& screen = g.engine.screen();
            Camera* cam = Camera::main();

            // The picture: no edge of the game area is a flat band of the clear colour.
            if (!gl) continue;
            ASSERT_TRUE(gl->resize(screen.width_px, screen.height_px));
            Renderer& renderer = g.engine.subsystem<Renderer>();
            cam->background = kUncovered;
            renderer.draw_frame(screen.width_px, screen.height_px);
            const RgbaImage img = gl->read_pixels();
            if (std::getenv("SHAPES_DUMP"))
                write_png(std::string(std::getenv("SHAPES_DUMP")) + "/" + scene + "-" +
                              std::to_string(shape.width_px) + "-" + std::to_string(strip.top_px) +
                              "-" + std::to_string(strip.bottom_px) + ".png",
                          img);
            renderer.release_gl();
            const int bottom = screen.game_bottom_px(), height = screen.game_height_px();
            const int width = screen.width_px;
            struct Edge {
                const char* name;
                int x, y, w, h;
            };
            const Edge edges[] = {
                {"bottom", 0, bottom, width, kBand_px},
                {"top", 0, bottom + height - kBand_px, width, kBand_px},
                {"left", 0, bottom, kBand_px, height},
                {"right", width - kBand_px, bottom, kBand_px, height},
            };
            for (const Edge& e : edges) {
                EXPECT_EQ(count(img, e.x, e.y, e.w, e.h, kUncovered), 0)
                    << "pixels where no art was drawn along the " << e.name << " edge";
                EXPECT_LT(count(img, e.x, e.y, e.w, e.h, Color{0, 0, 0, 1}), e.w * e.h)
                    << "a black bar along the " << e.name << " edge";
            }
        }
    }
    if (!gl)
        GTEST_SKIP() << "no off-screen drawing here (" << why << "); the bars were not looked at";
}

// Every cake made and eaten by its scripted players on the tallest and the widest screens (4:3
// and 20:9), with the game's own banner keeping its strip below (where it goes) or above, looked
// at every quarter of a second of game time.
class ShapesInPlay : public ScenesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShapesInPlay, EveryMomentKeepsItsControlsInReachAndNothingParkedShows) {
    const std::string cake = GetParam();
    struct Case {
        shapes::Shape shape;
        bool banner_above;
    };
    const Case cases[] = {{shapes::kLandscape[0], false},
                          {shapes::kLandscape[0], true},
                          {shapes::kLandscape[4], false},
                          {shapes::kLandscape[4], true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(cake + " at " + c.shape.name + ", the banner " +
                     (c.banner_above ? "above" : "below"));
        Game g(c.shape.width_px, c.shape.height_px);
        g.load("splash");
        ASSERT_FALSE(HasFatalFailure());
        MediationAds* ads = MediationAds::Instance.get();
        ASSERT_NE(ads, nullptr) << "the splash starts the ads";
        if (c.banner_above) {
            ads->VerticalAlignment = MediationAds::Vertical::Top;
            ads->LoadBanner();
        }
        std::map<const GameObject*, Vec3> rest;
        std::string last_scene;
        double next_look_s = 1;
        int looks = 0, with_strip = 0;
        const autoplay::SelfPlayResult r =
            autoplay::autoplay_cake(g.automation, cake, 900, nullptr, [&] {
                if (g.engine.scene_awaits_start() || g.engine.time().time_s < next_look_s) return;
                next_look_s += 0.25;
                const std::string scene = g.automation.scene();
                if (scene != last_scene) rest.clear();
                last_scene = scene;
                ++looks;
                const Screen& screen = g.engine.screen();
                with_strip +=
                    (c.banner_above ? screen.reserved_top_px() : screen.reserved_bottom_px()) > 0;
                look(g, scene, &rest);
            });
        EXPECT_TRUE(r.finished) << "stopped in " << r.last_scene;
        EXPECT_GT(looks, 240);
        EXPECT_GT(with_strip, looks / 2) << "the banner kept its strip most of the run";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCake, ShapesInPlay,
                         ::testing::Values("doll", "strawberry", "tree", "jelly"));

INSTANTIATE_TEST_SUITE_P(EveryScene, Shapes, ::testing::ValuesIn(shapes::kScenes),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::erase(n, ' ');
                             return n;
                         });

}  // namespace
