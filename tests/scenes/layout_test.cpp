// The layout of the one-view scenes on phones from 4:3 to 20:9: the background leaves no
// edge, every picture is whole on screen, and everything a child taps is at least 1.4 world
// units across and clear of the other buttons. The ads' own canvases (and the adult's question)
// lie over the whole screen: their buttons must be on screen and clear of the others, but a
// banner has the banner's height — it is not one of the child's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/physics/camera.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "shell/MyButton.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/build_settings.hpp"
#include "tests/scenes/scenes_fixture.hpp"
#include "tests/scenes/screen_boxes.hpp"

namespace {

using namespace scenes_test;

class Layout : public ScenesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Layout, EverySceneFitsTheScreenAndItsTouchTargetsAreFingerSized) {
    const auto [width_px, height_px] = GetParam();
    // The scenes that show one view; a scene whose camera pans (the shop's two shelves) checks
    // its own layout view by view.
    const std::vector<std::string> scenes = {"splash", "Main MenuE", "selection", "LoadingScene"};
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene + " at " + std::to_string(width_px) + "x" + std::to_string(height_px));
        Game g(width_px, height_px);
        g.load(scene);
        // The menu once its entrance is over; the others before their timers lead on.
        g.automation.wait(scene == "Main MenuE" ? 5.2 : 0.5);
        ASSERT_EQ(g.automation.scene(), scene);

        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const Vec3 c = cam->game_object().transform().position();
        const Box view{{c.x - cam->half_width(), c.y - cam->size},
                       {c.x + cam->half_width(), c.y + cam->size}};
        const float units_per_px = cam->world_per_pixel();

        // Pictures: the background covers the whole view (and is at least 22 x 10); everything
        // else is whole on screen.
        bool has_background = false;
        std::vector<Box> taps;
        for (SpriteRenderer* s : g.engine.find_objects_of_type<SpriteRenderer>()) {
            const std::string& name = s->game_object().name();
            SCOPED_TRACE(name);
            Box b;
            ASSERT_TRUE(s->world_bounds(b.lo, b.hi));
            if (name == "background") {
                has_background = true;
                EXPECT_GE(b.width(), 22 - kSlack);
                EXPECT_GE(b.height(), 10 - kSlack);
                EXPECT_TRUE(b.lo.x <= view.lo.x && b.lo.y <= view.lo.y && b.hi.x >= view.hi.x &&
                            b.hi.y >= view.hi.y)
                    << b << " leaves an edge of the view " << view;
            } else if (name != "bunting") {  // the bunting runs off both sides on purpose
                EXPECT_TRUE(b.lo.x >= view.lo.x - kSlack && b.lo.y >= view.lo.y - kSlack &&
                            b.hi.x <= view.hi.x + kSlack && b.hi.y <= view.hi.y + kSlack)
                    << b << " is not whole in the view " << view;
            }
            if (s->game_object().get_component<MyButton>()) {
                EXPECT_GE(std::min(b.width(), b.height()), kFingertip) << b;
                taps.push_back(b);
            }
        }
        EXPECT_TRUE(has_background);

        // Buttons of the canvases, measured on the screen and turned into world units.
        for (Button* button : g.engine.find_objects_of_type<Button>()) {
            const std::string& name = button->game_object().name();
            SCOPED_TRACE(name);
            auto* rect = button->game_object().get_component<RectLayout>();
            ASSERT_NE(rect, nullptr);
            const UiRect r = rect->screen_rect();
            EXPECT_TRUE(r.min.x >= -kSlack && r.min.y >= -kSlack &&
                        r.max().x <= float(width_px) + kSlack &&
                        r.max().y <= float(height_px) + kSlack)
                << "off screen: " << r.min.x << ", " << r.min.y << " size " << r.size.x << " x "
                << r.size.y;
            const Vec3 lo = cam->screen_to_world({r.min.x, r.min.y, 10});
            const Box b{{lo.x, lo.y},
                        {lo.x + r.size.x * units_per_px, lo.y + r.size.y * units_per_px}};
            if (!on_full_screen_canvas(button->game_object())) {
                EXPECT_GE(std::min(b.width(), b.height()), kFingertip) << b;
            }
            taps.push_back(b);
        }
        for (std::size_t i = 0; i < taps.size(); ++i)
            for (std::size_t j = i + 1; j < taps.size(); ++j)
                EXPECT_FALSE(taps[i].overlaps(taps[j])) << taps[i] << " and " << taps[j];
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, Layout,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080},
                                           std::pair{2340, 1080}, std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// The adult's question over the menu, on every screen shape: its keys and its close button are
