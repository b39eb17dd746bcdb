// The asset tools on small fixture folders, read back through AssetPack as the game reads them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "platform/assets/pack.hpp"
#include "platform/core/log.hpp"
#include "tests/assets/asset_fixture.hpp"

namespace {

using namespace asset_test;
using engine::AssetPack;

// The rect covers the whole picture, so with an opaque fill there is no clear pixel in it.
std::string svg_rect(int w, int h, const char* fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\"><rect width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/></svg>";
}

// A 16-bit mono PCM WAV of silence.
std::string make_wav(int samples, int rate) {
    // The four dots hold the place of the RIFF size, which is known only once everything else has
    // been added.
    std::string w = "RIFF....WAVEfmt ";
    // WAV numbers are stored lowest byte first: u32(16) adds 10 00 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        w += static_cast<char>(v & 0xFF);
        w += static_cast<char>(v >> 8);
    };
    // The format chunk: its size of 16, PCM, one channel, the rate, bytes a second, bytes a sample
    // and bits a sample. The order is fixed by the format, and wav_format() below reads by the
    // same offsets.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(samples * 2);
    w.append(static_cast<size_t>(samples) * 2, '\0');
    // The RIFF size leaves out its own first 8 bytes. For 4410 samples the file has 44 + 8820 =
    // 8864 bytes, and the field says 8856.
    uint32_t riff = static_cast<uint32_t>(w.size() - 8);
    std::memcpy(&w[4], &riff, 4);
    return w;
}

// All zeros mean that the file could not be read as a WAV, which then fails the checks on rate,
// channels and bits.
struct WavFormat {
    int rate = 0, channels = 0, bits = 0;
};
WavFormat wav_format(const fs::path& file) {
    std::string b = read_text(file);
    WavFormat f;
    // The last field read, the bits, takes bytes 34 and 35, so a shorter file has no complete
    // format. The fixed offsets expect the format chunk to come right after the RIFF header.
    if (b.size() < 36 || b.compare(0, 4, "RIFF") != 0) return f;
    auto at16 = [&](size_t i) {
        // The bytes go through uint8_t because a plain char may be signed. 44100 is AC44 in hex,
        // and its AC would otherwise come out negative and spoil the sum.
        return static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8);
    };
    f.channels = at16(22);
    f.rate = at16(24) | (at16(26) << 16);
    f.bits = at16(34);
    return f;
}

