// The camera's conversions and which collider a touch picks.
#include <cmath>

#include "tests/physics/physics_fixture.hpp"

namespace physics_test {
namespace {

// Checks the camera's conversions between world and screen, then which collider the physics world
// returns for a screen point. Pick tests place shapes through the fixture and pass a world
// position to picked_at, which projects it and names the object picked there, so a name matches
// only when both projection and choice are right. The camera and engine belong to the fixture, and
// changes last to the end of a test, so later checks in a test build on the earlier ones.
class Picking : public PhysicsFixture {
protected:
    // A miss becomes "(none)", so a null result is compared as text and never dereferenced.
    std::string picked_at(Vec3 world) {
        ColliderBase* c = e.subsystem<PhysicsWorld>().pick(screen_of(world));
        return c ? c->game_object().name() : "(none)";
    }
};

// Screen x and y run up to 1280, where neighbouring floats lie about 0.0001 apart, so they get a
// wider tolerance than z, which stays below 14 here.
void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Picking, ScreenAndWorldRoundTripWithDepthAtWideAndSquareScreens) {
    struct Row {
        int w, h;
        Vec3 world;
        Vec3 screen;  // where it lands, worked out by hand
    };
    // Camera at (1, 2, -10), half-height 4: 720 px / 8 units = 90 px per unit; 768 / 8 = 96.
    const Row rows[] = {
        {1280, 720, {1, 2, 0}, {640, 360, 10}},
        {1280, 720, {1 + 4 * 16.0f / 9, 6, 0}, {1280, 720, 10}},
        {1280, 720, {0, 0, 3.5f}, {550, 180, 13.5f}},
        {1024, 768, {1 - 4 * 4.0f / 3, -2, -2}, {0, 0, 8}},
        {1024, 768, {2.5f, 2.25f, 0}, {512 + 144, 384 + 24, 10}},
    };
    camera->transform().set_position({1, 2, -10});
    camera->size = 4;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        // The size is set before any conversion because pixels per unit come from the screen's
        // height and half_width() from its shape: 4 * 1280 / 720 = 7.11.
        e.screen() = Screen{r.w, r.h};
        // In the third row, x is 640 + (0 - 1) * 90 = 550, y is 360 + (0 - 2) * 90 = 180, and z is
        // the distance in front of the camera, 3.5 + 10 = 13.5. Screen y grows upwards: the top
        // edge of the view lands on 720.
        Vec3 s = camera->world_to_screen(r.world);
        expect_near(s, r.screen);
        expect_near(camera->screen_to_world(s), r.world);
        EXPECT_NEAR(camera->half_width(), 4.0f * r.w / r.h, 1e-4f);
    }
}

