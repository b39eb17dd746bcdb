// One scene drawn offscreen and checked at known pixels: drawing order, depth, tint and alpha,
// flips, turns, masks inside and outside, tiled and stretched sizes, a line's width, a particle
// burst and a screen layer. The picture is saved for a person to look at.
#include <cstdio>
#include <iostream>

#include "platform/assets/scene_loader.hpp"
#include "platform/core/log.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_mask.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kCyan{0, 1, 1, 1},
    kYellow{1, 1, 0, 1}, kMagenta{1, 0, 1, 1}, kWhite{1, 1, 1, 1}, kOrange{1, 0.5f, 0, 1},
    kPurple{0.5f, 0, 1, 1};

// A white rect in the top-right corner of the screen, in pixels.
struct CornerLayer : ScreenLayer {
    void draw_screen(ScreenQuads& out, int w, int h) override {
        out.add_rect({}, {float(w - 20), float(h - 20)}, {float(w), float(h)}, kWhite);
    }
};

void build_scene(Engine& e) {
    add_camera(e);
    // Drawing order beats creation order: blue (order 2, made first) covers red (order 1).
    add_sprite(e, "blue", "t/white", {-7.2f, 3, 0}, kBlue, 2, {1.5f, 1.5f});
    add_sprite(e, "red", "t/white", {-8, 3, 0}, kRed, 1, {1.5f, 1.5f});
    // Same order: the nearer one (cyan, z 0) covers the farther (yellow, z 1) made after it.
    add_sprite(e, "cyan", "t/white", {-8, 0.5f, 0}, kCyan, 0, {1.5f, 1.5f});
    add_sprite(e, "yellow", "t/white", {-7.2f, 0.5f, 1}, kYellow, 0, {1.5f, 1.5f});
    // Same order and depth: the later one (purple) is on top.
    add_sprite(e, "orange", "t/white", {-8, -1.5f, 0}, kOrange, 0, {1.5f, 1.5f});
    add_sprite(e, "purple", "t/white", {-7.2f, -1.5f, 0}, kPurple, 0, {1.5f, 1.5f});

    // Half-transparent red tint over the grey background.
    add_sprite(e, "tint", "t/white", {-4.5f, 3, 0}, {1, 0, 0, 0.5f});
    // Flipped across: green on the left.
    add_sprite(e, "flip", "t/halves", {-4.5f, 0.5f, 0}).flip_x = true;
    // A 2 x 0.4 bar turned 90 degrees about z stands upright.
    add_sprite(e, "upright", "t/white", {-4.5f, -2, 0}, kWhite, 0, {2, 0.4f})
        .transform()
        .set_local_euler({0, 0, 90});
    // A 1 x 2 rect tipped 60 degrees about x shows half its height.
    add_sprite(e, "tipped", "t/white", {-2.5f, -2, 0}, kWhite, 0, {1, 2})
        .transform()
        .set_local_euler({60, 0, 0});

    // Two masks; a bar shown only inside them and a bar shown only outside them.
    for (float x : {0.0f, 2.5f}) {
        GameObject& m = e.create_object("bite");
        m.transform().set_local_position({x, 2, 0});
        m.add_component<SpriteMask>().picture = Picture::named("t/disc");
    }
    add_sprite(e, "inside", "t/white", {1, 2.3f, 0}, kGreen, 5, {6, 0.3f}).mask = 1;
    add_sprite(e, "outside", "t/white", {1, 1.7f, 0}, kMagenta, 5, {6, 0.3f}).mask = 2;

    // Tiled over 2.5 x 1 (left edge at x 4.75): red, green, red, green, and half a tile of red.
    SpriteRenderer& tiled = add_sprite(e, "tiled", "t/halves", {6, 3, 0}, kWhite, 0, {2.5f, 1});
    tiled.tiled = true;
    // The same size stretched: one picture over all of it.
    add_sprite(e, "stretched", "t/halves", {6, 1.5f, 0}, kWhite, 0, {2.5f, 1});

    // A line from x 2 to 8 at y -3, 0.2 wide at the start and 1.0 at the end.
    GameObject& lo = e.create_object("line");
    LineRenderer& line = lo.add_component<LineRenderer>();
    line.set_points({{2, -3, 0}, {8, -3, 0}});
    line.start_width = 0.2f;
    line.end_width = 1.0f;

    // A burst of yellow squares in a 1 x 0.6 box around (-8, -3.8), standing still.
    GameObject& po = e.create_object("burst");
    po.transform().set_local_position({-8, -3.8f, 0});
    ParticleSystem& ps = po.add_component<ParticleSystem>();
    ps.looping = false;
    ps.duration = 1;
    ps.rate_over_time = 0;
    ps.bursts = {{0, 30}};
    ps.start_speed = 0;
    ps.start_lifetime = 10;
    ps.start_size = 0.3f;
    ps.start_color = kYellow;
    ps.shape = ParticleSystem::Box;
    ps.box_size = {1, 0.6f, 0};

    // Far off screen.
    add_sprite(e, "far away", "t/white", {100, 0, 0}, kRed);
}

