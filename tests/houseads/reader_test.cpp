// The catalogue text reader and the colour reader on their own: the cuts of a catalogue that
// the downloaded files depend on, and the three spellings of a colour.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/readers/catalogue_reader.hpp"
#include "ads/readers/hex_color.hpp"

namespace houseads_test {
namespace {

using house_ads::CatalogueRead;
using house_ads::read_catalogue;

// The readers are fed literal text, without a server or an engine. read_catalogue pairs keys with
// values and reports failure through ok and error, while whole_number and hex_to_color return an
// empty optional for text they refuse. The tests after this one are tables of inputs and expected
// results, with SCOPED_TRACE naming the row that failed.
TEST(CatalogueReader, ReadsKeysWithStringAndIntegerValues) {
    // The last value sits directly before </dict>; values are trimmed; an integer stays its text.
    const CatalogueRead r = read_catalogue(
        "<?xml version=\"1.0\"?><plist><dict>\n"
        "  <key> NumberOfGames </key>\n  <integer>5</integer>\n"
        "  <key>Game0</key>\t<string>  com.example.bubblebakery\n</string>\n"
        "  <key>Category0</key><string>maker</string></dict></plist>");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.table.size(), 3u);
    ASSERT_TRUE(r.find("NumberOfGames"));
    EXPECT_EQ(*r.find("NumberOfGames"), "5");
    EXPECT_EQ(*r.find("Game0"), "com.example.bubblebakery");
    EXPECT_EQ(*r.find("Category0"), "maker");
    EXPECT_EQ(r.find("Game1"), nullptr);
}

TEST(CatalogueReader, BrokenCataloguesAreLeftUnread) {
    struct Row {
        const char* what;
        const char* text;
        bool ok;
        std::size_t keys;
    };
    // What decides is whether there are enough values for the keys: two keys with one value fail,
    // while one key with two values passes and the spare value is ignored.
    const Row rows[] = {
        {"an empty last value is dropped, so a key has no value",
         "<dict><key>a</key><string>1</string><key>b</key><string></string></dict>", false, 0},
        {"a key that comes twice",
         "<dict><key>a</key><string>1</string><key>a</key>"
         "<string>2</string></dict>",
         false, 0},
        {"a value kind the reader does not know leaves a key without a value",
         "<dict><key>a</key><true/><key>b</key><string>2</string></dict>", false, 0},
        {"more values than keys are ignored",
         "<dict><key>a</key><string>1</string><string>2</string></dict>", true, 1},
        {"no dict at all is an empty catalogue", "not a catalogue", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CatalogueRead r = read_catalogue(row.text);
        EXPECT_EQ(r.ok, row.ok);
        // A failed read leaves the table empty, not half filled, even where key "a" had a good
        // value.
        EXPECT_EQ(r.table.size(), row.keys);
        EXPECT_EQ(r.error.empty(), row.ok);
    }
}

TEST(CatalogueReader, WholeNumbers) {
    struct Row {
        const char* text;
        std::optional<int> value;
    };
    // White space around the number is trimmed and a sign is accepted only directly before the
    // digits. 2147483647 is the largest 32-bit int; one more gives no value instead of wrapping
    // round.
    const Row rows[] = {{"3", 3},
                        {" 12 \n", 12},
                        {"+7", 7},
                        {"-2", -2},
                        {"0", 0},
                        {"2147483647", 2147483647},
                        {"", std::nullopt},
                        {"1.5", std::nullopt},
                        {"two", std::nullopt},
                        {"2147483648", std::nullopt},
                        {"99999999999999999999", std::nullopt},
                        {"- 1", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(house_ads::whole_number(row.text), row.value);
    }
}

TEST(HexColor, ThreeSpellingsAndAlpha) {
    using house_ads::Rgba8;
    struct Row {
        const char* text;
        std::optional<Rgba8> colour;
    };
    const Rgba8 orange{255, 128, 0, 255};
    // Three pairs of digits are read after an optional "0x", "#" or both: FF, 80, 00 give 255,
    // 128, 0. A fourth pair is alpha only when there are exactly eight digits, so 80 gives 128 and
    // a ninth character makes the colour opaque. In "F 0 80" the pairs are "F ", "0 " and "80". A
    // bad alpha pair such as ZZ refuses the whole colour.
    const Row rows[] = {
        {"#FF8000", orange},
        {"0xFF8000", orange},
        {"FF8000", orange},
        {"ff8000", orange},
        {"#FF800080", Rgba8{255, 128, 0, 128}},
        {"0x#FF8000", orange},
        {"FF8000123", orange},               // not exactly eight digits: opaque
        {"F 0 80", Rgba8{15, 0, 128, 255}},  // white space around a pair's digit
        {"#12345", std::nullopt},
        {"", std::nullopt},
        {"GG8000", std::nullopt},
        {"#FF80-0", std::nullopt},
        {"#FF8000ZZ", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Fresh for each row, since it must stay empty on success and be filled on failure.
        std::string why;
        const std::optional<Rgba8> c = house_ads::hex_to_color(row.text, &why);
        EXPECT_EQ(c, row.colour);
        EXPECT_EQ(why.empty(), row.colour.has_value()) << why;
    }
}

}  // namespace
}  // namespace houseads_test
