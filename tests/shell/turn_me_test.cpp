// A device held upright shows the "turn me" picture over the menu: the menu's clock stands still
// and its buttons take no touch until the device is turned back; then it goes on where it was.
#include "shell/TurnMe.hpp"
#include "tests/support/scene_fixture.hpp"

namespace {

using namespace scene_test;

class TurnMeTest : public GameSceneTest {
protected:
    TurnMeTest() { shell::TurnMe::install(e); }
    shell::TurnMe& turn_me() { return e.subsystem<shell::TurnMe>(); }
};

TEST_F(TurnMeTest, UprightTheGameWaitsUnderThePictureAndTurnedItGoesOn) {
    open("Main MenuE");
    a.wait(4);
    EXPECT_FALSE(turn_me().showing()) << "landscape: no picture";
    EXPECT_EQ(e.find_any("TurnMe"), nullptr);

    for (auto [w, h] : {std::pair{720, 1280}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        set_screen(w, h);
        a.step();
        ASSERT_TRUE(turn_me().showing());
        GameObject* picture = e.find_any("TurnMe");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->active_in_hierarchy());
        // The clock stands still: the menu's entrance does not go on, and nothing else does.
        const double t = now();
        const float grow = local_scale("playbutton").x;
        a.step_frames(90);
        EXPECT_EQ(now(), t);
        EXPECT_EQ(local_scale("playbutton").x, grow);
        // The phone tips over by itself all the same.
        EXPECT_NE(obj("phone").transform().local_euler().z, 0);
        // A touch on the play button lands on the picture.
        ASSERT_TRUE(a.tap("playbutton"));
        a.step_frames(5);
        EXPECT_EQ(scene(), "Main MenuE");
        // Turned back: the picture goes and the menu goes on where it was.
        set_screen(1280, 720);
        a.step();
        EXPECT_FALSE(turn_me().showing());
        a.step();
        EXPECT_EQ(e.find_any("TurnMe"), nullptr);
        EXPECT_GT(now(), t);
    }
    a.wait(1.5);
    EXPECT_EQ(local_scale("playbutton").x, 1.5f) << "the entrance has ended";
    ASSERT_TRUE(a.tap("playbutton"));
    a.step();
    EXPECT_EQ(scene(), "selection");
}

}  // namespace