// whole on the screen, a fingertip across and clear of each other; every picture of it is on the
// panel, the words of the question apart; and the letters' and digits' pictures are the glyphs
// the layout counts on. Gates are opened until every digit has been asked in every place.
class GateLayout : public ScenesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GateLayout, TheAdultsQuestionFitsEveryScreenAndItsKeysAreFingerSized) {
    const auto [width_px, height_px] = GetParam();
    const shell::BuildSettings saved = shell::BuildSettings::current();
    shell::BuildSettings settings;
    settings.privacy_policy_address = "https://www.example.com/cakegame/privacy";
    shell::BuildSettings::set_current(settings);
    struct Restore {
        const shell::BuildSettings& saved;
        ~Restore() { shell::BuildSettings::set_current(saved); }
    } restore{saved};
    Game g(width_px, height_px);
    g.load("Main MenuE");
    g.automation.wait(5.2);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const float units_per_px = cam->world_per_pixel();
    const UiRect screen{{0, 0}, {float(width_px), float(height_px)}};
    auto inside = [](const UiRect& r, const UiRect& in) {
        return r.min.x >= in.min.x - kSlack && r.min.y >= in.min.y - kSlack &&
               r.max().x <= in.max().x + kSlack && r.max().y <= in.max().y + kSlack;
    };
    auto overlap = [](const UiRect& a, const UiRect& b) { return !intersect(a, b).empty(); };

    std::array<std::array<bool, 10>, ParentalGate::kDigits> asked{};
    int gates = 0;
    for (bool all = false; !all; ++gates) {
        ASSERT_LT(gates, 300) << "some digit was never asked in some place";
        ASSERT_TRUE(g.automation.tap("privacybutton"));
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        for (int i = 0; i < ParentalGate::kDigits; ++i)
            asked[std::size_t(i)][std::size_t(gate->digits()[std::size_t(i)])] = true;
        all = std::all_of(asked.begin(), asked.end(), [](const auto& place) {
            return std::all_of(place.begin(), place.end(), [](bool b) { return b; });
        });

        std::vector<UiRect> taps;
        for (int d = 0; d <= 10; ++d) {
            Button* b = d < 10 ? gate->key_button(d) : gate->close_button();
            ASSERT_NE(b, nullptr);
            SCOPED_TRACE(b->game_object().name());
            const UiRect r = b->game_object().get_component<RectLayout>()->screen_rect();
            EXPECT_TRUE(inside(r, screen)) << "off screen: " << r.min.x << ", " << r.min.y;
            EXPECT_GE(std::min(r.size.x, r.size.y) * units_per_px, kFingertip);
            for (const UiRect& o : taps) EXPECT_FALSE(overlap(r, o));
            taps.push_back(r);
        }

        Transform* face = gate->game_object().transform().find("panel/face");
        ASSERT_NE(face, nullptr);
        const UiRect panel = face->game_object().get_component<RectLayout>()->screen_rect();
        EXPECT_TRUE(inside(panel, screen));
        for (Image* img : g.engine.find_objects_of_type<Image>()) {
            GameObject& o = img->game_object();
            if (!o.transform().is_child_of(gate->game_object().transform()) || o.name() == "shade")
                continue;
            const UiRect r = o.get_component<RectLayout>()->screen_rect();
            const std::string& picture = img->picture.name();
            SCOPED_TRACE(picture);
            EXPECT_TRUE(inside(r, o.name() == "corner" || o.name() == "bar" ? screen : panel))
                << r.min.x << ", " << r.min.y << " size " << r.size.x << " x " << r.size.y;
            const PictureInfo* info = pack()->picture(picture);
            ASSERT_NE(info, nullptr) << "not in the pack";
            if (picture.starts_with("gate/letter-") || picture.starts_with("gate/digit-")) {
                const Vec2 rect = o.get_component<RectLayout>()->rect_size();
                EXPECT_NEAR(rect.x / rect.y, info->size_world.x / info->size_world.y, 0.01f)
                    << "the glyph's width in the layout is not the picture's";
            }
        }
        // The letters of each word: the question's elements up to the word's slot.
        Transform* question = gate->game_object().transform().find("panel/question");
        ASSERT_NE(question, nullptr);
        std::vector<std::vector<UiRect>> words(1);
        for (Transform* t : question->children()) {
            if (t->game_object().name().starts_with("slot"))
                words.emplace_back();
            else
                words.back().push_back(t->game_object().get_component<RectLayout>()->screen_rect());
        }
        ASSERT_EQ(words.size(), std::size_t(ParentalGate::kDigits + 1));
        for (std::size_t a = 0; a + 1 < words.size(); ++a)
            for (std::size_t b = a + 1; b + 1 < words.size(); ++b)
                for (const UiRect& ra : words[a])
                    for (const UiRect& rb : words[b])
                        EXPECT_FALSE(overlap(ra, rb)) << "words " << a << " and " << b << " touch";
        for (const auto& letters : words)
            for (const UiRect& l : letters)
                for (const UiRect& t : taps) EXPECT_FALSE(overlap(l, t)) << "a letter on a button";
        if (HasFailure()) return;
        gate->close();
        g.automation.step();
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, GateLayout,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 800},
                                           std::pair{1920, 1080}, std::pair{2340, 1080},
                                           std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