// A camera keeping a minimum width (the 16:9 frame, 17.78 units) grows taller on a 4:3 tablet
// and stays 10 high on a 20:9 phone; a fixed aspect that matches the screen keeps the picture
// undistorted when a banner keeps a strip.
TEST_F(Picking, AMinimumWidthGrowsTheViewTallerAndAFixedAspectLeavesRoomForTheBanner) {
    camera->transform().set_position({0, 0, -10});
    camera->size = 5;
    camera->min_width = 17.78f;
    struct Row {
        int w, h;
        float half_w, half_h;
    };
    for (const Row& r : {Row{1024, 768, 8.89f, 6.6675f}, Row{1280, 800, 8.89f, 5.55625f},
                         Row{1280, 720, 8.89f, 5.0006f}, Row{1600, 720, 11.1111f, 5}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        e.screen() = Screen{r.w, r.h};
        EXPECT_NEAR(camera->half_width(), r.half_w, 1e-3f);
        EXPECT_NEAR(camera->half_height(), r.half_h, 1e-3f);
        // Square pixels, and the frame's corner at the screen's edge or inside it.
        EXPECT_NEAR(camera->world_per_pixel(), 2 * r.half_w / float(r.w), 1e-5f);
        const Vec3 corner = camera->world_to_screen({8.889f, 5, 0});
        EXPECT_LE(corner.x, float(r.w) + 0.5f);
        EXPECT_LE(corner.y, float(r.h) + 0.5f);
        expect_near(camera->screen_to_world(corner), {8.889f, 5, -10 + 10});
    }
    // 16:9 asked for on a 16:9 screen whose banner keeps 100 px at the bottom: the view is as
    // much wider as it lost height, so a unit is as many pixels across as up.
    camera->min_width = 0;
    camera->aspect = 16.0f / 9;
    e.screen() = Screen{1280, 720};
    const int token = 0;
    e.screen().reserve(&token, 0, 100);
    const Vec3 o = camera->world_to_screen({0, 0, 0});
    const Vec3 right = camera->world_to_screen({1, 0, 0});
    const Vec3 up = camera->world_to_screen({0, 1, 0});
    EXPECT_NEAR(right.x - o.x, up.y - o.y, 1e-3f);
    EXPECT_NEAR(up.y - o.y, 62, 1e-3f) << "620 px for 10 units";
    EXPECT_NEAR(o.y, 100 + 310, 1e-3f) << "the view's middle is the game area's";
}

TEST_F(Picking, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    // Camera::main() takes no engine, so with the fixture's camera also present these checks need
    // it to answer for this newer engine.
    Engine other;
    GameObject& a = other.create_object("a");
    Camera& ca = a.add_component<Camera>();
    GameObject& b = other.create_object("b");
    Camera& cb = b.add_component<Camera>();
    EXPECT_EQ(Camera::main(), &ca);
    // The tag is set after both cameras exist, so the choice must follow the tag's present value
    // and not the one at creation.
    b.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &cb);
    cb.set_enabled(false);
    EXPECT_EQ(Camera::main(), &ca);
    a.set_active(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(Picking, NearestToTheCameraThenHighestOrderThenLatestCreated) {
    struct Row {
        const char* what;
        float z_first, z_second;
        int order_first, order_second;  // -1000 = no sprite
        const char* expected;
    };
    const Row rows[] = {
        {"nearer z wins over a higher order", 0, -1, 50, 0, "second"},
        {"nearer z wins when created first", -1, 0, 0, 0, "first"},
        {"same z: higher order", 0, 0, 30, 10, "first"},
        {"same z: higher order, created later", 0, 0, 10, 30, "second"},
        {"same z and order: later created", 0, 0, 5, 5, "second"},
        {"no sprite counts as order 0", 0, 0, -1000, -3, "first"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The boxes span -1 to 1 and -0.5 to 1.5 on both axes, so the point (0.3, 0.3) lies in
        // both and only the ranking decides.
        GameObject& first = box("first", {0, 0, r.z_first}, false, {2, 2, 1});
        GameObject& second = box("second", {0.5f, 0.5f, r.z_second}, true, {2, 2, 1});
        if (r.order_first != -1000) set_order(first, r.order_first);
        // In the last row the first box has no sprite and counts as 0, which beats -3 although the
        // second box is newer.
        if (r.order_second != -1000) set_order(second, r.order_second);
        EXPECT_EQ(picked_at({0.3f, 0.3f, 0}), r.expected);
        e.destroy(first);
        e.destroy(second);
        frames(1);
    }
}

TEST_F(Picking, BothKindsArePickedByTheFrontOfTheirBox) {
    // The volume box reaches to z = -1.5, in front of the flat one at z = -1.
    GameObject& flat_one = flat("flat", {0, 0, -1}, false);
    box("deep", {0, 0, 0}, false, {1, 1, 3});
    // Ranked by centre, the flat one at -1 would beat the deep one at 0; only the front face at
    // -1.5 gives this answer.
    EXPECT_EQ(picked_at({0, 0, 0}), "deep");
    flat_one.transform().set_position({0, 0, -2});
    EXPECT_EQ(picked_at({0, 0, 0}), "flat");
}

TEST_F(Picking, OnlyEnabledCollidersOnActiveObjectsInFrontOfTheCameraUnderTheFinger) {
    GameObject& back = box("back", {0, 0, 0}, false, {2, 2, 1});
    GameObject& top = box("top", {0, 0, -1}, false, {2, 2, 1});
    EXPECT_EQ(picked_at({0, 0, 0}), "top");
    top.set_active(false);
    EXPECT_EQ(picked_at({0, 0, 0}), "back");
    top.set_active(true);
    top.get_component<BoxCollider>()->set_enabled(false);
    EXPECT_EQ(picked_at({0, 0, 0}), "back");
    top.get_component<BoxCollider>()->set_enabled(true);
    // It still covers the same screen point and now has the smallest z, so it would win if depths
    // behind the camera were not left out.
    top.transform().set_position({0, 0, -12});  // behind the camera
    EXPECT_EQ(picked_at({0, 0, 0}), "back");
    // Outside the turned box's corner, inside its bounds.
    back.transform().set_local_euler({0, 0, 45});
    // Turned by 45 degrees, the 2 x 2 square covers |x| + |y| <= 1.414. The point (0.9, 0.9) sums
    // to 1.8 and misses, while (1.3, 0) hits, though it would miss the unturned square.
    EXPECT_EQ(picked_at({0.9f, 0.9f, 0}), "(none)");
    EXPECT_EQ(picked_at({1.3f, 0, 0}), "back");
}

TEST_F(Picking, OverlapPointListsEveryBoxBestFirst) {
    box("low", {0, 0, 0}, false);
    box("high", {0.2f, 0, -0.5f}, true);
    flat("elsewhere", {5, 0, 0}, false);
    auto hits = e.subsystem<PhysicsWorld>().overlap_point({0.1f, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->game_object().name(), "high");
    EXPECT_EQ(hits[1]->game_object().name(), "low");
}

TEST_F(Picking, WithoutACameraNothingIsPickedAndItSaysSo) {
    box("thing", {0, 0, 0}, false);
    camera->set_enabled(false);
    // The capture has to exist before the pick, or the message would be logged unseen.
    engine::log::Capture cap;
    EXPECT_EQ(e.subsystem<PhysicsWorld>().pick({640, 360}), nullptr);
    EXPECT_TRUE(cap.contains("no camera"));
}

}  // namespace
}  // namespace physics_test
