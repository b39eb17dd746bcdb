// Downloaded pictures: decoded with their limits, premultiplied, registered as runtime pictures
// that sprites and UI images draw like any other, refused (and never added) when the header
// claims too much or the bytes are not a picture, and released without the atlas growing.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/physics/camera.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/services/picture_decode.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "tests/net/net_fixture.hpp"

namespace net_test {
namespace {

namespace fs = std::filesystem;

std::string seed(const char* name) {
    std::ifstream in(fs::path(CAKE_SOURCE_DIR) / "tests/fuzz/seeds/fuzz_picture_decode" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Top half see-through red, bottom half opaque blue: shows the row order and the alpha.
Rgba8 red_over_blue(int, int y) {
    return y < 64 ? Rgba8{255, 0, 0, 128} : Rgba8{0, 0, 255, 255};
}

using Pictures = NetTest;

TEST_F(Pictures, ADownloadedPictureHasItsSizeAndSpritesAndImagesDrawIt) {
    server.picture("/ad.png", png(128, 128, red_over_blue));
    FrameRun run;
    PictureResult p = picture(server.url("/ad.png"), {}, &run);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.width_px, 128);
    EXPECT_EQ(p.height_px, 128);
    EXPECT_LT(run.worst_frame_ms, kSaneFrame_ms);
    ASSERT_TRUE(atlas().is_runtime(p.picture));
    const AtlasPicture* info = atlas().find(p.picture);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->size_world, (Vec2{1, 1}));  // 128 px of art per world unit
    EXPECT_EQ(info->pivot, (Vec2{0.5f, 0.5f}));

    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>().background = {0, 0, 0, 1};
    SpriteRenderer& sprite = e.create_object("ad").add_component<SpriteRenderer>();
    sprite.picture = p.picture;
    GameObject& canvas = e.create_object("Canvas");
    canvas.add_component<Canvas>();
    canvas.add_component<CanvasScaler>().reference_resolution = {1280, 720};
    GameObject& panel = e.create_object("panel", &canvas.transform());
    RectLayout& rect = panel.add_component<RectLayout>();
    rect.anchor_min = rect.anchor_max = rect.pivot = {0.5f, 0.5f};
    rect.anchored_position = {300, 0};
    rect.size = {100, 100};
    panel.add_component<Image>().override_picture = p.picture;
    e.step(kFrame_s);

    Renderer& r = e.subsystem<Renderer>();
    r.build_frame(1280, 720);  // no GL needed to know what would be drawn
    EXPECT_EQ(r.last_frame_stats().sprites_drawn, 1);

    std::string why;
    auto gl = OffscreenGl::create(1280, 720, &why);
    if (!gl) GTEST_SKIP() << "no off-screen GL here to look at the pixels: " << why;
    r.draw_frame(1280, 720);
    const RgbaImage shot = gl->read_pixels();
    auto near = [](Color got, Color want) {
        return std::abs(got.r - want.r) < 0.03f && std::abs(got.g - want.g) < 0.03f &&
               std::abs(got.b - want.b) < 0.03f;
    };
    // The sprite: one world unit, 72 px on a 720 px screen of half-height 5, around the middle.
    // Half-alpha red over black is half red: premultiplied once, not twice, not never.
    EXPECT_TRUE(near(shot.at(640, 380), {0.5f, 0, 0, 1})) << shot.at(640, 380).r;
    EXPECT_TRUE(near(shot.at(640, 340), {0, 0, 1, 1})) << shot.at(640, 340).b;
    // The image: 100 px around (940, 360).
    EXPECT_TRUE(near(shot.at(940, 390), {0.5f, 0, 0, 1})) << shot.at(940, 390).r;
    EXPECT_TRUE(near(shot.at(940, 330), {0, 0, 1, 1})) << shot.at(940, 330).b;
    const int page = info->page;
    EXPECT_TRUE(atlas().on_gpu(page));

    // Released: the texture goes with the next frame and nothing draws it any more.
    atlas().release_runtime(p.picture);
    r.draw_frame(1280, 720);
    EXPECT_FALSE(atlas().on_gpu(page));
    EXPECT_EQ(r.last_frame_stats().sprites_drawn, 0);
    EXPECT_TRUE(near(gl->read_pixels().at(640, 380), {0, 0, 0, 1}));
    r.release_gl();
}

TEST_F(Pictures, AJpegArrivesWithItsSize) {
    server.picture("/ad.jpg", seed("gradient.jpg"), "image/jpeg");
    PictureResult p = picture(server.url("/ad.jpg"));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width_px, 24);
    EXPECT_EQ(p.height_px, 16);
    EXPECT_TRUE(atlas().is_runtime(p.picture));
}

// What is not a picture within the limits never reaches the atlas.
TEST_F(Pictures, BombsCorruptionAndNoiseAreRefusedBeforeTheAtlas) {
    const std::string good = png(64, 64, {9, 9, 9, 255});
    std::string scrambled = good;
    scrambled[45] = char(0xA5);  // the length of the first deflate block
    struct Row {
        const char* what;
        std::string body;
        PictureLimits limits;
        const char* error;
    };
    const Row rows[] = {
        {"a header claiming 100,000 x 100,000",
         png_claiming(100000, 100000),
         {},
         "picture of 100000x100000 px is over the 4096x4096 limit"},
        {"a header claiming 5,000 x 5,000",
         png_claiming(5000, 5000),
         {},
         "picture of 5000x5000 px is over the 4096x4096 limit"},
        {"a JPEG header claiming 60,000 x 60,000",
         seed("bomb-60000.jpg"),
         {},
         "picture of 60000x60000 px is over the 4096x4096 limit"},
        // Small files that would make a decoder take far more memory than the picture needs:
        // refused as corrupt (image data beyond the picture's, a chunk over libpng's limit).
        {"deflate that inflates to 16 MB for a 16 x 16 picture",
         seed("deflate-bomb.png"),
         {},
         "corrupt picture"},
        {"an IDAT chunk claiming a gigabyte",
         seed("idat-claims-a-gigabyte.png"),
         {},
         "corrupt picture"},
        {"a real picture over a smaller limit",
         good,
         {.max_width_px = 32, .max_height_px = 32},
         "picture of 64x64 px is over the 32x32 limit"},
        {"scrambled pixel data", scrambled, {}, "corrupt picture"},
        {"half a PNG", good.substr(0, good.size() / 2), {}, "corrupt picture"},
        {"half a JPEG", seed("truncated.jpg"), {}, "corrupt picture"},
        {"random bytes", "", {}, "not a PNG or JPEG picture"},
        {"a web page", "<html>sorry</html>", {}, "not a PNG or JPEG picture"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = "/p" + std::to_string(n++);
        if (row.body.empty())
            server.random_bytes(path, 5000);
        else
            server.picture(path, row.body);
        PictureResult p = picture(server.url(path), row.limits);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.picture);
        EXPECT_NE(p.error.find(row.error), std::string::npos) << p.error;
    }
    PictureResult missing = picture(server.url("/nowhere.png"));
    EXPECT_EQ(missing.error, "HTTP 404");
    EXPECT_EQ(atlas().runtime_count(), 0);
    EXPECT_EQ(http().decoding(), 0);
}

TEST(PictureDecode, PixelsComePremultipliedTopRowFirst) {
    std::string error;
    auto image = decode_picture(seed("gradient-half-alpha.png"), {}, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 24);
    ASSERT_EQ(image->height, 16);
    // Written as red = 10 x, green = 15 y, blue 128; alpha 255 on the left half, 96 on the right.
    auto px = [&](int x, int y) {
        return &image->rgba[(std::size_t(y) * 24 + std::size_t(x)) * 4];
    };
    EXPECT_EQ(px(2, 3)[0], 20);
    EXPECT_EQ(px(2, 3)[1], 45);
    EXPECT_EQ(px(2, 3)[3], 255);
    EXPECT_EQ(px(20, 15)[0], (200 * 96 + 127) / 255);
    EXPECT_EQ(px(20, 15)[1], (225 * 96 + 127) / 255);
    EXPECT_EQ(px(20, 15)[2], (128 * 96 + 127) / 255);
    EXPECT_EQ(px(20, 15)[3], 96);
}

// A slide show adds a picture and releases the one before, for as long as it runs: the atlas
// keeps the same few pages.
TEST(RuntimePictures, ReleasedPagesAreReusedSoASlideShowDoesNotGrow) {
    Engine e;
    Atlas& atlas = e.subsystem<Renderer>().atlas();
    const int pack_like = atlas.add_page(1, 1, {255, 255, 255, 255});
    const Picture fixed = Picture::named("net_test/fixed");
    ASSERT_TRUE(atlas.add_picture(fixed, pack_like, 0, 0, 1, 1, {1, 1}));
    auto image = [](int w, int h) {
        return RgbaImage{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 7)};
    };
    Picture shown;
    int pages_after_first = 0;
    for (int i = 0; i < 200; ++i) {
        Picture next = atlas.add_runtime("net_test/slide" + std::to_string(i), image(32 + i, 16));
        ASSERT_TRUE(next);
        if (shown) atlas.release_runtime(shown);
        shown = next;
        if (i == 1) pages_after_first = atlas.page_count();
    }
    EXPECT_EQ(atlas.page_count(), pages_after_first);
    EXPECT_LE(atlas.page_count(), 3);
    EXPECT_EQ(atlas.runtime_count(), 1);
    EXPECT_EQ(atlas.peek(Picture::named("net_test/slide5")), nullptr);
    ASSERT_NE(atlas.peek(shown), nullptr);
    EXPECT_FLOAT_EQ(atlas.peek(shown)->size_world.x, (32 + 199) / 128.0f);

    // The same name again replaces the picture instead of leaking the old page.
    const int pages = atlas.page_count();
    EXPECT_TRUE(atlas.add_runtime(shown.name(), image(8, 8)));
    EXPECT_EQ(atlas.page_count(), pages);
    EXPECT_EQ(atlas.runtime_count(), 1);

    // Only runtime pictures are released; bad pixels are refused.
    log::Capture logs;
    atlas.release_runtime(fixed);
    EXPECT_NE(atlas.peek(fixed), nullptr);
    EXPECT_FALSE(atlas.add_runtime("net_test/bad", RgbaImage{4, 4, std::vector<std::uint8_t>(3)}));
    EXPECT_EQ(logs.count(LogLevel::Warn), 2);
}

}  // namespace
}  // namespace net_test
