// Images: the quad a fill, a kept aspect and an override picture make, and drawn for real through
// the renderer off screen: a half-filled bar and a button's pressed look.
#include <map>

#include "platform/physics/camera.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace ui_test {
namespace {

class Images : public UiFixture {
protected:
    // A 200 × 100 image in the middle of the screen (540..740 × 310..410).
    Image& bar() {
        GameObject& c = make_canvas();
        return centred("bar", c, {}, {200, 100}).add_component<Image>();
    }
    void expect_corners(const UiQuad& q, Vec2 lo, Vec2 hi) {
        const Vec2 want[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(q.corners_px[i].x, want[i].x, 1e-3f);
            EXPECT_NEAR(q.corners_px[i].y, want[i].y, 1e-3f);
        }
    }
    void expect_uv(const UiQuad& q, Vec2 lo, Vec2 hi) {
        const Vec2 want[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(q.uv[i].x, want[i].x, 1e-6f);
            EXPECT_NEAR(q.uv[i].y, want[i].y, 1e-6f);
        }
    }
};

TEST_F(Images, AFillShowsTheLeftPartOfThePictureUncropped) {
    Image& im = bar();
    im.picture = Picture::named("ui/bar");
    im.color = {1, 0.5f, 0.25f, 0.8f};
    struct Row {
        float fill;
        FillMethod method;
        Vec2 hi_px;  // upper-right corner of the quad
        Vec2 hi_uv;
    };
    for (Row r : {Row{1, FillMethod::Horizontal, {740, 410}, {1, 1}},
                  Row{0.5f, FillMethod::Horizontal, {640, 410}, {0.5f, 1}},
                  Row{0.25f, FillMethod::Vertical, {740, 335}, {1, 0.25f}},
                  Row{3, FillMethod::Horizontal, {740, 410}, {1, 1}}}) {
        SCOPED_TRACE(r.fill);
        im.fill = r.fill;
        im.fill_method = r.method;
        auto quads = draw();
        ASSERT_EQ(quads.size(), 1u);
        expect_corners(quads[0], {540, 310}, r.hi_px);
        expect_uv(quads[0], {0, 0}, r.hi_uv);
        EXPECT_EQ(quads[0].picture, Picture::named("ui/bar"));
        EXPECT_EQ(quads[0].color, im.color);
    }
    // Nothing at all at fill 0 (or a fill that is not a number).
    for (float f : {0.0f, -1.0f, std::nanf("")}) {
        im.fill = f;
        EXPECT_TRUE(draw().empty());
    }
}

TEST_F(Images, OverridePictureAndKeptAspect) {
    std::map<std::string, Vec2> sizes{{"ads/square", {100, 100}}, {"ads/wide", {400, 100}}};
    ui().set_picture_sizes([&](Picture p, Vec2& px) {
        auto it = sizes.find(p.name());
        if (it == sizes.end()) return false;
        px = it->second;
        return true;
    });
    Image& im = bar();
    im.picture = Picture::named("ads/wide");
    im.override_picture = Picture::named("ads/square");
    im.preserve_aspect = true;
    auto quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].picture, Picture::named("ads/square"));
    expect_corners(quads[0], {590, 310}, {690, 410});  // 100 × 100 in the middle
    im.override_picture = {};
    quads = draw();
    expect_corners(quads[0], {540, 335}, {740, 385});  // 200 × 50
    // A picture of unknown size fills the rect; the native size comes from the picture.
    im.picture = Picture::named("ads/unknown");
    expect_corners(draw()[0], {540, 310}, {740, 410});
    im.picture = Picture::named("ads/wide");
    ASSERT_TRUE(im.set_native_size());
    EXPECT_EQ(im.game_object().get_component<RectLayout>()->rect_size(), (Vec2{400, 100}));
}

TEST_F(Images, AHeldButtonTintsItsImage) {
    GameObject& c = make_canvas();
    Button& b = button("b", c, {}, {200, 100});
    b.pressed_color = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(draw()[0].color, Color::white());
    down({640, 360});
    EXPECT_EQ(draw()[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    up();
    b.interactable = false;
    EXPECT_EQ(draw()[0].color, b.disabled_color);
}

// Drawn for real: a 2-pixel picture (red | blue) stretched over a 200-pixel bar at fill 0.5, and a
// plain white button held down.
TEST_F(Images, DrawnOffScreenTheHalfBarShowsTheLeftOfItsPictureAndThePressedLookIsDarker) {
    std::string why;
    auto gl = OffscreenGl::create(1280, 720, &why);
    if (!gl) GTEST_SKIP() << "no off-screen GL here: " << why;
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>().background = {0, 0, 0, 1};
    Renderer& r = e.subsystem<Renderer>();
    const int page = r.atlas().add_page(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    ASSERT_GE(page, 0);
    const Picture two = Picture::named("ui_test/red_blue");
    ASSERT_TRUE(r.atlas().add_picture(two, page, 0, 0, 2, 1, {2.0f / 128, 1.0f / 128}));

    GameObject& c = make_canvas();
    Image& bar = centred("bar", c, {0, 100}, {200, 100}).add_component<Image>();  // 540..740
    bar.picture = two;
    bar.fill = 0.5f;
    Button& b = button("b", c, {0, -150}, {200, 100});  // plain white, around (640, 210)
    b.pressed_color = {0.5f, 0.5f, 0.5f, 1};

    auto frame = [&] {
        r.draw_frame(1280, 720);
        return gl->read_pixels();
    };
    RgbaImage img = frame();
    auto near = [](Color got, Color want) {
        return std::abs(got.r - want.r) < 0.03f && std::abs(got.g - want.g) < 0.03f &&
               std::abs(got.b - want.b) < 0.03f;
    };
    // A quarter across the bar: the picture's own left quarter, pure red (squashed, it would be
    // half-way into the picture, a red-blue mix); three quarters across: nothing drawn.
    EXPECT_TRUE(near(img.at(590, 460), {1, 0, 0, 1})) << img.at(590, 460).b;
    EXPECT_TRUE(near(img.at(690, 460), {0, 0, 0, 1}));
    EXPECT_TRUE(near(img.at(640, 210), {1, 1, 1, 1}));
    down({640, 210});
    img = frame();
    EXPECT_TRUE(near(img.at(640, 210), {0.5f, 0.5f, 0.5f, 1})) << img.at(640, 210).r;
    up();
    img = frame();
    EXPECT_TRUE(near(img.at(640, 210), {1, 1, 1, 1}));
    r.release_gl();
}

}  // namespace
}  // namespace ui_test
