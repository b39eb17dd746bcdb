// The game binary as a player starts it: the window flags, the one-line answer on a machine with
// no display, and a real window under a private X server saving its first frames as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/sdl/png_file.hpp"
#include "tests/sdl/x_server.hpp"

namespace sdl_test {
namespace {

namespace fs = std::filesystem;
using cake_test::PngFile;
using cake_test::ProcessResult;
using cake_test::run_process;
using cake_test::TempDir;
using cake_test::XServer;
using namespace std::chrono_literals;

fs::path game_binary() {
    return fs::path(CAKE_BINARY_DIR) / "cakegame";
}

// The newline that ends the text adds no empty entry, but a blank line in the middle is kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(game_binary()))
            GTEST_SKIP() << game_binary() << " is not built (cmake --build . --target cakegame)";
        // The map starts empty, so run_process gets only these variables and those a test adds; a
        // display set in the developer's own shell is not copied into it.
        env["PATH"] = "/usr/bin:/bin";
        env["HOME"] = home.path().string();
        env["XDG_DATA_HOME"] = (home.path() / "data").string();
    }
    // The list is taken by value, so putting the program's path in front leaves the caller's
    // arguments alone. With an empty list the path is the only argument.
    ProcessResult game(std::vector<std::string> args) {
        args.insert(args.begin(), game_binary().string());
        return run_process(args, env, 60s);
    }

    // Each test gets a new fixture object, so neither this directory nor the variables set below
    // carry over to the next test.
    TempDir home;
    std::map<std::string, std::string> env;
};

TEST_F(GameBinary, HelpListsTheWindowFlags) {
    ProcessResult r = game({"--help"});
    ASSERT_TRUE(r.started) << r.out;
    EXPECT_EQ(r.exit_code, 0);
    for (const char* flag : {"--fullscreen", "--windowed", "--mute", "--screenshot", "--after",
                             "--fps", "--headless", "--record"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag << " missing from:\n" << r.out;
}

TEST_F(GameBinary, WithoutADisplayItSaysSoInOneLineAndNamesWhatRunsInstead) {
    // No DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER in env.
    ProcessResult r = game({});
    ASSERT_TRUE(r.started) << r.out;
    ASSERT_FALSE(r.timed_out) << "it must not run unseen in SDL's invisible driver";
    EXPECT_EQ(r.exit_code, 2) << r.out;
    // With no output the loop checks nothing, so the count after it is what catches a silent exit.
    // A blank line counts too and fails the test.
    int said = 0;
    for (const std::string& line : lines_of(r.out)) {
        if (line.starts_with("[info]")) continue;  // the start-up log
        ++said;
        EXPECT_TRUE(line.starts_with("cakegame: no display found (")) << line;
        EXPECT_NE(line.find("--headless"), std::string::npos) << line;
        EXPECT_NE(line.find("xvfb-run"), std::string::npos) << line;
    }
    EXPECT_EQ(said, 1) << r.out;
}

TEST_F(GameBinary, UnderXvfbTheWindowSavesTheSceneItShows) {
    XServer server;
    std::string why;
    if (!server.start(&why)) GTEST_SKIP() << "no X server: " << why;
    env["DISPLAY"] = server.display();
    env["SDL_AUDIODRIVER"] = "dummy";
    const fs::path shot = home.path() / "window.png";
    ProcessResult r = game({"--scenes", std::string(CAKE_SOURCE_DIR) + "/tests/sdl/fixtures",
                            "--screenshot", shot.string(), "--after", "0.5"});
    ASSERT_TRUE(r.started) << r.out;
    ASSERT_FALSE(r.timed_out) << r.out;
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("first frame drawn"), std::string::npos) << r.out;

    // The scene (tests/sdl/fixtures/scenes/window_check.json) on the default 1280 × 720 window:
    // 72 px per world unit, the origin in the middle.
    PngFile png(shot);
    // The size is asserted before any pixel is read: an unreadable file gives 0 × 0, and at() does
    // not check its coordinates.
    ASSERT_EQ(png.w, 1280);
    ASSERT_EQ(png.h, 720);
    // Each colour channel may be off by up to 4; alpha is not compared.
    auto near = [](const unsigned char* px, int r, int g, int b) {
        return std::abs(px[0] - r) <= 4 && std::abs(px[1] - g) <= 4 && std::abs(px[2] - b) <= 4;
    };
    EXPECT_TRUE(near(png.at(5, 5), 0xFF, 0xE9, 0xF2)) << "the camera's background";
    // Rows count from the top, so y = -4 lies at 360 + 4 * 72 = 648.
    EXPECT_TRUE(near(png.at(640, 648), 0x8A, 0x5A, 0x44)) << "the tinted strip at y = -4";
    // The strip's end at x = -8 is column 640 - 8 * 72 = 64, so column 30 on the same row shows
    // the background.
    EXPECT_TRUE(near(png.at(30, 648), 0xFF, 0xE9, 0xF2)) << "the strip ends at x = -8";
    // This is the world point (2, 1): column 784, row 288.
    const unsigned char* heart = png.at(640 + 2 * 72, 360 - 72);
    // Both checks are needed to tell the heart apart: the background is as red but has green 0xE9
    // (233), and the strip has green 0x5A (90) but red of only 0x8A (138).
    EXPECT_GT(heart[0], 200);
    EXPECT_LT(heart[1], 120) << "the heart picture from the pack";
}

// Full screen on a 4:3 screen: the window is the screen's size and the picture fills all of it
// (a window made at 1280 x 720 and stretched over the screen had kept a 720-row surface: the top
// 48 rows black, the scene's top cut off).
TEST_F(GameBinary, FullScreenOnATabletShapedScreenFillsTheWholeScreen) {
    XServer server;
    std::string why;
    if (!server.start(&why, 1024, 768)) GTEST_SKIP() << "no X server: " << why;
    env["DISPLAY"] = server.display();
    env["SDL_AUDIODRIVER"] = "dummy";
    const fs::path shot = home.path() / "full.png";
    ProcessResult r = game({"--scenes", std::string(CAKE_SOURCE_DIR) + "/tests/sdl/fixtures",
                            "--fullscreen", "--screenshot", shot.string(), "--after", "0.5"});
    ASSERT_TRUE(r.started) << r.out;
    ASSERT_FALSE(r.timed_out) << r.out;
    ASSERT_EQ(r.exit_code, 0) << r.out;
    PngFile png(shot);
    ASSERT_EQ(png.w, 1024);
    ASSERT_EQ(png.h, 768);
    for (int x : {5, 300, 1018})
        for (int y : {2, 40, 765}) {
            const unsigned char* px = png.at(x, y);
            EXPECT_TRUE(std::abs(px[0] - 0xFF) <= 4 && std::abs(px[1] - 0xE9) <= 4 &&
                        std::abs(px[2] - 0xF2) <= 4)
                << "the camera's background at " << x << ", " << y << " (from the top), not "
                << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]);
        }
}

}  // namespace
}  // namespace sdl_test
