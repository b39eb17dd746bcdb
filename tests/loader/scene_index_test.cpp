// The scene index: names, aliases and the build order, and every entry that does not fit.
#include "platform/assets/scene_index.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

using namespace engine;

namespace {

// Feeds index texts to fresh SceneIndex objects and compares the lookups and the problem list that
// result. The first test asks a clean index by name, alias and position. The second gives each
// index one defect beside a sound scene b, then tries text that breaks off and a file that does
// not exist. The last checks the path rule by itself, without an index.
TEST(SceneIndex, ResolvesNamesAndAliasesAndNumbersTheBuildOrder) {
    SceneIndex index;
    ASSERT_TRUE(index.load_from_string(R"({
        "build_order": ["splash", "Main MenuE", "Selection"],
        "scenes": { "splash": "splash.json", "Main MenuE": "main_menu.json",
                    "selection": "selection.json", "Shop": "shop/shop.json" },
        "aliases": { "Selection": "selection" } })",
                                       "index.json"));
    EXPECT_TRUE(index.problems().empty());
    EXPECT_EQ(index.resolve("Main MenuE"), "Main MenuE");
    EXPECT_EQ(index.resolve("Selection"), "selection");
    EXPECT_EQ(index.resolve("selection"), "selection");
    EXPECT_EQ(index.resolve("main menue"), std::nullopt);  // names are exact
    EXPECT_EQ(index.name_at(2), "selection");              // the alias stands for its scene
    // Three entries make 0 to 2 the valid positions; one past the end and a negative one both give
    // nullopt.
    EXPECT_EQ(index.name_at(3), std::nullopt);
    EXPECT_EQ(index.name_at(-1), std::nullopt);
    EXPECT_EQ(index.build_index_of("selection"), 2);
    // Shop is a scene but stands in no build order, so its number is -1.
    EXPECT_EQ(index.build_index_of("Shop"), -1);
    ASSERT_NE(index.file_of("Shop"), nullptr);
    EXPECT_EQ(*index.file_of("Shop"), "shop/shop.json");
    // Sorted with capitals before small letters, and without the alias "Selection".
    EXPECT_EQ(index.scene_names(),
              (std::vector<std::string>{"Main MenuE", "Shop", "selection", "splash"}));
}

TEST(SceneIndex, EveryEntryThatDoesNotFitIsReportedAndLeftOut) {
    struct Row {
        const char* what;
        const char* json;
        const char* expect;
    };
    const std::vector<Row> rows = {
        {"unsafe file", R"({"scenes": {"a": "../a.json", "b": "b.json"}})",
         "idx.json: scenes.a: expected a file name inside the scenes folder"},
        {"absolute file", R"({"scenes": {"a": "/etc/a.json", "b": "b.json"}})", "scenes.a"},
        {"file not a string", R"({"scenes": {"a": 3, "b": "b.json"}})", "scenes.a"},
        {"alias to nothing", R"({"scenes": {"b": "b.json"}, "aliases": {"B": "c"}})",
         "idx.json: aliases.B: does not name a scene"},
        {"alias hides a scene",
         R"({"scenes": {"b": "b.json", "c": "c.json"}, "aliases": {"c": "b"}})",
         "aliases.c: is already a scene name"},
        {"build order unknown", R"({"scenes": {"b": "b.json"}, "build_order": ["b", "x"]})",
         "idx.json: build_order[1]: does not name a scene"},
        {"build order twice", R"({"scenes": {"b": "b.json"}, "build_order": ["b", "b"]})",
         "build_order[1]: 'b' is listed twice"},
        {"unknown key", R"({"scenes": {"b": "b.json"}, "build": []})",
         "idx.json: unknown key 'build'"},
    };
    log::Capture quiet;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SceneIndex index;
        // A bad entry costs only itself, so the load still returns true; false is for text that
        // does not parse or a file that cannot be read.
        EXPECT_TRUE(index.load_from_string(row.json, "idx.json"));
        // Exactly one, so a defect must not set off a second report.
        ASSERT_EQ(index.problems().size(), 1u);
        EXPECT_NE(index.problems()[0].find(row.expect), std::string::npos) << index.problems()[0];
        EXPECT_EQ(index.resolve("b"), "b");  // the sound entries stay
    }
    SceneIndex broken;
    EXPECT_FALSE(broken.load_from_string("{\"scenes\": {", "idx.json"));
    ASSERT_EQ(broken.problems().size(), 1u);
    EXPECT_NE(broken.problems()[0].find("idx.json: malformed JSON"), std::string::npos);
    SceneIndex missing;
    EXPECT_FALSE(missing.load_file("/nonexistent/index.json"));
    EXPECT_EQ(missing.problems().size(), 1u);
}

TEST(SceneIndex, SafeRelativePaths) {
    // Two dots count only as a whole path part: "a..b.json" passes, while "a/.." is refused
    // although it would not climb above the start.
    for (const char* ok : {"a.json", "prefabs/a.json", "./a.json", "a/./b.json", "a..b.json"})
        EXPECT_TRUE(is_safe_relative_path(ok)) << ok;
    for (const char* bad : {"", "/a.json", "../a.json", "a/../../b.json", "a/..", "a\\b.json"})
        EXPECT_FALSE(is_safe_relative_path(bad)) << bad;
    // The length is given by hand because a plain C string would end at the NUL and only "a" would
    // be checked.
    EXPECT_FALSE(is_safe_relative_path(std::string_view("a\0b", 3)));
}

}  // namespace
