// The scenes' scripted players finish them, cleanly, from the start and after two simulated
// minutes of random taps, holds and drags.
#include <gtest/gtest.h>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "finishing_fixture.hpp"
#include "shell/LoadingScene.hpp"

namespace strawberryfinishing_test {
namespace {

TEST_F(FinishingTest, ThePlayersFinishBothScenesAlsoAfterTheMonkey) {
    struct Row {
        const char* scene;
        const char* next;
        int number;  // the scene number the next scene is opened with (0: loaded directly)
    };
    for (Row r : {Row{"strawberycakecutting", "strawberycreaming", 0},
                  Row{"strawberycreaming", "LoadingScene", 8}}) {
        SCOPED_TRACE(r.scene);
        LoadingScene::SceneNumber = 0;
        open(r.scene);
        logs.clear();
        autoplay::Player p(e);
        EXPECT_EQ(autoplay::play_current_scene(a, p, 120), r.next);
        EXPECT_EQ(LoadingScene::SceneNumber, r.number);
        // The next scene's sounds have no silence in the test's sound bank: the loader says so.
        for (const LogLine& line : logs.lines())
            if (line.level == LogLevel::Warn &&
                line.text.find("is not in the sound pack") == std::string::npos)
                ADD_FAILURE() << line.text;

        autoplay::choose_cake("strawberry");
        open(r.scene);
        expect_finished_after_monkey(120, 300, r.next);
    }
}

}  // namespace
}  // namespace strawberryfinishing_test