struct Expect {
    const char* what;
    float x, y;  // world
    Color colour;
};

bool near(Color a, Color b, float tol = 0.035f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
           std::fabs(a.b - b.b) <= tol && std::fabs(a.a - b.a) <= tol;
}

std::string show(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

class SceneDraw : public GlTest {};

TEST_F(SceneDraw, FixtureSceneShowsEachFeatureAtItsPixels) {
    Engine e(7);
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    build_scene(e);
    CornerLayer corner;
    Renderer& r = e.subsystem<Renderer>();
    r.add_screen_layer(&corner);
    e.step(1.0 / 60);
    e.step(1.0 / 60);
    r.draw_frame(kWidth, kHeight);
    RgbaImage img = gl()->read_pixels();
    ASSERT_EQ(img.width, kWidth);

    std::filesystem::path png = output_dir() / "scene.png";
    ASSERT_TRUE(write_png(png, img));
    std::cout << "[render] fixture scene drawn to " << png.string() << "\n";

    const Color bg = kBackground;
    const Expect table[] = {
        {"order: red alone", -8.5f, 3, kRed},
        {"order: blue over red", -7.6f, 3, kBlue},
        {"depth: nearer cyan over farther yellow", -7.6f, 0.5f, kCyan},
        {"depth: yellow alone", -6.7f, 0.5f, kYellow},
        {"creation: later purple over orange", -7.6f, -1.5f, kPurple},
        {"tint: half red over grey", -4.5f, 3, {0.6f, 0.1f, 0.1f, 1}},
        {"flip: green on the left", -4.75f, 0.5f, kGreen},
        {"flip: red on the right", -4.25f, 0.5f, kRed},
        {"turn z: upright bar above", -4.5f, -2.8f, kWhite},
        {"turn z: not across", -5.3f, -2, bg},
        {"turn x: the middle shows", -2.5f, -1.6f, kWhite},
        {"turn x: half the height is gone", -2.5f, -2.7f, bg},
        {"mask: inside bar in the first mask", 0, 2.3f, kGreen},
        {"mask: inside bar in the second mask", 2.5f, 2.3f, kGreen},
        {"mask: inside bar hidden between masks", 1.25f, 2.3f, bg},
        {"mask: outside bar hidden in the first mask", 0, 1.7f, bg},
        {"mask: outside bar hidden in the second mask", 2.5f, 1.7f, bg},
        {"mask: outside bar shown between masks", 1.25f, 1.7f, kMagenta},
        {"mask: outside bar shown past the masks", 3.7f, 1.7f, kMagenta},
        {"mask: the mask itself is not drawn", 0, 2.0f + 0.6f, bg},
        {"tiled: tile 1 left", 4.75f + 0.25f, 3, kRed},
        {"tiled: tile 1 right", 4.75f + 0.75f, 3, kGreen},
        {"tiled: tile 2 left", 4.75f + 1.25f, 3, kRed},
        {"tiled: tile 2 right", 4.75f + 1.75f, 3, kGreen},
        {"tiled: clipped tile 3 keeps its left half", 4.75f + 2.2f, 3, kRed},
        {"tiled: clipped tile 3 is not squeezed", 4.75f + 2.42f, 3, kRed},
        {"tiled: nothing past the size", 4.75f + 2.6f, 3, bg},
        {"stretched: left half red", 4.75f + 1.0f, 1.5f, kRed},
        {"stretched: right half green", 4.75f + 2.0f, 1.5f, kGreen},
        {"line: on the axis", 5, -3, kWhite},
        {"line: inside its 0.6 middle width", 5, -3 + 0.2f, kWhite},
        {"line: outside its 0.6 middle width", 5, -3 + 0.4f, bg},
        {"line: wider near the end", 7.5f, -3 - 0.4f, kWhite},
        {"line: nothing before its start", 1.8f, -3, bg},
        {"screen layer: top-right corner", 9.5f, 4.5f, kWhite},
    };
    for (const Expect& x : table) {
        Color got = img.at(px_x(x.x), px_y(x.y));
        EXPECT_TRUE(near(got, x.colour))
            << x.what << " at world (" << x.x << ", " << x.y << "): got " << show(got)
            << ", expected " << show(x.colour);
    }

    // The burst made yellow squares inside its box and nowhere else nearby.
    int inside = 0, outside = 0;
    for (int py = px_y(-5); py < px_y(-2.8f); ++py)
        for (int px = px_x(-10); px < px_x(-6); ++px) {
            if (!near(img.at(px, py), kYellow)) continue;
            float wx = px / kPxPerUnit - 10, wy = py / kPxPerUnit - 5;
            bool in_box = wx > -8.7f && wx < -7.3f && wy > -4.3f && wy < -3.3f;
            (in_box ? inside : outside)++;
        }
    EXPECT_GT(inside, 100) << "the burst left too few pixels";
    EXPECT_EQ(outside, 0);

    const FrameStats& st = r.last_frame_stats();
    EXPECT_EQ(st.sprites_culled, 1);
    EXPECT_EQ(st.masks_drawn, 2);
    EXPECT_EQ(st.lines_drawn, 1);
    EXPECT_EQ(st.particles_drawn, 30);
    r.remove_screen_layer(&corner);
}

TEST_F(SceneDraw, BackgroundIsTheMainCamerasAndNoCameraStillClears) {
    {
        Engine e;
        add_camera(e, {0, 0.5f, 1, 1});
        e.subsystem<Renderer>().draw_frame(kWidth, kHeight);
        EXPECT_TRUE(near(gl()->read_pixels().at(10, 10), {0, 0.5f, 1, 1}));
    }
    {
        Engine e;
        log::Capture cap;
        fill_test_atlas(e.subsystem<Renderer>().atlas());
        add_sprite(e, "centre", "t/white", {0, 0, 0});
        Renderer& r = e.subsystem<Renderer>();
        r.draw_frame(kWidth, kHeight);
        r.draw_frame(kWidth, kHeight);
        RgbaImage img = gl()->read_pixels();
        EXPECT_TRUE(near(img.at(10, 10), {0, 0, 0, 1}));
        // The default view is the camera's default: half-height 5 around the origin.
        EXPECT_TRUE(near(img.at(px_x(0), px_y(0)), {1, 1, 1, 1}));
        EXPECT_EQ(cap.count(LogLevel::Warn), 1) << "no camera is reported once";
    }
}

TEST_F(SceneDraw, MissingPictureDrawsNothingAndIsReportedOnce) {
    Engine e;
    log::Capture cap;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    add_camera(e);
    add_sprite(e, "ghost", "t/not-there", {0, 0, 0});
    add_sprite(e, "ghost 2", "t/not-there", {1, 0, 0});
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(kWidth, kHeight);
    r.draw_frame(kWidth, kHeight);
    EXPECT_TRUE(near(gl()->read_pixels().at(px_x(0), px_y(0)), kBackground));
    EXPECT_EQ(r.last_frame_stats().sprites_drawn, 0);
    int reports = 0;
    for (const LogLine& l : cap.lines()) reports += l.text.find("t/not-there") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// The engine parts as scene data writes them, through the scene loader's shorthand keys.
TEST_F(SceneDraw, SceneDataDrawsThroughTheLoader) {
    Engine e(3);
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    e.screen() = {kWidth, kHeight};
    SceneLoader loader(std::filesystem::temp_directory_path(), SceneIndex{});
    const char* text = R"({
      "camera": { "position": [0, 0, -10], "size": 5, "background": "#333333" },
      "objects": [
        { "name": "cake", "position": [-5, 0], "sprite": { "picture": "t/white", "color": "#FF7A9A",
          "order": 3, "mask": 2, "size": [4, 4] } },
        { "name": "bite", "position": [-5, 0], "mask": { "picture": "t/disc", "alpha_cutoff": 0.5 } },
        { "name": "stroke", "line": { "points": [[1, 0], [8, 0]], "start_width": 0.4,
          "end_width": 0.4, "color": [0, 0, 1, 1], "order": 1 } },
        { "name": "crumbs", "position": [5, 3], "particles": { "looping": false, "duration": 1,
          "rate_over_time": 0, "bursts": [{ "time": 0, "count": 12 }], "start_lifetime": 5,
          "start_speed": 0, "start_size": 0.5, "start_color": "#FFB347", "shape": 2,
          "box_size": [0.5, 0.5] } },
        { "name": "hand", "position": [5, -3], "sprite": { "picture": "t/white" },
          "animation": { "frames": ["t/white", "t/halves"], "rate": 2, "loop": false } }
      ]
    })";
    ASSERT_TRUE(loader.load_from_string(e, e.active_scene(), text, "render.json"));
    EXPECT_TRUE(loader.problems().empty()) << loader.problems().front();
    for (int i = 0; i < 40; ++i) e.step(1.0 / 60);  // 0.67 s: the hand shows its second frame
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(kWidth, kHeight);
    RgbaImage img = gl()->read_pixels();
    const Color grey{0.2f, 0.2f, 0.2f, 1}, pink{1, 0x7A / 255.0f, 0x9A / 255.0f, 1};
    const Expect table[] = {
        {"cake outside the bite", -6.5f, 1.5f, pink},
        {"bite taken out of the cake", -5, 0, grey},
        {"stroke", 4, 0, {0, 0, 1, 1}},
        {"crumbs", 5, 3, {1, 0xB3 / 255.0f, 0x47 / 255.0f, 1}},
        {"hand on its second frame: red half", 4.75f, -3, {1, 0, 0, 1}},
        {"hand on its second frame: green half", 5.25f, -3, {0, 1, 0, 1}},
    };
    for (const Expect& x : table) {
        Color got = img.at(px_x(x.x), px_y(x.y));
        EXPECT_TRUE(near(got, x.colour))
            << x.what << ": got " << show(got) << ", expected " << show(x.colour);
    }
}

}  // namespace

