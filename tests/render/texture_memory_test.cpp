// Texture memory over a whole run: the four cakes played one after another by the game's own
// player on the real scenes and pack, every frame drawn. A scene change lets go of the pages the
// new scene does not draw, so no scene holds more than 64 MiB of textures, the menu holds as much
// after the fourth cake as after the first, and no picture is ever drawn with the checker. Every
// page a scene draws is among the pages the pack's scene-files.json lists for it (the browser
// fetches those before the scene opens).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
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
    SceneFiles& files = e.subsystem<SceneFiles>();
    ASSERT_TRUE(files.open(fs::path(CAKE_BINARY_DIR) / "pack/scene-files.json"));

    std::map<std::string, std::size_t> peak;  // the most each scene held
    std::set<std::string> unlisted;           // "scene: page" drawn but not in the scene's list
    auto draw = [&] {
        if (e.scene_awaits_start()) return;
        r.draw_frame(320, 180);
        // The browser fetches a scene's listed pages before it opens: whatever it draws must be
        // among them.
        const SceneFiles::Entry* entry = files.find(scene());
        ASSERT_NE(entry, nullptr) << scene();
        for (int n = 0; n < atlas.page_count(); ++n) {
            const int page = atlas.pack_page(n);
            if (page >= 0 && atlas.drawn_this_frame(page) &&
                std::find(entry->pages.begin(), entry->pages.end(), n) == entry->pages.end())
                unlisted.insert(scene() + ": page " + std::to_string(n));
        }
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
    for (const std::string& u : unlisted) ADD_FAILURE() << u << " is drawn but not listed";
    for (const std::string& line : errors()) ADD_FAILURE() << line;
    r.release_gl();
    EXPECT_EQ(atlas.texture_bytes(), 0u) << "a lost context holds nothing";
}

}  // namespace
}  // namespace render_test
