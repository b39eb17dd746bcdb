// The atlas over a hand-made asset pack: only the pages something draws from become textures,
// premultiplied page pixels blend right, and after a lost context the pages are read from their
// files again (a page broken meanwhile shows the checker, told once).
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/assets/pack.hpp"
#include "platform/core/log.hpp"
#include "platform/render/image_file.hpp"
#include "tests/assets/page_file.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A 16 x 16 page of one premultiplied colour.
std::string solid_page(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return page_file::bytes(16, 16, px);
}

class PackPagesTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("cake-pack-pages-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // Pages: 0 red, 1 green, 2 white at half alpha (so 128s, premultiplied), 3 never drawn.
        write_file(dir_ / "red.cakepix", solid_page(255, 0, 0, 255));
        write_file(dir_ / "green.cakepix", solid_page(0, 255, 0, 255));
        write_file(dir_ / "half.cakepix", solid_page(128, 128, 128, 128));
        write_file(dir_ / "unused.cakepix", solid_page(0, 0, 255, 255));
        std::string pages, pictures;
        const char* names[] = {"red", "green", "half", "unused"};
        for (int i = 0; i < 4; ++i) {
            const std::string name = names[i], sep = i ? "," : "";
            pages += sep + R"({"file": ")" + name + R"(.cakepix", "width": 16, "height": 16})";
            pictures += sep + R"("p/)" + name + R"(": {"page": )" + std::to_string(i) +
                        R"(, "rect": [0, 0, 16, 16], "size": [2, 2]})";
        }
        write_file(dir_ / "pictures.json",
                   R"({"format": "cake-pictures", "version": 2, "pages": [)" + pages +
                       R"(], "pictures": {)" + pictures + "}}");
        write_file(dir_ / "sounds.json",
                   R"({"format": "cake-sounds", "version": 1, "sounds": {}})");
        ASSERT_TRUE(pack_.open(dir_));
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    AssetPack pack_;
};

TEST_F(PackPagesTest, OnlyDrawnPagesUploadAndALostContextReadsTheFilesAgain) {
    Engine e;
    Renderer& r = e.subsystem<Renderer>();
    r.atlas().load_pack(pack_);
    add_camera(e);
    add_sprite(e, "red", "p/red", {-5, 0, 0});
    add_sprite(e, "green", "p/green", {5, 0, 0});
    add_sprite(e, "half", "p/half", {0, 0, 0});

    auto check = [&](Color red_place) {
        r.draw_frame(kWidth, kHeight);
        RgbaImage img = read_framebuffer(kWidth, kHeight);
        auto near = [](Color a, Color b) {
            return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
                   std::abs(a.b - b.b) < 0.02f;
        };
        // Off the centre, inside one cell of the checker that may stand in.
        Color at_red = img.at(px_x(-5.5f), px_y(0.5f));
        EXPECT_TRUE(near(at_red, red_place)) << at_red.r << " " << at_red.g << " " << at_red.b;
        EXPECT_TRUE(near(img.at(px_x(5), px_y(0)), {0, 1, 0, 1}));
        // Half-clear white over the grey: 0.5 + 0.5 * 0.2, not darker (premultiplied once).
        Color half = img.at(px_x(0), px_y(0));
        EXPECT_TRUE(near(half, {0.6f, 0.6f, 0.6f, 1})) << half.r;
    };
    check({1, 0, 0, 1});
    for (int page = 0; page < 3; ++page) EXPECT_TRUE(r.atlas().on_gpu(page)) << page;
    EXPECT_FALSE(r.atlas().on_gpu(3)) << "nothing draws from the blue page";

    // The context goes; meanwhile the red page's file breaks. Drawing again reads the files anew.
    r.release_gl();
    EXPECT_FALSE(r.atlas().on_gpu(0));
    write_file(dir_ / "red.cakepix", "no longer a page");
    log::Capture log;
    // The checker's corner cell is pink: (255, 0x7A, 0x9A).
    check({1, 0x7A / 255.0f, 0x9A / 255.0f, 1});
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("red.cakepix: not a page file"));
    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "told once";
    r.release_gl();
}

}  // namespace

namespace {

// A scene change lets go of the pages the new scene's first frame does not draw, but keeps those
// asked for ahead until the scene after; texture_bytes() follows every upload and release.
TEST_F(PackPagesTest, ASceneChangeReleasesWhatTheNewSceneDoesNotDrawButKeepsWhatWasAskedFor) {
    Engine e;
    Renderer& r = e.subsystem<Renderer>();
    Atlas& atlas = r.atlas();
    atlas.load_pack(pack_);
    add_camera(e);
    add_sprite(e, "red", "p/red", {-5, 0, 0});
    GameObject& green = add_sprite(e, "green", "p/green", {5, 0, 0}).game_object();
    constexpr std::size_t kPage = 16 * 16 * 4;

    r.draw_frame(kWidth, kHeight);
    EXPECT_EQ(atlas.texture_bytes(), 2 * kPage);

    // The next scene draws only red; the loading scene asked for the half page ahead.
    r.on_scene_unloading();
    r.prepare_pages({2});
    green.set_active(false);
    r.draw_frame(kWidth, kHeight);
    EXPECT_TRUE(atlas.on_gpu(0));
    EXPECT_FALSE(atlas.on_gpu(1)) << "the old scene's page stays a texture";
    EXPECT_TRUE(atlas.on_gpu(2)) << "the page asked for was not uploaded ahead";
    EXPECT_FALSE(atlas.on_gpu(3));
    EXPECT_EQ(atlas.texture_bytes(), 2 * kPage);

    // The scene it was asked for comes and does not draw it either: then it goes too.
    r.on_scene_unloading();
    r.draw_frame(kWidth, kHeight);
    EXPECT_TRUE(atlas.on_gpu(2)) << "kept for the scene it was asked for";
    r.on_scene_unloading();
    r.draw_frame(kWidth, kHeight);
    EXPECT_FALSE(atlas.on_gpu(2));
    EXPECT_EQ(atlas.texture_bytes(), kPage);

    // A page drawn again uploads again, as after a lost context.
    green.set_active(true);
    r.draw_frame(kWidth, kHeight);
    EXPECT_TRUE(atlas.on_gpu(1));
    EXPECT_EQ(atlas.texture_bytes(), 2 * kPage);
    EXPECT_EQ(atlas.stand_in_pages(), 0);
    r.release_gl();
    EXPECT_EQ(atlas.texture_bytes(), 0u);
}

}  // namespace
