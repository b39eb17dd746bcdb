// The one pointer: routing to the picked object, the UI first, the back key, and the drag math
// that the game's drag components build on it.
#include <algorithm>
#include <cmath>

#include "tests/physics/physics_fixture.hpp"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// Feeds pointer and back-key calls to the Input subsystem between steps and checks who hears them.
// The calls take effect in the next step, so each test queues input, runs frames() and then reads
// the Recorder log with take(). screen_of() turns world points into pixels through the main
// camera, so a touch can be aimed at a box. The last test drags an object with a component that
// uses the same events.
class Pointer : public PhysicsFixture {
protected:
    Input& input() { return e.subsystem<Input>(); }
};

TEST_F(Pointer, ThePickedObjectHearsBeginMovesEvenOutsideItsBoxThenEnd) {
    box("cup", {0, 0, 0}, false);
    box("plate", {3, 0, 0}, false);
    input().pointer_down(screen_of({0.1f, 0.1f, 0}));
    frames(1);
    EXPECT_EQ(take(), Lines{"cup.begin"});
    EXPECT_TRUE(input().pointer_held());
    // The finger rests here, yet this frame gives the first of the two expected moves: a held
    // touch reports a move per frame. The plate hears nothing, as the touch stays with the cup.
    frames(1);
    input().pointer_move(screen_of({3, 0, 0}));  // over the plate, far off the cup
    frames(1);
    EXPECT_EQ(input().pointer_position(), screen_of({3, 0, 0}));
    input().pointer_up();
    frames(2);
    EXPECT_EQ(take(), (Lines{"cup.move", "cup.move", "cup.end"}));
    EXPECT_FALSE(input().pointer_held());
}

TEST_F(Pointer, ADownAndAnUpInOneFrameBothCount) {
    box("cup", {0, 0, 0}, false);
    input().pointer_down(screen_of({0, 0, 0}));
    input().pointer_move(screen_of({1, 0, 0}));
    // Down, move and up all land in one frame. The cup hears its begin and end, with no move
    // between them.
    input().pointer_up();
    input().pointer_down(screen_of({5, 0, 0}));  // a second tap, on nothing
    input().pointer_up();
    frames(2);
    EXPECT_EQ(take(), (Lines{"cup.begin", "cup.end"}));
}

TEST_F(Pointer, OneFingerAtATime) {
    box("cup", {0, 0, 0}, false);
    box("plate", {3, 0, 0}, false);
    input().pointer_down(screen_of({0, 0, 0}));
    frames(1);
    input().pointer_down(screen_of({3, 0, 0}));  // ignored: the first is still down
    frames(1);
    // This ends the cup's touch. The ignored second down is not kept for later, so the plate gets
    // no begin after it.
    input().pointer_up();
    frames(1);
    EXPECT_EQ(take(), (Lines{"cup.begin", "cup.move", "cup.end"}));
}

