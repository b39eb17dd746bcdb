// Canvas scale and rect layout: the scaler's blend of width and height, anchored and stretched
// elements on screens of different sizes, and moves of the Transform showing in the layout.
#include <cmath>

#include "tests/ui/ui_fixture.hpp"

namespace ui_test {
namespace {

class Layout : public UiFixture {};

void expect_rect(const UiRect& r, Vec2 min, Vec2 size, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.size.x, size.x, tol);
    EXPECT_NEAR(r.size.y, size.y, tol);
}

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    struct Row {
        Vec2 screen, reference;
        float match, scale;
    };
    const Row rows[] = {
        // The portrait screens the screen fitting of the menus looks at: 1080 × 1800 (ratio 0.6)
        // gets match 1 and scales with the height; 1080 × 1920 keeps match 0 (the width).
        {{1080, 1800}, {800, 600}, 1, 3.0f},
        {{1080, 1800}, {800, 600}, 0, 1.35f},
        {{1080, 1920}, {800, 600}, 0, 1.35f},
        {{1080, 1920}, {800, 600}, 1, 3.2f},
        {{1080, 1920}, {800, 600}, 0.5f, std::sqrt(1.35f * 3.2f)},  // geometric mean
        {{1600, 300}, {800, 600}, 0.5f, 1.0f},                      // twice as wide, half as high
        {{1920, 1080}, {1280, 720}, 0, 1.5f},
        {{1920, 1080}, {1280, 720}, 1, 1.5f},
        {{1080, 1800}, {800, 600}, 7, 3.0f},  // weights beyond 0..1 are clamped
        {{1080, 1800}, {800, 600}, -2, 1.35f},
        {{1080, 1800}, {0, 600}, 1, 1.0f},  // nothing to scale against
        {{0, 0}, {800, 600}, 0, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.screen.x << "x" << r.screen.y << " ref " << r.reference.x << "x"
                     << r.reference.y << " match " << r.match);
        EXPECT_NEAR(canvas_scale(r.screen, r.reference, r.match), r.scale, 1e-4f);
    }
}

