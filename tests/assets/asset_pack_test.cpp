// AssetPack on hand-made packs: broken indexes and entries, pages decoded on demand, the stand-in
// picture, and where the pack is looked for.
#include <gtest/gtest.h>

#include "platform/assets/pack.hpp"
#include "platform/core/log.hpp"
#include "tests/assets/asset_fixture.hpp"

namespace {

using namespace asset_test;
using engine::AssetPack;

const char* kGoodSounds = R"({"format": "cake-sounds", "version": 1, "sounds": {}})";

class AssetPackTest : public ScratchTest {
protected:
    // A 64x32 page: the left half opaque orange, the right half white at half alpha.
    void write_page(const char* file = "atlas-0.png") {
        std::vector<uint8_t> px(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &px[(y * 64 + x) * 4];
                if (x < 32)
                    p[0] = 255, p[1] = 0xB3, p[2] = 0x47, p[3] = 255;
                else
                    p[0] = p[1] = p[2] = 255, p[3] = 128;
            }
        ASSERT_TRUE(write_png(dir() / file, 64, 32, px));
    }
    void write_pictures(const std::string& entries) {
        write_text(dir() / "pictures.json",
                   R"({"format": "cake-pictures", "version": 1, "pixels_per_unit": 128,
                       "pages": [{"file": "atlas-0.png", "width": 64, "height": 32}],
                       "pictures": {)" +
                       entries + "}}");
    }
};

TEST_F(AssetPackTest, ACorruptOrMissingIndexIsLoggedAndNothingBreaks) {
    struct Row {
        const char* what;
        const char* pictures;  // nullptr: no file
        const char* log;
    };
    for (auto [what, pictures, expected] : {
             Row{"missing", nullptr, "cannot read"},
             Row{"cut short", R"({"format": "cake-pictures", "pages": [)", "is not valid JSON"},
             Row{"binary junk", "\x89PNG\r\n\x1a\n\x01\x02", "is not valid JSON"},
             Row{"another index", kGoodSounds, "is not a cake-pictures index"},
             Row{"no pages", R"({"format": "cake-pictures", "version": 1})", "lacks its"},
         }) {
        SCOPED_TRACE(what);
        fs::remove(dir() / "pictures.json");
        if (pictures) write_text(dir() / "pictures.json", pictures);
        write_text(dir() / "sounds.json", kGoodSounds);
        engine::log::Capture log;
        AssetPack assets;
        EXPECT_FALSE(assets.open(dir()));
        EXPECT_TRUE(log.contains(expected)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.contains("pictures.json"));
        EXPECT_EQ(assets.picture("anything"), nullptr);
        EXPECT_EQ(&assets.picture_or_fallback("anything"), &AssetPack::fallback_picture());
        EXPECT_EQ(assets.page(AssetPack::fallback_picture().page).width, 8);
        EXPECT_EQ(assets.page(0).width, 8);
    }
    engine::log::Capture log;
    AssetPack assets;
    EXPECT_FALSE(assets.open(dir() / "no such folder"));
    EXPECT_TRUE(log.contains("is not a folder"));
}

TEST_F(AssetPackTest, BrokenEntriesAreSkippedWithALineAndTheRestLoads) {
    write_page();
    write_pictures(R"(
        "good": {"page": 0, "rect": [0, 0, 32, 32], "size": [0.25, 0.25], "pivot": [0.5, 0.1]},
        "no pivot": {"page": 0, "rect": [32, 0, 32, 32], "size": [0.25, 0.25]},
        "outside": {"page": 0, "rect": [40, 0, 32, 32], "size": [0.25, 0.25]},
        "no page": {"page": 3, "rect": [0, 0, 8, 8], "size": [1, 1]},
        "text page": {"page": "0", "rect": [0, 0, 8, 8], "size": [1, 1]},
        "flat": {"page": 0, "rect": [0, 0, 8, 8], "size": [0, 1]},
        "odd rect": {"page": 0, "rect": [0, 0, 8], "size": [1, 1]},
        "odd pivot": {"page": 0, "rect": [0, 0, 8, 8], "size": [1, 1], "pivot": "middle"},
        "junk": 7)");
    write_text(dir() / "sounds/ok.wav", "RIFF");
    write_text(dir() / "sounds.json", R"({"format": "cake-sounds", "version": 1, "sounds": {
        "ok": {"file": "sounds/ok.wav", "duration_s": 0.5},
        "escape": {"file": "../outside.wav", "duration_s": 0.5},
        "absolute": {"file": "/etc/passwd", "duration_s": 0.5},
        "gone": {"file": "sounds/gone.wav", "duration_s": 0.5},
        "no length": {"file": "sounds/ok.wav"}}})");
    write_text(dir().parent_path() / "outside.wav", "RIFF");

    engine::log::Capture log;
    AssetPack assets;
    EXPECT_TRUE(assets.open(dir()));
    EXPECT_EQ(assets.picture_names(), (std::vector<std::string>{"good", "no pivot"}));
    EXPECT_EQ(assets.sound_names(), (std::vector<std::string>{"ok"}));
    for (const char* skipped :
         {"'outside'", "'no page'", "'text page'", "'flat'", "'odd rect'", "'odd pivot'", "'junk'",
          "'escape'", "'absolute'", "'gone'", "'no length'"}) {
        SCOPED_TRACE(skipped);
        EXPECT_TRUE(log.contains(skipped));
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warn), 11);
    fs::remove(dir().parent_path() / "outside.wav");

    const auto* good = assets.picture("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->pivot, (engine::Vec2{0.5f, 0.1f}));
    EXPECT_FLOAT_EQ(good->u1, 0.5f);
    EXPECT_EQ(assets.picture("no pivot")->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(assets.sound("ok")->path, dir() / "sounds/ok.wav");
    EXPECT_FLOAT_EQ(assets.sound("ok")->duration_s, 0.5f);
}

TEST_F(AssetPackTest, PagesDecodeOnDemandPremultipliedAndABadPageGivesTheStandIn) {
    write_page();
    write_text(dir() / "atlas-1.png", "not a png at all");
    write_text(dir() / "pictures.json",
               R"({"format": "cake-pictures", "version": 1, "pages": [
                    {"file": "atlas-0.png", "width": 64, "height": 32},
                    {"file": "atlas-1.png", "width": 64, "height": 32},
                    {"file": "atlas-2.png", "width": 64, "height": 32},
                    {"file": "atlas-0.png", "width": 128, "height": 32}],
                  "pictures": {
                    "orange": {"page": 0, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                    "junk page": {"page": 1, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                    "gone page": {"page": 2, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                    "wrong size": {"page": 3, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]}}})");
    write_text(dir() / "sounds.json", kGoodSounds);
    engine::log::Capture log;
    AssetPack assets;
    ASSERT_TRUE(assets.open(dir()));
    EXPECT_TRUE(log.contains("atlas-2.png is missing"));
    EXPECT_EQ(assets.picture("gone page"), nullptr);
    EXPECT_EQ(assets.page_count(), 4);

    const AssetPack::Image& page = assets.page(0);
    ASSERT_EQ(page.width, 64);
    ASSERT_EQ(page.height, 32);
    EXPECT_EQ(&assets.page(0), &page) << "decoded once";
    const uint8_t* orange = &page.rgba[(5 * 64 + 5) * 4];
    EXPECT_EQ((std::vector<int>{orange[0], orange[1], orange[2], orange[3]}),
              (std::vector<int>{255, 0xB3, 0x47, 255}));
    const uint8_t* half = &page.rgba[(5 * 64 + 40) * 4];
    EXPECT_EQ((std::vector<int>{half[0], half[1], half[2], half[3]}),
              (std::vector<int>{128, 128, 128, 128}));

    log.clear();
    EXPECT_EQ(assets.page(1).width, 8);
    EXPECT_TRUE(log.contains("atlas-1.png: not a readable PNG"));
    EXPECT_EQ(assets.page(3).width, 8);
    EXPECT_TRUE(log.contains("not 128x32 as pictures.json says"));
    log.clear();
    assets.page(1);
    EXPECT_EQ(log.lines().size(), 0u) << "a bad page is told about once";
    EXPECT_EQ(assets.page(99).width, 8);
    EXPECT_EQ(assets.page(-5).height, 8);
}

TEST_F(AssetPackTest, ThePackIsFoundOverriddenNextToTheBinaryOrOneFolderUp) {
    const fs::path bin = dir() / "build" / "cakegame";
    fs::create_directories(bin.parent_path());
    EXPECT_EQ(AssetPack::find_pack("cakegame", fs::path("/some/where")), fs::path("/some/where"));
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "build" / "pack") << "nothing yet";

    write_text(dir() / "pack" / "pictures.json", "{}");
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "pack");
    write_text(dir() / "build" / "pack" / "pictures.json", "{}");
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "build" / "pack");

    // Without an override, the running binary's folder decides.
    fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(AssetPack::find_pack(nullptr, std::nullopt), AssetPack::find_pack_near(self));
}

}  // namespace