TEST_F(Pointer, AComponentThatGoesOrItsObjectStopsHearingAtOnceWithoutAnEnd) {
    struct Row {
        const char* what;
        void (*go)(GameObject& cup);
        Lines after;  // what the cup's components hear after it
    };
    // In the first four rows the listener goes away and the touch ends for it without an end
    // event. The last row shows that the collider matters only for picking: the Recorder is still
    // active, so two frames of moves and the end arrive.
    const Row rows[] = {
        {"recorder removed", [](GameObject& c) { c.remove_component<Recorder>(); }, {}},
        {"recorder disabled, then enabled again",
         [](GameObject& c) {
             c.get_component<Recorder>()->set_enabled(false);
             // A step passes while the Recorder is disabled. Enabling it afterwards must not let
             // it back into the touch that is still held.
             Engine::current().step(1.0 / 60);
             c.get_component<Recorder>()->set_enabled(true);
         },
         {}},
        {"object switched off", [](GameObject& c) { c.set_active(false); }, {}},
        {"object destroyed", [](GameObject& c) { Engine::current().destroy(c); }, {}},
        {"collider disabled: the touch goes on",
         [](GameObject& c) { c.get_component<BoxCollider>()->set_enabled(false); },
         {"cup.move", "cup.move", "cup.end"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameObject& cup = box("cup", {0, 0, 0}, false);
        // Empty once the cup is destroyed, so the cleanup at the end of the row does not destroy
        // it twice.
        Ref<GameObject> keep(cup);
        input().pointer_down(screen_of({0, 0, 0}));
        frames(2);
        EXPECT_EQ(take(), (Lines{"cup.begin", "cup.move"}));
        r.go(cup);
        frames(2);
        input().pointer_up();
        frames(1);
        EXPECT_EQ(take(), r.after);
        EXPECT_EQ(input().touched_object(), nullptr);
        if (keep) e.destroy(*keep);
        frames(1);
    }
}

TEST_F(Pointer, EveryEnabledComponentOfTheObjectHearsIt) {
    GameObject& cup = box("cup", {0, 0, 0}, false);
    struct Counter : Component {
        int begins = 0, ends = 0;
        void on_touch_begin() override { ++begins; }
        void on_touch_end() override { ++ends; }
    };
    auto& on = cup.add_component<Counter>();
    auto& off = cup.add_component<Counter>();
    // Disabled before the down, so it must count nothing, while the Recorder and the other counter
    // on the same object both hear the touch.
    off.set_enabled(false);
    input().pointer_down(screen_of({0, 0, 0}));
    input().pointer_up();
    frames(1);
    EXPECT_EQ(take(), (Lines{"cup.begin", "cup.end"}));
    EXPECT_EQ(on.begins + on.ends, 2);
    EXPECT_EQ(off.begins + off.ends, 0);
}

TEST_F(Pointer, AUiHandlerTakesTheTouchBeforeTheWorldAndKeepsIt) {
    box("cup", {0, 0, 0}, false);
    std::vector<std::pair<PointerPhase, Vec2>> ui;
    bool over_button = true;
    // Claims a touch by returning true for the Down; for later phases it returns false and still
    // keeps the touch. It captures the locals by reference, so changing over_button below changes
    // its answer without registering it again.
    int id = input().add_ui_hit_handler([&](Vec2 px, PointerPhase phase) {
        ui.emplace_back(phase, px);
        return phase == PointerPhase::Down && over_button;
    });
    Vec2 at = screen_of({0, 0, 0});
    input().pointer_down(at);
    // The first frame delivers Down and the second Move; the Up follows in a third, which makes
    // the three calls checked below.
    frames(2);
    input().pointer_up();
    frames(1);
    EXPECT_EQ(take(), Lines{});
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_EQ(ui[0].first, PointerPhase::Down);
    EXPECT_EQ(ui[0].second, at);
    EXPECT_EQ(ui[1].first, PointerPhase::Move);
    EXPECT_EQ(ui[2].first, PointerPhase::Up);

    // Not over a button: the world gets it, the UI only the question.
    ui.clear();
    over_button = false;
    input().pointer_down(at);
    frames(2);
    input().pointer_up();
    frames(1);
    EXPECT_EQ(take(), (Lines{"cup.begin", "cup.move", "cup.end"}));
    EXPECT_EQ(ui.size(), 1u);

    // A handler removed while it holds the touch hears no more of it.
    ui.clear();
    over_button = true;
    input().pointer_down(at);
    frames(1);
    // The touch is not passed on to the world either: the cup lies under the finger but hears
    // nothing.
    input().remove_ui_hit_handler(id);
    frames(1);
    input().pointer_up();
    frames(1);
    EXPECT_EQ(ui.size(), 1u);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Pointer, TheBackKeyCountsForOneFrame) {
    input().back_key();
    // The key is only queued so far. It reads as pressed after the next step, and the step after
    // that clears it.
    EXPECT_FALSE(input().back_pressed_this_frame());
    frames(1);
    EXPECT_TRUE(input().back_pressed_this_frame());
    frames(1);
    EXPECT_FALSE(input().back_pressed_this_frame());
}

TEST_F(Pointer, AFranticFingerIsCappedAndLoggedAndTheGameGoesOn) {
    box("cup", {0, 0, 0}, false);
    // Must exist before the input calls so that it catches whatever they log.
    engine::log::Capture cap;
    // Queues 300 events for a single frame, enough to pass the cap.
    for (int i = 0; i < 100; ++i) {
        input().pointer_down(screen_of({0, 0, 0}));
        input().pointer_move(screen_of({0.1f * float(i % 3), 0, 0}));
        input().pointer_up();
    }
    input().pointer_move({NAN, 1});
    frames(1);
    EXPECT_TRUE(cap.contains("dropped"));
    EXPECT_TRUE(cap.contains("not a finite number"));
    Lines got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "cup.begin");
    // Begin and end stay paired whatever was dropped.
    EXPECT_EQ(std::count(got.begin(), got.end(), "cup.begin") -
                  std::count(got.begin(), got.end(), "cup.end"),
              input().pointer_held() ? 1 : 0);
}

// The drag the game's drag components do: the world point of (touch, depth) plus the offset
// taken at the begin.
struct DragProbe : Component {
    // Only z of screen_point is read later: it is the object's depth at the begin, and reusing it
    // in each move keeps the object from drifting towards or away from the camera.
    Vec3 screen_point, offset;
    void on_touch_begin() override {
        Camera* cam = Camera::main();
        Vec2 touch = Engine::current().subsystem<Input>().pointer_position();
        screen_point = cam->world_to_screen(transform().position());
        // For a bowl at (1, -1, 2) gripped at (1.6, -0.7) the offset is (-0.6, -0.3, 0). Without
        // it the bowl's centre would jump to the finger on the first move.
        offset = transform().position() - cam->screen_to_world({touch.x, touch.y, screen_point.z});
    }
    void on_touch_move() override {
        Camera* cam = Camera::main();
        Vec2 touch = Engine::current().subsystem<Input>().pointer_position();
        transform().set_position(cam->screen_to_world({touch.x, touch.y, screen_point.z}) + offset);
    }
};

TEST_F(Pointer, ADragKeepsTheOffsetToTheFingerAndTheDepth) {
    for (Screen screen : {Screen{1280, 720}, Screen{1024, 768}}) {
        SCOPED_TRACE(screen.width_px);
        e.screen() = screen;
        // The grip below is 0.6 off the centre in x. The size 2 gives a half width of 1, so it
        // hits; a unit box, with 0.5, would be missed.
        GameObject& bowl = box("bowl", {1, -1, 2}, false, {2, 2, 1});
        bowl.add_component<DragProbe>();
        Vec2 grip = screen_of({1.6f, -0.7f, 0});  // off the centre
        input().pointer_down(grip);
        frames(1);
        // Read again for each screen, after the size is set, because the expected distances are
        // pixels times this value.
        float per_px = camera->world_per_pixel();
        for (int f = 1; f <= 4; ++f) {
            // Measured from the grip, not from the last frame, so frame 4 is 160 pixels right and
            // 100 down. Screen y grows upwards like world y, so the bowl's y falls.
            Vec2 finger = grip + Vec2{40.0f * float(f), -25.0f * float(f)};
            input().pointer_move(finger);
            frames(1);
            Vec3 p = bowl.transform().position();
            EXPECT_NEAR(p.x, 1 + 40.0f * float(f) * per_px, 1e-3f);
            EXPECT_NEAR(p.y, -1 - 25.0f * float(f) * per_px, 1e-3f);
            EXPECT_FLOAT_EQ(p.z, 2);
            // The finger stays at the same place on the bowl.
            Vec3 finger_world = camera->screen_to_world({finger.x, finger.y, 12});
            EXPECT_NEAR(finger_world.x - p.x, 0.6f, 1e-3f);
            EXPECT_NEAR(finger_world.y - p.y, 0.3f, 1e-3f);
        }
        input().pointer_up();
        frames(1);
        e.destroy(bowl);
        frames(1);
    }
}

}  // namespace
}  // namespace physics_test