// A banner keeping a strip of the screen: the camera's whole view is fitted above it, the world
// stays out of the strip (it shows the background).
TEST_F(SceneDraw, AKeptStripTakesNothingOfTheViewAndShowsNoWorld) {
    Engine e;
    fill_test_atlas(e.subsystem<Renderer>().atlas());
    Camera& cam = add_camera(e);
    add_sprite(e, "everything", "t/white", {0, 0, 1}, kWhite, 0, {60, 60});
    add_sprite(e, "view bottom", "t/white", {0, -4.75f, 0}, kRed, 1, {0.5f, 0.5f});
    Renderer& r = e.subsystem<Renderer>();
    const int banner = kHeight / 5;
    const int owner = 0;
    e.screen().reserve(&owner, 0, banner);
    r.draw_frame(kWidth, kHeight);
    RgbaImage img = gl()->read_pixels();
    const float px_per_unit = float(kHeight - banner) / 10;
    const int red_y = banner + int(0.25f * px_per_unit);
    EXPECT_TRUE(near(img.at(kWidth / 2, banner / 2), kBackground)) << "no world in the strip";
    EXPECT_TRUE(near(img.at(kWidth / 2, red_y), kRed)) << "the view's bottom is above the strip";
    EXPECT_TRUE(near(img.at(kWidth / 2, kHeight / 2), kWhite));
    EXPECT_NEAR(cam.world_to_screen({0, -4.75f, 0}).y, float(banner) + 0.25f * px_per_unit, 0.5f);
    // Given back, the view has the whole screen again.
    e.screen().reserve(&owner, 0, 0);
    r.draw_frame(kWidth, kHeight);
    img = gl()->read_pixels();
    EXPECT_TRUE(near(img.at(kWidth / 2, banner / 2), kWhite));
    EXPECT_TRUE(near(img.at(kWidth / 2, px_y(-4.75f)), kRed));
}
