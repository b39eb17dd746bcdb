// Texture memory over a whole run: the four cakes played one after another by the game's own
// player on the real scenes and pack, every frame drawn. A scene change lets go of the pages the
// new scene does not draw, so no scene holds more than 64 MiB of textures, the menu holds as much
// after the fourth cake as after the first, and no picture is ever drawn with the checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "autoplay/self_play.hpp"
#include "platform/assets/scene_files.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "tests/support/scene_fixture.hpp"

namespace render_test {
namespace {

using namespace engine;
namespace fs = std::filesystem;
using scene_test::GameSceneTest;

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kBudget = 64 * kMiB;

class TextureMemory : public GameSceneTest {};

TEST_F(TextureMemory, NoSceneHoldsMoreThanItsPagesAndFourCakesLeaveWhatOneLeft) {
    if (!load_pictures()) GTEST_SKIP() << "the runtime pack has not been built";
    std::string why;
    // The size of the target changes what is shaded, not which pages are drawn.
    auto gl = OffscreenGl::create(320, 180, &why);
    if (!gl) GTEST_SKIP() << "no offscreen GL: " << why;
    Renderer& r = e.subsystem<Renderer>();
    Atlas& atlas = r.atlas();
    // The loading scene uploads its destination's pages ahead, as the game does.
    ASSERT_TRUE(
        e.subsystem<SceneFiles>().open(fs::path(CAKE_BINARY_DIR) / "pack/scene-files.json"));

    std::map<std::string, std::size_t> peak;  // the most each scene held
    auto draw = [&] {
        if (e.scene_awaits_start()) return;
        r.draw_frame(320, 180);
        std::size_t& most = peak[scene()];
        most = std::max(most, atlas.texture_bytes());
    };

    autoplay::choose_cake("");
    choose(0);
    open("splash");
    std::vector<std::size_t> after;  // held in the menu after each cake
    for (const char* cake : {"doll", "strawberry", "tree", "jelly"}) {
        SCOPED_TRACE(cake);
        const autoplay::SelfPlayResult played =
            autoplay::autoplay_cake(a, cake, 1800, nullptr, draw);
        ASSERT_TRUE(played.finished) << "stopped in " << played.last_scene;
        EXPECT_EQ(scene(), "Main MenuE");
        after.push_back(atlas.texture_bytes());
    }
    std::cout << "most texture memory each scene held, MiB:\n";
    for (const auto& [name, bytes] : peak) {
        std::cout << "  " << name << ": " << double(bytes) / double(kMiB) << "\n";
        EXPECT_LE(bytes, kBudget) << name;
    }
    EXPECT_GE(peak.size(), 20u) << "the cakes went through hardly any scenes";
    EXPECT_EQ(after.front(), after.back()) << "the menu after the first and the fourth cake";
    EXPECT_GT(after.front(), 0u);
    EXPECT_EQ(atlas.stand_in_pages(), 0) << "pictures were drawn with the checker";
    for (const std::string& line : errors()) ADD_FAILURE() << line;
    r.release_gl();
    EXPECT_EQ(atlas.texture_bytes(), 0u) << "a lost context holds nothing";
}

}  // namespace
}  // namespace render_test