TEST_F(Layout, TheCanvasCoversTheScreenInCanvasUnitsAndFollowsTheWeight) {
    e.screen() = Screen{1080, 1800};
    GameObject& c = make_canvas({800, 600}, 0);
    Canvas& canvas = *c.get_component<Canvas>();
    EXPECT_NEAR(canvas.scale_factor(), 1.35f, 1e-4f);
    EXPECT_NEAR(canvas.size_units().x, 800, 1e-2f);
    // The screen fitting sets the weight to 1 at run time: the next layout uses it.
    c.get_component<CanvasScaler>()->match = 1;
    EXPECT_NEAR(canvas.scale_factor(), 3.0f, 1e-4f);
    EXPECT_NEAR(canvas.size_units().y, 600, 1e-2f);
    GameObject& full = element("full", c, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    expect_rect(full.get_component<RectLayout>()->screen_rect(), {0, 0}, {1080, 1800}, 1e-2f);
}

TEST_F(Layout, AnExpandingCanvasKeepsItsWholeReferenceOnEveryShape) {
    struct Row {
        Screen screen;
        float scale;  // the smaller of the two ratios to 1920 x 1080
    };
    for (Row row : {Row{{1024, 768}, 1024.0f / 1920}, Row{{1280, 720}, 720.0f / 1080},
                    Row{{1600, 720}, 720.0f / 1080}, Row{{1080, 1800}, 1080.0f / 1920}}) {
        SCOPED_TRACE(testing::Message() << row.screen.width_px << "x" << row.screen.height_px);
        e.screen() = row.screen;
        GameObject& c = make_canvas({1920, 1080}, 1);
        c.get_component<CanvasScaler>()->expand = true;
        const Canvas& canvas = *c.get_component<Canvas>();
        EXPECT_NEAR(canvas.scale_factor(), row.scale, 1e-4f);
        EXPECT_GE(canvas.size_units().x, 1920 - 1e-2f);
        EXPECT_GE(canvas.size_units().y, 1080 - 1e-2f);
    }
}

TEST_F(Layout, CornerAndStretchedElementsOnTwoScreens) {
    struct Row {
        Screen screen;
        float match;
        float scale;  // expected canvas scale
    };
    for (Row row : {Row{{1280, 720}, 0, 1.0f}, Row{{1920, 1080}, 0, 1.5f},
                    Row{{1080, 1920}, 1, 1920.0f / 720}}) {
        SCOPED_TRACE(testing::Message() << row.screen.width_px << "x" << row.screen.height_px);
        Engine local;
        local.screen() = row.screen;
        GameObject& c = local.create_object("Canvas");
        c.add_component<Canvas>();
        auto& scaler = c.add_component<CanvasScaler>();
        scaler.reference_resolution = {1280, 720};
        scaler.match = row.match;
        const float s = row.scale;
        const Vec2 units{float(row.screen.width_px) / s, float(row.screen.height_px) / s};

        // A 100 × 50 badge in the top-right corner, 20 units in from both edges.
        GameObject& badge = local.create_object("badge", &c.transform());
        auto& b = badge.add_component<RectLayout>();
        b.anchor_min = b.anchor_max = {1, 1};
        b.pivot = {1, 1};
        b.anchored_position = {-20, -20};
        b.size = {100, 50};
        expect_rect(b.rect(), {-100, -50}, {100, 50});
        expect_rect(b.screen_rect(), Vec2{units.x - 120, units.y - 70} * s, Vec2{100, 50} * s,
                    1e-2f);

        // A panel over the whole canvas but a margin of 20 units, and a bar along its bottom
        // (left half of the panel, 30 units high, 10 up from its bottom edge).
        GameObject& panel = local.create_object("panel", &c.transform());
        auto& p = panel.add_component<RectLayout>();
        p.anchor_min = {0, 0};
        p.anchor_max = {1, 1};
        p.size = {-40, -40};
        expect_rect(p.screen_rect(), Vec2{20, 20} * s, (units - Vec2{40, 40}) * s, 1e-2f);
        GameObject& bar = local.create_object("bar", &panel.transform());
        auto& r = bar.add_component<RectLayout>();
        r.anchor_min = {0, 0};
        r.anchor_max = {0.5f, 0};
        r.pivot = {0, 0};
        r.anchored_position = {0, 10};
        r.size = {0, 30};
        const float panel_w = units.x - 40;
        expect_rect(r.rect(), {0, 0}, {panel_w / 2, 30}, 1e-2f);
        expect_rect(r.screen_rect(), Vec2{20, 30} * s, Vec2{panel_w / 2, 30} * s, 1e-2f);
        // The element's world position is its pivot on the screen, in pixels.
        EXPECT_NEAR(bar.transform().position().x, 20 * s, 1e-2f);
        EXPECT_NEAR(bar.transform().position().y, 30 * s, 1e-2f);
    }
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPositionAndScaleTurnsAboutThePivot) {
    GameObject& c = make_canvas();
    GameObject& o = centred("o", c, {100, 0}, {200, 100});
    auto& r = *o.get_component<RectLayout>();
    expect_rect(r.screen_rect(), {640, 310}, {200, 100});
    // A tween moving the object by (-50, 30) world units (screen pixels at scale 1).
    o.transform().set_position(o.transform().position() + Vec3{-50, 30, 0});
    expect_rect(r.screen_rect(), {590, 340}, {200, 100});
    EXPECT_NEAR(r.anchored_position.x, 50, 1e-3f);
    EXPECT_NEAR(r.anchored_position.y, 30, 1e-3f);
    // Setting the anchored position moves the Transform at the next layout.
    r.anchored_position = {0, 0};
    expect_rect(r.screen_rect(), {540, 310}, {200, 100});
    EXPECT_NEAR(o.transform().position().x, 640, 1e-3f);
    // Scale about the pivot (the middle here), and a set_rect_size under stretched anchors.
    o.transform().set_local_scale({0.5f, 2, 1});
    expect_rect(r.screen_rect(), {590, 260}, {100, 200});
    o.transform().set_local_scale({1, 1, 1});
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 0};
    r.set_rect_size({300, 40});
    EXPECT_NEAR(r.size.x, 300 - 1280, 1e-3f);
    EXPECT_NEAR(r.rect_size().x, 300, 1e-3f);
}

}  // namespace
}  // namespace ui_test
