// AssetPack on hand-made packs: broken indexes and entries, pages decoded on demand (whole or in
// bands) from hand-made and broken page files, the stand-in picture, and where the pack is looked
// for (a build folder's, an installed game's).
#include <gtest/gtest.h>

#include "platform/assets/pack.hpp"
#include "platform/backend/common/data_folders.hpp"
#include "platform/core/log.hpp"
#include "shell/build_settings.hpp"
#include "tests/assets/asset_fixture.hpp"
#include "tests/assets/page_file.hpp"

namespace {

using namespace asset_test;
using engine::AssetPack;

// A well-formed sounds index with no sounds, so that in the tests about pictures a failure comes
// from the pictures. It also serves as valid JSON of the wrong format in the "another index" row.
const char* kGoodSounds = R"({"format": "cake-sounds", "version": 1, "sounds": {}})";

// The helpers write into the scratch folder dir(). A test writes the page file and the indexes
// first and then calls open() on that folder, since open() checks the entries against what is
// there.
class AssetPackTest : public ScratchTest {
protected:
    // A 64x32 page: the left half opaque orange, the right half white at half alpha (stored
    // premultiplied, as page files are).
    static std::vector<uint8_t> page_pixels() {
        std::vector<uint8_t> px(64 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // Row after row, four bytes a pixel: pixel (40, 5) starts at byte (5 * 64 + 40) *
                // 4 = 1440. White at alpha 128 is stored as 255 * 128 / 255 = 128 in each colour,
                // so all four bytes are equal there.
                uint8_t* p = &px[(y * 64 + x) * 4];
                if (x < 32)
                    p[0] = 255, p[1] = 0xB3, p[2] = 0x47, p[3] = 255;
                else
                    p[0] = p[1] = p[2] = p[3] = 128;
            }
        return px;
    }
    // The default name is the one write_pictures() lists as page 0. A page under another name
    // needs an index written with write_index().
    void write_page(const char* file = "atlas-0.cakepix") {
        write_text(dir() / file, page_file::bytes(64, 32, page_pixels()));
    }
    // Both arguments are pasted as they are inside a JSON array and a JSON object, so the caller
    // brings the commas and can put in values of the wrong type. sounds.json is overwritten too: a
    // test with sounds of its own must write that file after this call.
    void write_index(const std::string& pages, const std::string& entries) {
        write_text(dir() / "pictures.json",
                   R"({"format": "cake-pictures", "version": 2, "pixels_per_unit": 128,
                       "pages": [)" +
                       pages + R"(], "pictures": {)" + entries + "}}");
        write_text(dir() / "sounds.json", kGoodSounds);
    }
    // Page 0 is the one page here, 64 x 32 px, so an entry is good only with "page": 0 and a rect
    // inside that size.
    void write_pictures(const std::string& entries) {
        write_index(R"({"file": "atlas-0.cakepix", "width": 64, "height": 32})", entries);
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
        // The rows share one folder. Without this the file of the row before would still be there
        // for a row that wants none.
        fs::remove(dir() / "pictures.json");
        if (pictures) write_text(dir() / "pictures.json", pictures);
        write_text(dir() / "sounds.json", kGoodSounds);
        // Made before open() and anew for each row, so a line logged for one row cannot satisfy
        // the check of another.
        engine::log::Capture log;
        AssetPack assets;
        EXPECT_FALSE(assets.open(dir()));
        EXPECT_TRUE(log.contains(expected)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.contains("pictures.json"));
        EXPECT_EQ(assets.picture("anything"), nullptr);
        // The addresses are compared: the caller gets the one shared fallback object, not a copy
        // of it.
        EXPECT_EQ(&assets.picture_or_fallback("anything"), &AssetPack::fallback_picture());
        EXPECT_EQ(assets.load_page(AssetPack::fallback_picture().page).width, 8);
        EXPECT_EQ(assets.load_page(0).width, 8);
    }
    engine::log::Capture log;
    AssetPack assets;
    EXPECT_FALSE(assets.open(dir() / "no such folder"));
    EXPECT_TRUE(log.contains("is not a folder"));
}

TEST_F(AssetPackTest, BrokenEntriesAreSkippedWithALineAndTheRestLoads) {
    write_page();
    // Most entries have one fault. "outside" ends at 40 + 32 = 72 on a page 64 px wide, and "flat"
    // has no width in the world. "odd parts" is wrong only in its optional fields ("shown" reaches
    // 4 + 8 = 12 in a picture 8 px wide, "solid" has three numbers), so it stays in the pack
    // without them.
    write_pictures(R"(
        "good": {"page": 0, "rect": [0, 0, 32, 32], "size": [0.25, 0.25], "pivot": [0.5, 0.1],
                 "hull": [0, 0, 32, 0, 16.5, 32]},
        "no pivot": {"page": 0, "rect": [32, 0, 32, 32], "size": [0.25, 0.25]},
        "outside": {"page": 0, "rect": [40, 0, 32, 32], "size": [0.25, 0.25]},
        "no page": {"page": 3, "rect": [0, 0, 8, 8], "size": [1, 1]},
        "text page": {"page": "0", "rect": [0, 0, 8, 8], "size": [1, 1]},
        "flat": {"page": 0, "rect": [0, 0, 8, 8], "size": [0, 1]},
        "odd rect": {"page": 0, "rect": [0, 0, 8], "size": [1, 1]},
        "odd pivot": {"page": 0, "rect": [0, 0, 8, 8], "size": [1, 1], "pivot": "middle"},
        "odd parts": {"page": 0, "rect": [0, 0, 8, 8], "size": [1, 1], "opaque": "yes",
                      "shown": [4, 4, 8, 8], "solid": [0, 0, 2],
                      "hull": [0, 0, 8, 0, 0, 8, 8, 8]},
        "junk": 7)");
    // Four bytes are enough for a file that has to be there: the length checked below is the
    // index's 0.5 s, which this file could not give.
    write_text(dir() / "sounds/ok.wav", "RIFF");
    // Written after write_pictures(), which has just put an empty sounds index here.
    write_text(dir() / "sounds.json", R"({"format": "cake-sounds", "version": 1, "sounds": {
        "ok": {"file": "sounds/ok.wav", "duration_s": 0.5},
        "escape": {"file": "../outside.wav", "duration_s": 0.5},
        "absolute": {"file": "/etc/passwd", "duration_s": 0.5},
        "gone": {"file": "sounds/gone.wav", "duration_s": 0.5},
        "no length": {"file": "sounds/ok.wav"}}})");
    // This file really exists beside the pack folder, so "escape" is refused for leading out of
    // the pack and not for being missing.
    write_text(dir().parent_path() / "outside.wav", "RIFF");

    engine::log::Capture log;
    AssetPack assets;
    EXPECT_TRUE(assets.open(dir()));
    EXPECT_EQ(assets.picture_names(), (std::vector<std::string>{"good", "no pivot", "odd parts"}));
    EXPECT_EQ(assets.sound_names(), (std::vector<std::string>{"ok"}));
    for (const char* skipped :
         {"'outside'", "'no page'", "'text page'", "'flat'", "'odd rect'", "'odd pivot'", "'junk'",
          "'escape'", "'absolute'", "'gone'", "'no length'"}) {
        // The names are looked for with their quotes, so that a plain word in some message, such
        // as outside, does not pass for the entry's name.
        SCOPED_TRACE(skipped);
        EXPECT_TRUE(log.contains(skipped));
    }
    // A broken "opaque", "shown", "solid" or "hull" (here one that crosses itself) is told and
    // not used: the picture is drawn whole.
    EXPECT_TRUE(log.contains("\"opaque\""));
    EXPECT_TRUE(log.contains("\"shown\""));
    EXPECT_TRUE(log.contains("\"solid\""));
    EXPECT_TRUE(log.contains("\"hull\""));
    // One warning for each fault: 7 pictures and 4 sounds skipped, and 4 optional fields of "odd
    // parts" dropped, 7 + 4 + 4 = 15.
    EXPECT_EQ(log.count(engine::LogLevel::Warn), 15);
    const auto* odd = assets.picture("odd parts");
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->opaque);
    // Without a usable "shown" the whole 8 x 8 picture counts as shown, measured from the
    // picture's own corner.
    EXPECT_EQ((std::vector<int>{odd->shown_x, odd->shown_y, odd->shown_w, odd->shown_h}),
              (std::vector<int>{0, 0, 8, 8}));
    // A width of 0 stands for no solid part, as 0 points stand for no outline. The outline given
    // runs (0,0), (8,0), (0,8), (8,8), so its second and fourth edges cross at (4,4).
    EXPECT_EQ(odd->solid_w, 0);
    EXPECT_EQ(odd->hull_points, 0);
    // It lies outside dir(), so it is removed by hand.
    fs::remove(dir().parent_path() / "outside.wav");

    const auto* good = assets.picture("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->pivot, (engine::Vec2{0.5f, 0.1f}));
    ASSERT_EQ(good->hull_points, 3);
    // The index lists the corners as flat x, y pairs, so corner 2 is the fifth and sixth number.
    // Fractions of a pixel are kept.
    EXPECT_EQ(good->hull[2], (engine::Vec2{16.5f, 32}));
    // The rect ends at x = 32 on a page 64 px wide: 32 / 64 = 0.5.
    EXPECT_FLOAT_EQ(good->u1, 0.5f);
    EXPECT_EQ(assets.picture("no pivot")->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(assets.sound("ok")->path, dir() / "sounds/ok.wav");
    EXPECT_FLOAT_EQ(assets.sound("ok")->duration_s, 0.5f);
}

// The channels are ints because bytes would be printed as characters when a comparison fails.
struct Rgba8 {
    int r, g, b, a;
    bool operator==(const Rgba8&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

Rgba8 pixel_of(const AssetPack::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(AssetPackTest, PagesAreDecodedFromTheirFilesWholeOrInBandsAndNothingIsKept) {
    write_page();
    write_pictures(R"("orange": {"page": 0, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]})");
    AssetPack assets;
    ASSERT_TRUE(assets.open(dir()));
    // The size is asked for before any page has been loaded; the index gives it.
    EXPECT_EQ(assets.page_size(0), (std::pair{64, 32}));

    const AssetPack::Image page = assets.load_page(0);
    ASSERT_EQ(page.width, 64);
    ASSERT_EQ(page.height, 32);
    // The bytes come back just as they were stored, still premultiplied: 128, 128, 128, 128 is not
    // turned back into white.
    EXPECT_EQ(page.rgba, page_pixels());
    EXPECT_EQ(pixel_of(page, 5, 5), (Rgba8{255, 0xB3, 0x47, 255}));
    EXPECT_EQ(pixel_of(page, 40, 5), (Rgba8{128, 128, 128, 128}));

    // Bands of any height, the last one shorter, give the same pixels in order.
    for (int band_rows : {1, 5, 32, 1000}) {
        SCOPED_TRACE(band_rows);
        std::vector<uint8_t> got;
        int next_row = 0;
        EXPECT_TRUE(assets.stream_page(0, band_rows, [&](const AssetPack::Band& b) {
            EXPECT_EQ(b.width, 64);
            EXPECT_EQ(b.height, 32);
            EXPECT_EQ(b.first_row, next_row);
            // With 5 rows a band there are six full bands and then min(5, 32 - 30) = 2 rows. With
            // 1000 the first band already holds all 32.
            EXPECT_EQ(b.rows, std::min(band_rows, 32 - next_row));
            // The band hands over a bare pointer, so its end is worked out from its rows: 5 rows
            // are 5 * 64 * 4 = 1280 bytes.
            got.insert(got.end(), b.rgba, b.rgba + static_cast<size_t>(b.rows) * 64 * 4);
            next_row += b.rows;
        }));
        // The checks inside the callback would also pass if the stream stopped early, so the total
        // is checked here.
        EXPECT_EQ(next_row, 32);
        EXPECT_EQ(got, page_pixels());
    }

    // The pack keeps no pixels: the next load reads the file again, as after a lost context.
    write_text(dir() / "atlas-0.cakepix",
               page_file::bytes(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255)));
    // The pack has not been opened again, and the new file has the size the index gives. Pixel (5,
    // 5) was orange before, so white shows that the file was read anew.
    EXPECT_EQ(pixel_of(assets.load_page(0), 5, 5), (Rgba8{255, 255, 255, 255}));
}

TEST_F(AssetPackTest, ABrokenPageFileGivesTheStandInWithOneLine) {
    using page_file::set_u32;
    // A 4x2 page: one opaque pixel op and a run of the 7 others.
    const std::string head = page_file::bytes(4, 2, {}).substr(0, page_file::kHeaderBytes);
    // Puts the ops after the header and writes their length into it. Passing a length makes the
    // header disagree with the file on purpose.
    auto file = [&](const std::string& ops, std::optional<uint32_t> length = std::nullopt) {
        std::string b = head + ops;
        set_u32(b, page_file::kLengthAt, length.value_or(static_cast<uint32_t>(ops.size())));
        return b;
    };
    // The byte FF starts a pixel spelled out in full, and 10 20 30 FF are its four channels: 16,
    // 32, 48, 255.
    const std::string first("\xFF\x10\x20\x30\xFF", 5);
    std::string error;
    // C0 is a run of one pixel and C6 a run of seven, so 1 + 7 = 8 fills the 4x2 page exactly. C5
    // would stop at pixel 7, and C7 would go one past the end.
    auto made = AssetPack::decode_page(file(first + "\xC6"), 4, 2, error);
    ASSERT_TRUE(made) << error;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pixel_of(*made, i % 4, i / 4), (Rgba8{16, 32, 48, 255}));

    struct Row {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string later = file(first + "\xC6");
    later[page_file::kVersionAt] = 2;
    std::string wider = file(first + "\xC6");
    set_u32(wider, page_file::kWidthAt, 8);
    // Each row breaks one thing. For "longer than its header says" the ops are 5 + 1 + 1 = 7 bytes
    // against 6 in the header; for "a byte after the last pixel" the length is right, but C6 has
    // already filled the page when C0 comes.
    const Row rows[] = {
        {"a PNG", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a page file"},
        {"empty", "", "not a page file"},
        {"a later version", later, "version 2"},
        {"another size", wider, "it is 8x2 px, not 4x2 as pictures.json says"},
        {"longer than its header says", file(first + "\xC6", 6) + "\xC0",
         "header says 6 bytes of pixels, the file has 7"},
        {"shorter than its header says", file(first + "\xC6", 9), "header says 9"},
        {"a byte after the last pixel", file(first + "\xC6\xC0"),
         "the last pixel is followed by 1 more byte"},
        {"pixels stop early", file(first + "\xC5"), "the pixels stop at pixel 7 of 8"},
        {"an op cut off", file("\xFF\x10\x20"), "the pixels stop at pixel 0 of 8"},
        {"a run past the end", file(first + "\xC7"), "a run of 8 pixels at pixel 1 goes past"},
        {"a long run past the end", file(first + std::string("\xFC\0\0", 3)),
         "a run of 61 pixels at pixel 1"},
        {"an unknown op", file(first + "\xFD"), "an unknown op 253 at pixel 1"},
        {"more bytes than 4x2 px can take", std::string(61, '\xFF'),
         "more than a page of its size can take"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_text(dir() / "atlas-0.cakepix", row.bytes);
        write_index(R"({"file": "atlas-0.cakepix", "width": 4, "height": 2})", "");
        AssetPack assets;
        ASSERT_TRUE(assets.open(dir()));
        // open() succeeds although the page is broken, because the contents are looked at when the
        // page is loaded. The capture starts after it, so the one error counted is the load's own.
        engine::log::Capture log;
        EXPECT_EQ(assets.load_page(0).width, 8) << "the checker stands in";
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
        const std::string said = log.lines().empty() ? "" : log.lines()[0].text;
        EXPECT_TRUE(log.contains("atlas-0.cakepix")) << said;
        EXPECT_TRUE(log.contains(row.says)) << said;
        log.clear();
        EXPECT_EQ(assets.load_page(0).width, 8);
        EXPECT_FALSE(assets.stream_page(0, 1, [](const AssetPack::Band&) {}));
        EXPECT_EQ(log.lines().size(), 0u) << "a bad page is told about once";
    }
}

TEST_F(AssetPackTest, BrokenPageEntriesAreToldAndTheirPicturesSkipped) {
    write_page();
    // Page 0 is good, and pages 1 to 6 are each wrong in one way: width as text, too large or
    // fractional, a path out of the pack, a missing file, and a number in place of an object.
    write_index(R"({"file": "atlas-0.cakepix", "width": 64, "height": 32},
                   {"file": "atlas-0.cakepix", "width": "64", "height": 32},
                   {"file": "atlas-0.cakepix", "width": 9000, "height": 32},
                   {"file": "atlas-0.cakepix", "width": 64.5, "height": 32},
                   {"file": "../atlas-0.cakepix", "width": 64, "height": 32},
                   {"file": "atlas-9.cakepix", "width": 64, "height": 32},
                   7)",
                R"("good": {"page": 0, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                   "text width": {"page": 1, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                   "too wide": {"page": 2, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]},
                   "gone": {"page": 5, "rect": [0, 0, 32, 32], "size": [0.25, 0.25]})");
    engine::log::Capture log;
    AssetPack assets;
    ASSERT_TRUE(assets.open(dir()));
    // One error for each of the six bad pages. The skipped pictures are not errors.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 6);
    EXPECT_TRUE(log.contains("atlas-9.cakepix is missing"));
    EXPECT_EQ(assets.picture_names(), (std::vector<std::string>{"good"}));
    EXPECT_EQ(assets.page_count(), 7) << "later pages keep their numbers";
    // A bad page keeps its place in the list with a size of 0 x 0. If it were dropped, the page
    // numbers in the picture entries would point at other pages.
    EXPECT_EQ(assets.page_size(2), (std::pair{0, 0}));
    log.clear();
    EXPECT_EQ(assets.load_page(2).width, 8);
    EXPECT_EQ(assets.load_page(99).width, 8);
    EXPECT_EQ(assets.load_page(-5).height, 8);
    EXPECT_EQ(assets.load_page(AssetPack::fallback_picture().page).width, 8);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << "told about when the index was read";
    EXPECT_EQ(assets.load_page(0).width, 64);
}

TEST_F(AssetPackTest, ThePackIsFoundOverriddenNextToTheBinaryOneFolderUpOrInstalled) {
    // Only the folder is made. The program itself does not exist, as the search works from its
    // path.
    const fs::path bin = dir() / "build" / "cakegame";
    fs::create_directories(bin.parent_path());
    // An override is handed back as it is, although nothing has been put there.
    EXPECT_EQ(AssetPack::find_pack("cakegame", fs::path("/some/where")), fs::path("/some/where"));
    // When no pack is found, the answer is still a path, the one next to the program, and not an
    // empty one.
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "build" / "pack") << "nothing yet";

    // An empty object will do: the presence of pictures.json marks a pack folder here, and its
    // contents are not judged.
    write_text(dir() / "pack" / "pictures.json", "{}");
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "pack");
    write_text(dir() / "build" / "pack" / "pictures.json", "{}");
    // Both packs exist now, and the one next to the program wins over the one a folder up. Hence
    // the order of the two writes.
    EXPECT_EQ(AssetPack::find_pack_near(bin), dir() / "build" / "pack");

    // Installed: PREFIX/bin/cakegame (or Debian's PREFIX/games/cakegame) reads
    // PREFIX/share/cakegame, wherever PREFIX is.
    const fs::path share = dir() / "prefix" / "share" / "cakegame";
    EXPECT_EQ(AssetPack::find_pack_near(dir() / "prefix" / "bin" / "cakegame"),
              dir() / "prefix" / "bin" / "pack")
        << "nothing installed yet";
    write_text(share / "pictures.json", "{}");
    EXPECT_EQ(AssetPack::find_pack_near(dir() / "prefix" / "bin" / "cakegame"), share);
    EXPECT_EQ(AssetPack::find_pack_near(dir() / "prefix" / "games" / "cakegame"), share);
    // The folder under share is named after the program file, so othergame does not find
    // cakegame's data, though both sit in the same bin.
    EXPECT_EQ(AssetPack::find_pack_near(dir() / "prefix" / "bin" / "othergame"),
              dir() / "prefix" / "bin" / "pack")
        << "another program's data is not taken for its own";

    // Without an override, the running binary's folder decides.
    fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(AssetPack::find_pack(nullptr, std::nullopt), AssetPack::find_pack_near(self));
}

TEST(BuildFolderPack, CarriesTheSourcesScenesAndBuildSettingsForAGameBuiltAnywhere) {
    // A program far from the source tree, with the build folder's pack: the pack's links lead
    // to the source tree's scenes and build settings, so no search above the program is needed.
    const fs::path pack = binary_dir() / "pack";
    // Nothing exists at this path, so whatever is found below must have come through the pack.
    const fs::path far_away = "/nonexistent/elsewhere/cakegame";
    const std::optional<fs::path> root = engine::find_scene_root(far_away, pack);
    ASSERT_TRUE(root);
    // The root is the pack folder itself, not the source tree its links lead to.
    EXPECT_EQ(*root, pack);
    const fs::path source = CAKE_SOURCE_DIR;
    // The two paths differ as text. equivalent() follows the links and asks whether both end at
    // the same folder.
    EXPECT_TRUE(fs::equivalent(*root / "scenes", source / "assets" / "scenes"));
    EXPECT_TRUE(fs::equivalent(*root / "prefabs", source / "assets" / "prefabs"));
    const std::optional<fs::path> settings = shell::BuildSettings::find_file(far_away, pack);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(fs::equivalent(*settings, source / "config" / "build-settings.json"));
}

}  // namespace