// Channels as ints, so that a failed comparison prints numbers and not characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
Rgba pixel(const AssetPack::Image& img, int x, int y) {
    // x and y count from the corner of the page, so for a picture's own pixel the caller adds the
    // picture's x and y.
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Both tools write into the same pack folder, one the pictures and one the sounds. The tests run
// both before open(), and those with nothing for one of them make its source folder and leave it
// empty.
class PackToolTest : public ScratchTest {
protected:
    fs::path art() const { return dir() / "art"; }
    fs::path sounds() const { return dir() / "sounds"; }
    fs::path pack() const { return dir() / "pack"; }

    ToolRun pictures(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--art", art().string(), "--out", pack().string()};
        // Extra options go after the standard ones. The caller gets the exit code and the output
        // and has to check them.
        args.insert(args.end(), extra.begin(), extra.end());
        return run_tool("cake_pictures", args, dir());
    }
    ToolRun make_sounds(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--sounds", sounds().string(), "--out", pack().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_tool("cake_sounds", args, dir());
    }
};

TEST_F(PackToolTest, PicturesArePackedNamedAndSizedAndABrokenSvgIsLeftOut) {
    write_text(art() / "shapes/redblue.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"128\">"
               "<rect width=\"128\" height=\"128\" fill=\"#FF0000\"/>"
               "<rect x=\"128\" width=\"128\" height=\"128\" fill=\"#0000FF\"/></svg>");
    write_text(art() / "ui/dot.svg", svg_rect(64, 32, "#FFFFFF"));
    // The pivot of a picture comes from a file beside it with the same name and the ending
    // .pivot.json.
    write_text(art() / "ui/dot.pivot.json", R"({"pivot": [0.25, 0]})");
    write_text(art() / "ui/photo.svg", svg_rect(300, 300, "#FFFF00"));
    // The PNG differs from the SVG of the same name in both size (40 x 20, not 300 x 300) and
    // colour (green, not yellow), so the checks below can tell which one was packed.
    ASSERT_TRUE(write_solid_png(art() / "ui/photo.png", 40, 20, 0x00FF00FF));
    // The tag is never closed, so this is not valid XML.
    write_text(art() / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"");
    fs::create_directories(sounds());

    ToolRun run = pictures();
    // Without --strict a broken source is reported in the output, but the run still counts as a
    // success.
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("broken.svg"), std::string::npos) << run.output;
    ASSERT_EQ(make_sounds().exit_code, 0);
    // This is a third run over the same pack folder, so the pack opened below is the one left
    // after the strict run.
    EXPECT_EQ(pictures({"--strict"}).exit_code, 2) << "--strict fails on a broken source";

    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    // A picture's name is its path below the art folder without the ending.
    EXPECT_EQ(assets.picture_names(),
              (std::vector<std::string>{"shapes/redblue", "ui/dot", "ui/photo"}));
    EXPECT_EQ(assets.picture("broken"), nullptr);

    const engine::PictureInfo* rb = assets.picture("shapes/redblue");
    ASSERT_NE(rb, nullptr);
    // 128 px make one world unit: 256 / 128 = 2 and 128 / 128 = 1.
    EXPECT_EQ(rb->size_world, (engine::Vec2{2.0f, 1.0f}));
    EXPECT_EQ(rb->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(rb->w, 256);
    EXPECT_EQ(rb->h, 128);

    const engine::PictureInfo* dot = assets.picture("ui/dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->size_world, (engine::Vec2{0.5f, 0.25f}));
    EXPECT_EQ(dot->pivot, (engine::Vec2{0.25f, 0.0f}));

    // The artist's PNG replaces the SVG of the same name, size and all.
    const engine::PictureInfo* photo = assets.picture("ui/photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->size_world, (engine::Vec2{40 / 128.0f, 20 / 128.0f}));
    const AssetPack::Image photo_page = assets.load_page(photo->page);
    // The middle of the 40 x 20 picture. Its x and y give its place on the page, which it may
    // share with others.
    EXPECT_EQ(pixel(photo_page, photo->x + 20, photo->y + 10), (Rgba{0, 255, 0, 255}));

    const AssetPack::Image page = assets.load_page(rb->page);
    // Row 64 of the picture, halfway down, well away from the upper and lower borders.
    const int x = rb->x, y = rb->y, mid = y + 64;
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(pixel(page, x + 64, mid), red);
    EXPECT_EQ(pixel(page, x + 192, mid), blue);
    // The 2 px border repeats the edge pixels, so filtering at the edge stays in colour.
    EXPECT_EQ(pixel(page, x - 1, mid), red);
    EXPECT_EQ(pixel(page, x - 2, mid), red);
    // The picture's columns are 0 to 255, so 256 and 257 are the border on the right. In the same
    // way y + 129 below is the second border row under row 127.
    EXPECT_EQ(pixel(page, x + 257, mid), blue);
    EXPECT_EQ(pixel(page, x + 10, y - 2), red);
    EXPECT_EQ(pixel(page, x + 250, y + 129), blue);
    // The texture coordinates enclose the picture without its border: u0 is its left edge and v1
    // the line under its last row, y + 128.
    EXPECT_FLOAT_EQ(rb->u0 * page.width, static_cast<float>(x));
    EXPECT_FLOAT_EQ(rb->v1 * page.height, static_cast<float>(y + 128));
}

// What the game needs to shade less: which pictures are wholly opaque, the part of a picture
// that shows (a pixel more than its visible pixels), and its large opaque part (a pixel less).
TEST_F(PackToolTest, OpacityTheShownPartAndTheSolidPartAreRecorded) {
    // The fill reaches all four sides, so the shown rect has no room to grow by a pixel and must
    // stay 64 x 32.
    write_text(art() / "ui/wall.svg", svg_rect(64, 32, "#336699"));
    // A 96 x 48 opaque card at (16, 8) in a clear 128 x 64 picture.
    write_text(art() / "ui/card.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"64\">"
               "<rect x=\"16\" y=\"8\" width=\"96\" height=\"48\" fill=\"#FF0000\"/></svg>");
    // A small opaque dot: less than a quarter of the picture, so no solid part.
    write_text(art() / "ui/dot.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
               "<rect x=\"24\" y=\"24\" width=\"16\" height=\"16\" fill=\"#00FF00\"/></svg>");
    fs::create_directories(sounds());
    ToolRun run = pictures();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(make_sounds().exit_code, 0);
    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    struct Row {
        const char* name;
        bool opaque;
        int shown[4], solid[4];
    };
    // The card covers 16 to 112 across and 8 to 56 down. A pixel more on each side gives 15, 7, 98
    // x 50, and a pixel less 17, 9, 94 x 46. The dot is 16 * 16 = 256 of 4096 pixels, a sixteenth.
    // The wall has no solid part either: being opaque already says it all.
    const Row rows[] = {
        {"ui/wall", true, {0, 0, 64, 32}, {0, 0, 0, 0}},
        {"ui/card", false, {15, 7, 98, 50}, {17, 9, 94, 46}},
        {"ui/dot", false, {23, 23, 18, 18}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const engine::PictureInfo* p = assets.picture(row.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->opaque, row.opaque);
        // The values go into vectors because two plain arrays would be compared by address.
        EXPECT_EQ((std::vector<int>{p->shown_x, p->shown_y, p->shown_w, p->shown_h}),
                  (std::vector<int>(row.shown, row.shown + 4)));
        EXPECT_EQ((std::vector<int>{p->solid_x, p->solid_y, p->solid_w, p->solid_h}),
                  (std::vector<int>(row.solid, row.solid + 4)));
    }
}

// The outline the game draws instead of the shown rect: it must hold every texel that bilinear
// filtering takes a visible pixel from (a texel round each, inside the picture), so that what
// it leaves out was clear; it has at most 8 corners, and is only there when it saves a tenth.
TEST_F(PackToolTest, TheOutlineHoldsEveryPixelFilteringReachesAndSavesOnTheShownRect) {
    auto svg = [](int w, int h, const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>";
    };
    // The disc has a round edge with partly covered pixels, the wedge touches the sides of its
    // picture, and the half-transparent bar has two large empty corners. All three leave much of
    // their shown rect clear.
    write_text(art() / "ui/disc.svg", svg(100, 80, "<circle cx=\"50\" cy=\"40\" r=\"37\"/>"));
    write_text(art() / "ui/wedge.svg",
               svg(90, 60, "<polygon points=\"0,60 90,60 90,0\" fill=\"#ABCDEF\"/>"));
    write_text(art() / "ui/bar.svg",
               svg(120, 120,
                   "<line x1=\"4\" y1=\"116\" x2=\"116\" y2=\"4\" stroke=\"red\" "
                   "stroke-width=\"9\" stroke-opacity=\"0.5\"/>"));
    // Its outline would be its shown rect: none.
    write_text(art() / "ui/card.svg", svg(64, 64,
                                          "<rect x=\"8\" y=\"8\" width=\"40\" "
                                          "height=\"40\" fill=\"#00FF00\"/>"));
    fs::create_directories(sounds());
    ToolRun run = pictures();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(make_sounds().exit_code, 0);
    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    EXPECT_EQ(assets.picture("ui/card")->hull_points, 0);
    for (const char* name : {"ui/disc", "ui/wedge", "ui/bar"}) {
        SCOPED_TRACE(name);
        const engine::PictureInfo* p = assets.picture(name);
        ASSERT_NE(p, nullptr);
        const int n = p->hull_points;
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 8);
        // The shoelace sum, twice the signed area. For (0,0), (32,0), (0,32) it is 1024, an area
        // of 512; with the corners in the other order it is -1024.
        double twice = 0;
        for (int i = 0; i < n; ++i)
            twice += double(p->hull[i].x) * p->hull[(i + 1) % n].y -
                     double(p->hull[(i + 1) % n].x) * p->hull[i].y;
        // The sign tells which way round the corners run, so the test for inside works for either
        // order.
        const double sign = twice > 0 ? 1 : -1;
        // The outline must save more than a tenth: for a shown rect of 98 x 50 = 4900 its area has
        // to stay below 4410.
        EXPECT_LT(std::abs(twice) / 2, 0.9 * p->shown_w * p->shown_h);
        // Inside every edge, give or take the 1/256 px the corners are written to.
        auto inside = [&](double x, double y) {
            // A point is inside when it is on the inner side of every edge. This holds for a
            // convex outline; one with a dent would fail here.
            for (int i = 0; i < n; ++i) {
                const engine::Vec2 a = p->hull[i], b = p->hull[(i + 1) % n];
                const double turn = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                // turn is the distance from the edge times the edge's length, so the allowance is
                // scaled by the length too: on an edge 64 px long, 0.25 stands for 1/256 px.
                if (sign * turn < -length / 256) return false;
            }
            return true;
        };
        const AssetPack::Image page = assets.load_page(p->page);
        // outside counts every corner that falls out, but only the first is described, so that a
        // bad outline does not flood the output.
        int visible = 0, outside = 0;
        for (int y = 0; y < p->h; ++y)
            for (int x = 0; x < p->w; ++x) {
                // Any alpha above 0 counts as visible, however faint, such as the soft edge of the
                // disc.
                if (pixel(page, p->x + x, p->y + y).a == 0) continue;
                ++visible;
                // Texel x covers x to x + 1, and with a neighbour on each side x - 1 to x + 2, cut
                // off at the picture's sides. In a picture 100 px wide, x = 0 gives 0 to 2 and x =
                // 99 gives 98 to 100.
                const double x0 = std::max(0, x - 1), x1 = std::min(p->w, x + 2);
                const double y0 = std::max(0, y - 1), y1 = std::min(p->h, y + 2);
                // The four corners are enough: if they lie inside a convex outline, so does the
                // whole square.
                for (auto [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
                    if (!inside(cx, cy) && outside++ == 0)
                        ADD_FAILURE() << "texel " << x << ", " << y << " reaches " << cx << ", "
                                      << cy << ", outside the outline";
            }
        // A picture that came out blank would pass the check on outside, so there must be
        // something to see.
        EXPECT_GT(visible, 100);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(PackToolTest, FullPagesOverflowAHugePictureShrinksAndStalePagesGo) {
    const char* colours[] = {"#FF0000", "#00FF00", "#0000FF"};
    for (int i = 0; i < 3; ++i)
        write_text(art() / ("square-" + std::to_string(i) + ".svg"),
                   svg_rect(200, 200, colours[i]));
    write_text(art() / "backdrop.svg", svg_rect(1000, 500, "#FFFFFF"));
    fs::create_directories(sounds());
    // A 200 px square takes 204 px with its borders, so two do not fit side by side on a page of
    // 256, and each gets its own.
    ToolRun run = pictures({"--page-size", "256"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(make_sounds().exit_code, 0);

    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    // Three squares and the backdrop, one page each. The set of page numbers below confirms that
    // no two of them share.
    EXPECT_EQ(assets.page_count(), 4);
    std::set<int> pages;
    for (int i = 0; i < 3; ++i) {
        const auto* sq = assets.picture("square-" + std::to_string(i));
        ASSERT_NE(sq, nullptr);
        pages.insert(sq->page);
        const AssetPack::Image img = assets.load_page(sq->page);
        EXPECT_LE(img.width, 256);
        EXPECT_LE(img.height, 256);
        Rgba c = pixel(img, sq->x + 100, sq->y + 100);
        // Square i has channel i full and the others at 0, in the order of colours[], so a mix-up
        // of pages or places would show.
        EXPECT_EQ(c, (Rgba{i == 0 ? 255 : 0, i == 1 ? 255 : 0, i == 2 ? 255 : 0, 255}));
    }
    const auto* back = assets.picture("backdrop");
    ASSERT_NE(back, nullptr);
    pages.insert(back->page);
    EXPECT_EQ(pages.size(), 4u);
    // Shrunk to fit the page, but as big in the world as its source says.
    EXPECT_EQ(back->w, 252);
    // The border leaves 256 - 4 = 252 px for the longer side, and the shorter one shrinks with it:
    // 500 * 252 / 1000 = 126.
    EXPECT_EQ(back->h, 126);
    // The world size comes from the source's 1000 x 500 px, not from the 252 x 126 stored, so
    // shrinking costs detail but does not change the layout.
    EXPECT_EQ(back->size_world, (engine::Vec2{1000 / 128.0f, 500 / 128.0f}));

    for (int i = 0; i < 3; ++i) fs::remove(art() / ("square-" + std::to_string(i) + ".svg"));
    // Only the name matters here: the tool has to clear away an old page by its file name,
    // whatever is in it.
    write_text(pack() / "atlas-0.png", "a page of a pack from before page files");
    // The second run goes into the same folder with one picture left, which needs page 0 alone.
    // Pages 1 to 3 of the first run would otherwise stay behind.
    ASSERT_EQ(pictures({"--page-size", "256"}).exit_code, 0);
    EXPECT_TRUE(fs::exists(pack() / "atlas-0.cakepix"));
    EXPECT_FALSE(fs::exists(pack() / "atlas-1.cakepix"));
    EXPECT_FALSE(fs::exists(pack() / "atlas-3.cakepix"));
    EXPECT_FALSE(fs::exists(pack() / "atlas-0.png"));
    // The same AssetPack is opened again, and what the first open() read is replaced: the squares
    // are no longer listed.
    ASSERT_TRUE(assets.open(pack()));
    EXPECT_EQ(assets.picture_names(), (std::vector<std::string>{"backdrop"}));
}

TEST_F(PackToolTest, EachFolderHasPagesOfItsOwnAndTheSharedOneComesFirst) {
    // Pictures 200 px square fill a 256 px page each; smaller ones share one.
    struct Source {
        const char* name;
        int side_px;
    };
    // The folders are listed out of order and one of them in two places, so the grouping cannot
    // come from the order of this list.
    const Source sources[] = {
        {"menu/a", 100},  {"menu/b", 100}, {"menu/c", 100},      {"shop/a", 200},
        {"shop/b", 200},  {"shop/c", 200}, {"alone", 30},        {"common/a", 60},
        {"common/b", 60}, {"zoo/a", 20},   {"shop/deep/d", 200},
    };
    for (const Source& src : sources)
        ASSERT_TRUE(write_solid_png(art() / (std::string(src.name) + ".png"), src.side_px,
                                    src.side_px, 0x336699FF));
    fs::create_directories(sounds());
    ToolRun run = pictures({"--page-size", "256"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(make_sounds().exit_code, 0);

    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    // The folder of a page is read from the index file itself; the checks through AssetPack cover
    // the page numbers and sizes.
    const nlohmann::json index = nlohmann::json::parse(read_text(pack() / "pictures.json"));
    std::map<std::string, std::set<int>> pages_of;  // folder -> pages
    for (const Source& src : sources) {
        SCOPED_TRACE(src.name);
        const engine::PictureInfo* p = assets.picture(src.name);
        ASSERT_NE(p, nullptr);
        // Only the part before the first slash counts: "shop/deep/d" belongs to "shop", and
        // "alone", which has no slash, to the folder with the empty name.
        std::string name = src.name;
        std::string folder =
            name.find('/') == std::string::npos ? "" : name.substr(0, name.find('/'));
        pages_of[folder].insert(p->page);
        EXPECT_EQ(index["pages"][p->page]["folder"], folder);
    }
    EXPECT_EQ(pages_of["common"], (std::set<int>{0})) << "every scene draws from page 0";
    EXPECT_EQ(pages_of["menu"].size(), 1u) << "a folder that fits one page is not split";
    // Its four pictures of 200 px need a page each. If "shop/deep" were a folder of its own, there
    // would be three here.
    EXPECT_EQ(pages_of["shop"].size(), 4u) << "subfolders go with their top folder";
    EXPECT_EQ(pages_of[""].size(), 1u);
    EXPECT_EQ(pages_of["zoo"].size(), 1u);
    // The pages of all folders are put into one set and also added up folder by folder. The two
    // numbers agree only if no page turns up under two folders.
    std::set<int> all;
    size_t count = 0;
    for (const auto& [folder, pages] : pages_of) {
        all.insert(pages.begin(), pages.end());
        count += pages.size();
    }
    EXPECT_EQ(all.size(), count) << "no page holds two folders";
    // The index has no page without a picture: 1 for common, 1 for menu, 4 for shop, 1 for the top
    // folder and 1 for zoo make 8.
    EXPECT_EQ(assets.page_count(), static_cast<int>(count));
    // Each page is the smallest that holds its share, its sides in steps of 32 px: two 64 px
    // squares with their borders take 128 x 64, three 104 px ones 224 x 224 within 256.
    EXPECT_EQ(assets.page_size(0), (std::pair{128, 64}));
    // One picture of 20 px takes 24 with its borders, which rounds up to 32.
    EXPECT_EQ(assets.page_size(*pages_of["zoo"].begin()), (std::pair{32, 32}));
    // Two of the 104 px squares side by side take 208, and the next step of 32 is 224. The third
    // goes in a second row, so the height is the same.
    EXPECT_EQ(assets.page_size(*pages_of["menu"].begin()), (std::pair{224, 224}));
}

TEST_F(PackToolTest, PagesKeepEveryPixelPremultipliedWholeOrInBands) {
    // Noise in colour and alpha, a smooth ramp, a few colours that come back, clear rows (longer
    // than one run op can say) and a half-clear band: every kind of step a page file stores.
    constexpr int kW = 600, kH = 600;
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    // The seed is fixed, and this generator gives the same numbers on every platform, so a failure
    // can be repeated.
    std::mt19937 rng(7);
    const uint32_t palette[] = {0xFF0000FF, 0x00FF00FF, 0x2040FFFF, 0xFFFFFF80};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            // A colour as 0xRRGGBBAA. Rows 0 to 99 are noise, 100 to 199 the ramp, 200 to 299 the
            // palette in steps of three pixels that shift with the row, 300 to 499 clear, and the
            // rest one colour whose alpha is x % 256, so 44 at x = 300.
            uint32_t c;
            if (y < 100)
                c = rng();
            else if (y < 200)
                c = static_cast<uint32_t>(x * 255 / kW) << 24 | static_cast<uint32_t>(y) << 16 |
                    static_cast<uint32_t>((x * 7) & 0xFF) << 8 | 0xFF;
            else if (y < 300)
                c = palette[(x / 3 + y) % 4];
            else if (y < 500)
                c = 0;
            else
                c = 0xFF80FF00 | static_cast<uint32_t>(x % 256);
            p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
        }
    ASSERT_TRUE(write_png(art() / "test/mix.png", kW, kH, px));
    fs::create_directories(sounds());
    // The page must be large enough for 604 px, or the picture would be shrunk and could not be
    // compared pixel by pixel.
    ASSERT_EQ(pictures({"--page-size", "1024"}).exit_code, 0);
    ASSERT_EQ(make_sounds().exit_code, 0);

    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    const engine::PictureInfo* mix = assets.picture("test/mix");
    ASSERT_NE(mix, nullptr);
    const AssetPack::Image page = assets.load_page(mix->page);
    ASSERT_EQ(page.width, 608) << "604 px with the borders, in steps of 32";
    ASSERT_EQ(page.height, 608);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* s = &px[(static_cast<size_t>(y) * kW + x) * 4];
            // The product is rounded to the nearest value, as the packed page must have it: colour
            // 3 at alpha 128 is 384 / 255 = 1.51, and (384 + 127) / 255 gives 2, where plain
            // division would give 1.
            auto times_alpha = [a = s[3]](int c) { return (c * a + 127) / 255; };
            Rgba want{times_alpha(s[0]), times_alpha(s[1]), times_alpha(s[2]), s[3]};
            // Every wrong pixel is counted, but only the first five are printed; the picture has
            // 360000.
            if (pixel(page, mix->x + x, mix->y + y) != want && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": "
                              << pixel(page, mix->x + x, mix->y + y) << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(page, 607, 607), (Rgba{0, 0, 0, 0})) << "the rest of the page is clear";

    // Band by band, runs crossing from one band into the next, the same bytes.
    for (int band_rows : {1, 7, 608}) {
        // 608 rows in bands of 7 make 86 full bands and a last one of 6 rows. A band of 608 is the
        // whole page at once.
        SCOPED_TRACE(band_rows);
        std::vector<uint8_t> got;
        EXPECT_TRUE(assets.stream_page(mix->page, band_rows, [&](const AssetPack::Band& b) {
            got.insert(got.end(), b.rgba, b.rgba + static_cast<size_t>(b.rows) * b.width * 4);
        }));
        EXPECT_TRUE(got == page.rgba);
    }
}

TEST_F(PackToolTest, RecipesBecomeSoundsAndBadRecipesAreReportedAndLeftOut) {
    // There are no pictures in this test, but the pictures tool is run on this folder further
    // down.
    fs::create_directories(art());
    // Names with spaces and parentheses, as the game's own sounds have.
    write_text(sounds() / "click/soft click (1).sound",
               "# a test tick\ntone wave=sine freq=800 length=0.1 fade_out=0.05 volume=0.5\n");
    write_text(sounds() / "praise/Amazing you did it.sound",
               "say text=\"Amazing you did it\" voice=en-us+f3 pitch=70 speed=160\n");
    // Words that look like an option are still only words.
    write_text(sounds() / "odd/dashes.sound", "say text=\"--version\"\n");
    // The effect makes the sound longer: 0.2 s of tone and 0.3 s of tail are 0.5 s.
    write_text(sounds() / "fx/tail.sound",
               "tone freq=500 length=0.2\neffect reverb=20 tail=0.3 fade_out=0.1 gain=-3\n");
    // The lines of a recipe sound together and not one after the other. The tone ends at 0.2 + 0.1
    // = 0.3 s, the noise is over long before, and so the sound lasts 0.3 s.
    write_text(sounds() / "fx/layers.sound",
               "tone from=300 to=600 sweep=exp length=0.1 delay=0.2\n"
               "noise color=pink length=0.05 lowpass=3000 volume=0.2\n");
    // The recipe would last 1 s and the WAV beside it lasts 4410 / 44100 = 0.1 s, so the length
    // tells which was used. For "broken" the WAV is unreadable and the recipe's 0.25 s must come
    // out.
    write_text(sounds() / "real/ding.sound", "tone freq=400 length=1\n");
    write_text(sounds() / "real/ding.wav", make_wav(4410, 44100));
    write_text(sounds() / "real/broken.sound", "tone freq=400 length=0.25\n");
    write_text(sounds() / "real/broken.wav", "RIFF and nothing else");

    struct Bad {
        const char* name;
        const char* recipe;
        const char* says;
    };
    const Bad bad[] = {
        {"bad/number", "tone freq=440 length=0.1;rm\n", ":1: length: '0.1;rm' is not a number"},
        {"bad/range", "\ntone freq=440 length=500\n", ":2: length: '500' is outside"},
        {"bad/voice", "say text=\"hi\" voice=-w/tmp/evil\n", "is not a voice name"},
        {"bad/key", "tone freq=440 lenght=0.1\n", "has no key 'lenght'"},
        {"bad/quote", "say text=\"open\n", "not closed"},
        {"bad/empty", "# nothing but a comment\n", "no tone, noise or say"},
        {"bad/wave", "tone wave=--help length=0.1\n", "'--help' is not one of"},
    };
    for (const Bad& b : bad) write_text(sounds() / (std::string(b.name) + ".sound"), b.recipe);

    ToolRun run = make_sounds();
    // Bad recipes are reported in the output but do not make the run fail, so the good sounds
    // still reach the pack.
    ASSERT_EQ(run.exit_code, 0) << run.output;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_NE(run.output.find(std::string(b.name) + ".sound"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(b.says), std::string::npos) << run.output;
    }
    EXPECT_NE(run.output.find("using broken.sound instead"), std::string::npos) << run.output;
    // This file would be there if the voice value -w/tmp/evil had been obeyed as an option that
    // writes a file.
    EXPECT_FALSE(fs::exists("/tmp/evil"));
    ASSERT_EQ(pictures().exit_code, 0);

    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    // The good sounds keep their spaces and parentheses in their names, and none of the bad/
    // recipes is listed.
    EXPECT_EQ(
        assets.sound_names(),
        (std::vector<std::string>{"click/soft click (1)", "fx/layers", "fx/tail", "odd/dashes",
                                  "praise/Amazing you did it", "real/broken", "real/ding"}));
    struct Length {
        const char* name;
        float lo_s, hi_s;
    };
    // The tones have a known length and get a margin of a millisecond. The length of speech
    // depends on the voice, so those two have a wide range that mainly rules out an empty or
    // runaway sound.
    for (auto [name, lo, hi] :
         {Length{"click/soft click (1)", 0.099f, 0.101f}, Length{"fx/tail", 0.499f, 0.501f},
          Length{"fx/layers", 0.299f, 0.301f}, Length{"real/ding", 0.099f, 0.101f},
          Length{"real/broken", 0.249f, 0.251f}, Length{"praise/Amazing you did it", 0.5f, 3.0f},
          Length{"odd/dashes", 0.2f, 3.0f}}) {
        SCOPED_TRACE(name);
        const engine::SoundInfo* s = assets.sound(name);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->duration_s, lo);
        EXPECT_LE(s->duration_s, hi);
        EXPECT_TRUE(fs::is_regular_file(s->path)) << s->path;
        // Speech, tones and the copied file must all have the same format: 44100 samples a second,
        // one channel, 16 bits.
        WavFormat f = wav_format(s->path);
        EXPECT_EQ(f.rate, 44100);
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.bits, 16);
    }
    // The real file is copied as it is.
    EXPECT_EQ(read_text(assets.sound("real/ding")->path), make_wav(4410, 44100));
}

TEST_F(PackToolTest, TheSoundCacheRendersOnlyWhatChangedAndDropsWhatIsGone) {
    fs::create_directories(art());
    write_text(sounds() / "a.sound", "tone freq=300 length=0.1\n");
    write_text(sounds() / "b.sound", "tone freq=350 length=0.1\n");
    // The cache lies beside the pack and is given to every sound run of this test; without it
    // there would be nothing to reuse.
    const std::vector<std::string> cache = {"--cache", (dir() / "cache").string()};
    ASSERT_EQ(make_sounds(cache).exit_code, 0);
    const fs::path a = pack() / "sounds/a.wav", b = pack() / "sounds/b.wav";
    // Ages the renders, so that a rewrite would show in the file times.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Two runs can follow each other so quickly that their file times barely differ. An hour is
    // more than any coarse clock can hide.
    fs::last_write_time(a, old);
    fs::last_write_time(b, old);

    ASSERT_EQ(make_sounds(cache).exit_code, 0);
    // The times are still the old ones, so the second run has not written these files again.
    EXPECT_EQ(fs::last_write_time(a), old);
    EXPECT_EQ(fs::last_write_time(b), old);

    // Only the length changes, under the same name, so the tool has to notice a change in what the
    // recipe says.
    write_text(sounds() / "a.sound", "tone freq=300 length=0.2\n");
    fs::remove(sounds() / "b.sound");
    ASSERT_EQ(make_sounds(cache).exit_code, 0);
    EXPECT_NE(fs::last_write_time(a), old);
    // The recipe is gone, so its sound must leave the pack folder as well and not only the index.
    EXPECT_FALSE(fs::exists(b));
    ASSERT_EQ(pictures().exit_code, 0);
    AssetPack assets;
    ASSERT_TRUE(assets.open(pack()));
    ASSERT_NE(assets.sound("a"), nullptr);
    // The index has to follow the new render: 0.1 here would mean that the length of the old one
    // was kept.
    EXPECT_NEAR(assets.sound("a")->duration_s, 0.2f, 1e-3f);
    EXPECT_EQ(assets.sound("b"), nullptr);
}

}  // namespace
