// The strawberry cake's jar pour (straberycreamdrop), the other row of the jar-pour family, on a
// small scene of its own: two jars, a cake, its top with the spreading animation, the button of
// the next panel.
#include <memory>
#include <string>

#include "platform/assets/scene_loader.hpp"
#include "platform/physics/box_collider.hpp"
#include "steps/finishing/straberycreamdrop.hpp"
#include "tests/support/scene_fixture.hpp"
#include "toolkit/drag/strawberybowldrag.hpp"

namespace treetoping_test {
namespace {

using namespace engine;
using scene_test::expect_at;

// The scene the test loads. The index on each strawberybowldrag ties a jar to its entries in the
// cake's lists: jar2 has index 1, so its pour is expected to run stream2 and put common/star on
// the top. The two jars have boxes of different sizes, so a jar that came back with the wrong box
// would show. Both start clear of the cake: its box is 4 wide and the jars stand at x = -5 and 5.
constexpr const char* kScene = R"({
  "camera": {"position": [0, 0, -10], "size": 5},
  "include": ["prefabs/toravel.json"],
  "objects": [
    {"name": "cake", "collider": {"size": [4, 3, 1], "is_trigger": true},
     "components": [{"type": "straberycreamdrop", "fields": {
       "jars": ["@jar1", "@jar2"], "strawberypartical": ["@stream1", "@stream2"],
       "upersprite": "@top", "cakeupersprites": ["common/heart", "common/star"],
       "selection2": "@panel2", "selection2buton": "@open2", "jarsoff": "@jars",
       "strawberycake": "@cake"}}]},
    {"name": "top", "sprite": {"picture": "common/white"},
     "animation": {"frames": [], "loop": false, "play_on_awake": false}},
    {"name": "jars", "children": [
      {"name": "jar1", "position": [-5, -3, 0], "sprite": {"picture": "common/white", "order": 8},
       "collider": {"size": [1.4, 1.4, 1]},
       "components": [{"type": "strawberybowldrag", "fields": {"index": 0}}]},
      {"name": "jar2", "position": [5, -3, 0], "sprite": {"picture": "common/white", "order": 8},
       "collider": {"size": [1.6, 1.6, 1]},
       "components": [{"type": "strawberybowldrag", "fields": {"index": 1}}]}]},
    {"name": "stream1", "particles": {"play_on_awake": false}},
    {"name": "stream2", "particles": {"play_on_awake": false}},
    {"name": "open2", "active": false},
    {"name": "panel2", "active": false},
    {"name": "Liquiddroping", "sound": {"clip": "mixing/pour-liquid", "play_on_awake": false}}
  ]
})";

class StrawberryJars : public scene_test::GameSceneTest {
public:
    // A failed load is fatal, so the test body does not run on a half-made scene; the loader's
    // problems are added one by one without stopping, so one run lists them all.
    void SetUp() override {
        SceneLoader loader(std::filesystem::path(CAKE_SOURCE_DIR) / "assets");
        ASSERT_TRUE(loader.load_from_string(e, e.active_scene(), kScene, "strawberry jars"));
        for (const std::string& p : loader.problems()) ADD_FAILURE() << p;
        give_sounds_silence();
        a.step();
    }
    // Drags the jar onto the cake; the game time the cake took it, or -1.
    double drag_in(const char* jar) {
        // Removal of the jar's drag member is the sign that the cake took it, and -1 stays when
        // that does not happen. Callers must therefore check the result before using it as a time.
        double taken = -1;
        drag_world(touch_point(jar), {0, 0, 0}, 20, [&] {
            if (!obj(jar).get_component<strawberybowldrag>()) taken = now();
            return taken >= 0;
        });
        return taken;
    }
};

TEST_F(StrawberryJars, AJarTipsPoursTwoSecondsAndComesBackWithTheNextPanelsButton) {
    // Read before the drag, because the jar is moved first by the finger and then into the pouring
    // pose.
    const Vec3 home = pos("jar2");
    const double taken = drag_in("jar2");
    ASSERT_GT(taken, 0);
    expect_at(pos("jar2"), {0.13f, 4.62f, 0}, "the pouring pose");
    EXPECT_FALSE(collider_on("jar1")) << "the other jar is locked";
    auto& step = *obj("cake").get_component<straberycreamdrop>();
    EXPECT_EQ(step.temp.get(), &obj("jar2"));

    ASSERT_TRUE(wait_until([&] { return emitting("stream2"); }, 1));
    const double poured = now();
    // Both times are read on whole frames, hence the allowance of two frames around the half
    // second of tipping.
    EXPECT_NEAR(poured - taken, 0.5, 2 * kFrame_s);
    EXPECT_NEAR(obj("jar2").transform().euler().z, 80, 0.5f);
    EXPECT_EQ(sprite("top").picture.name(), "common/star");
    EXPECT_TRUE(animating("top")) << "the cream spreads";
    EXPECT_TRUE(sound_playing("Liquiddroping"));

    // One frame beyond the two seconds, so the frame that ends the pour has surely been stepped.
    run_to(poured + 2 + kFrame_s);
    EXPECT_FALSE(emitting("stream2"));
    EXPECT_FALSE(sound_playing("Liquiddroping"));
    EXPECT_FALSE(obj("open2").active_self()) << "not before the jar is back";
    // Two seconds of pouring and half a second for the way back, with two frames to spare.
    run_to(poured + 2.5 + 2 * kFrame_s);
    expect_at(pos("jar2"), home, "back where it was first touched");
    EXPECT_TRUE(obj("open2").active_self());
    EXPECT_EQ(sprite("jar2").order, 5);
    // Looked up afresh, since the member the jar started with went when the cake took it. The new
    // one must carry index 1 again, or the next pour would use the other jar's stream and picture.
    auto* drag = obj("jar2").get_component<strawberybowldrag>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->index, 1);
    expect_at(drag->jarposition, home, "the new member knows where the jar goes back");
    expect_at(obj("jar2").get_component<BoxCollider>()->size, {1.6f, 1.6f, 1}, "same box");
    EXPECT_TRUE(collider_on("jar1"));
    EXPECT_TRUE(collider_on("jar2"));

    // The next panel: the jars are finished with; a jar on the cake does nothing any more.
    ASSERT_TRUE(a.call("cake", "slection2load"));
    EXPECT_TRUE(obj("panel2").active_self());
    EXPECT_FALSE(obj("open2").active_self());
    EXPECT_FALSE(obj("jars").active_self());
    EXPECT_FALSE(collider_on("cake"));
    // The front of the list is read only when the check fails, which is when the list has an
    // entry.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace treetoping_test
