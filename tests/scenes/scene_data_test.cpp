// Where the game's data arrives while it runs (the browser fetches it by scene), no scene opens
// before its files are here: the loading scene asks for its destination's files first and its bar
// fills no faster than they come, and a direct switch waits at the engine's gate, the old scene
// running on. The page's fetches are played by a set of files that have come, filled by the test
// as a slow connection would.
#include <set>
#include <string>
#include <vector>

#include "platform/assets/scene_files.hpp"
#include "platform/ui/image.hpp"
#include "tests/support/scene_fixture.hpp"

namespace scene_test {
namespace {

struct Arrivals : SceneFiles::Source {
    std::set<std::string> come;
    std::vector<std::vector<std::string>> asked;
    bool here(const std::string& file) const override { return come.count(file) > 0; }
    void fetch_first(const std::vector<std::string>& files) override { asked.push_back(files); }
    void arrive(const SceneFiles::Entry& e) { come.insert(e.files.begin(), e.files.end()); }
};

class SceneData : public GameSceneTest {};

TEST_F(SceneData, TheLoadingBarWaitsForItsSceneAndADirectSwitchWaitsAtTheGate) {
    if (!scenes_->pack()) GTEST_SKIP() << "the runtime pack has not been built";
    SceneFiles& files = e.subsystem<SceneFiles>();
    ASSERT_TRUE(files.open(fs::path(CAKE_BINARY_DIR) / "pack/scene-files.json"));
    Arrivals arrivals;
    files.set_source(&arrivals);
    e.set_scene_gate([&files](const std::string& s) { return files.all_here(s); });
    const SceneFiles::Entry* shop = files.find("Shop");
    const SceneFiles::Entry* mixing = files.find("mixing");
    ASSERT_TRUE(shop && mixing);

    arrivals.arrive(*files.find("LoadingScene"));
    choose(1);
    LoadingScene::SceneNumber = 0;
    open("LoadingScene");
    ASSERT_FALSE(arrivals.asked.empty());
    EXPECT_EQ(arrivals.asked.back(), shop->files) << "the shop's files are not asked for first";

    // Part of the shop's files come; the bar stops where they stop, the scene stays.
    for (std::size_t i = 0; i < shop->files.size() / 2; ++i) arrivals.come.insert(shop->files[i]);
    const double part = files.fraction_here("Shop");
    ASSERT_GT(part, 0);
    ASSERT_LT(part, 1);
    run_to(now() + 8);
    EXPECT_EQ(scene(), "LoadingScene") << "the shop opened before its files came";
    Image* bar = e.find_object_of_type<LoadingScene>()->LoadingBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->fill, part, 1e-6);

    // The rest comes: the shop opens at once.
    arrivals.arrive(*shop);
    EXPECT_TRUE(wait_until([&] { return scene() == "Shop"; }, 0.1));

    // A direct switch to a scene whose files have not come waits, the shop running on.
    e.load_scene("mixing");
    for (int i = 0; i < 30; ++i) a.step();
    EXPECT_EQ(scene(), "Shop");
    EXPECT_TRUE(e.scene_waiting());
    arrivals.arrive(*mixing);
    a.step();
    EXPECT_EQ(scene(), "mixing");
    EXPECT_FALSE(e.scene_waiting());
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace scene_test
