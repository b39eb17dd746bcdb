// Keyed tweens: completion calls by name, replacement by kind, loops, single axes, paths, stops.
#include "platform/core/log.hpp"
#include "tests/tween/tween_fixture.hpp"

namespace tween_test {
namespace {

// Has none of the probe's operations.
struct TweenBystander : Component {};
ENGINE_REGISTER(TweenBystander);

TEST_F(TweenTest, TheCompletionCallByNameReachesTheTargetComponentThatHasIt) {
    GameObject& item = make("item");
    GameObject& bowl = make("bowl");
    item.add_component<TweenProbe>();  // the tweened object's own probe must not hear it
    // Added before the probe, so the call has to get past a component without the operation to
    // reach the one that has it.
    bowl.add_component<TweenBystander>();
    auto& bowl_probe = bowl.add_component<TweenProbe>();
    keyed::move_to(
        item, {.to = {1, 2, 0}, .time = 0.5, .on_complete = "arrived", .on_complete_target = bowl});
    // Half as long as the move, so it completes first: the call count is 1 with argument 7 at 0.25
    // s, and the move's own call makes it 2 at 0.5 s. The target is given by address here and by
    // reference above; both forms are accepted.
    keyed::scale_to(item, {.to = {2, 2, 2},
                           .time = 0.25,
                           .on_complete = "arrived_with",
                           .on_complete_target = &bowl,
                           .on_complete_arg = Arg::of(7)});
    run(0.25);
    EXPECT_EQ(bowl_probe.calls, 1);
    EXPECT_EQ(bowl_probe.last_arg, 7);
    run(0.25);
    EXPECT_EQ(bowl_probe.calls, 2);
    EXPECT_NEAR(bowl_probe.called_at_s, 0.5, 1e-9);
    EXPECT_EQ(item.get_component<TweenProbe>()->calls, 0);

    // Without a target the tweened object's components get it.
    keyed::rotate_to(item, {.z = 90, .time = 0.5, .on_complete = "arrived"});
    run(0.5);
    EXPECT_EQ(item.get_component<TweenProbe>()->calls, 1);
}

TEST_F(TweenTest, AnOperationNoComponentHasIsReportedAtCreationAndTheTweenStillRuns) {
    log::Capture logs;
    GameObject& item = make("item");
    item.add_component<TweenBystander>();
    // An unknown operation costs only the completion call: the tween is still made and the result
    // is true.
    EXPECT_TRUE(keyed::move_to(item, {.to = {1, 0, 0}, .time = 0.5, .on_complete = "nothing"}));
    EXPECT_TRUE(logs.contains("has an operation 'nothing'"));
    run(0.5);
    EXPECT_EQ(item.transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(logs.count(LogLevel::Warn), 1);  // not again when it lands

    // A bad target value or none at all is refused with a message.
    logs.clear();
    // Three refusals, each with its own warning: no target at all, a target that is not a number,
    // and a path name that was never set. None of them may leave an entry in the list.
    EXPECT_FALSE(keyed::move_to(item, {.time = 1}));
    EXPECT_FALSE(keyed::move_to(item, {.x = std::nanf(""), .time = 1}));
    EXPECT_FALSE(keyed::move_path(item, "nowhere", {.time = 1}));
    EXPECT_EQ(logs.count(LogLevel::Warn), 3);
    EXPECT_EQ(tweens().count(item), 0);
}

TEST_F(TweenTest, ALaterTweenOfTheSameKindTakesOverWhenItStartsAndOtherKindsRunOn) {
    GameObject& o = make("o");
    auto& probe = o.add_component<TweenProbe>();
    // 4 units in 2 s is 2 units a second, so x is 1 after half a second and 2 when the second move
    // starts.
    keyed::move_to(o, {.to = {4, 0, 0}, .time = 2, .ease = Ease::Linear, .on_complete = "arrived"});
    keyed::rotate_to(o, {.z = 90, .time = 2, .ease = Ease::Linear, .on_complete = "arrived"});
    keyed::move_to(
        o,
        {.to = {0, 4, 0}, .time = 1, .delay = 1, .ease = Ease::Linear, .on_complete = "arrived"});
    run(0.5);
    expect_near(o.transform().position(), {1, 0, 0});  // the first move, still alone
    // A move still waiting out its delay is counted but does not yet replace the running one.
    EXPECT_EQ(tweens().count(o, keyed::Kind::Move), 2);
    run(0.5);
    // The second started here from where the first had got to; the first is gone uncompleted.
    expect_near(o.transform().position(), {2, 0, 0});
    EXPECT_EQ(tweens().count(o, keyed::Kind::Move), 1);
    run(0.5);
    // Halfway from (2, 0, 0), where the second move took over, to (0, 4, 0). Had it started from
    // where the object was when the tween was made, x would be 0 here.
    expect_near(o.transform().position(), {1, 2, 0});
    run(0.5);
    EXPECT_EQ(o.transform().position(), Vec3(0, 4, 0));
    EXPECT_EQ(o.transform().local_euler(), Vec3(0, 0, 90));  // the rotation ran to its end
    EXPECT_EQ(probe.calls, 2);                               // the second move and the rotation
    EXPECT_EQ(tweens().count(o), 0);
}

TEST_F(TweenTest, PopUpThenPopStopLeavesScaleOneAndNothingRunning) {
    GameObject& o = make("o");
    // pop_up: to 0.8 in 0.5, then back and forth forever.
    keyed::scale_to(
        o, {.x = 0.8f, .y = 0.8f, .time = 0.5, .ease = Ease::Linear, .loop = Loop::PingPong});
    run(0.5);
    expect_near(o.transform().local_scale(), {0.8f, 0.8f, 1});
    run(0.25);
    // A quarter second into the way back is half of it: 0.8 + 0.1 = 0.9. Only x and y were given,
    // so z stays 1 throughout.
    expect_near(o.transform().local_scale(), {0.9f, 0.9f, 1});
    run(0.25);
    expect_near(o.transform().local_scale(), {1, 1, 1});
    // Stops in mid-swing, 1.6 s after the start and 0.1 s into a way back, with the scale near
    // 0.84. The next tween thus has a real distance to cover.
    run(0.6);
    // pop_Stop: to 1, 1 in 0.1, replacing the pulse.
    keyed::scale_to(o, {.x = 1, .y = 1, .time = 0.1, .ease = Ease::Linear});
    run(0.1);
    EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));
    EXPECT_EQ(tweens().count(o), 0);
    // A pulse that was only covered up, not replaced, would move the scale again during this
    // second.
    run(1);
    EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, LoopsStartOverOrSwingBackAndNeverComplete) {
    GameObject& restart = make("restart");
    GameObject& pingpong = make("pingpong");
    auto& p1 = restart.add_component<TweenProbe>();
    auto& p2 = pingpong.add_component<TweenProbe>();
    // Each round starts again from the first start value and does not add up: at 1.25 s x is 0.5,
    // not 2.5.
    keyed::move_by(
        restart,
        {.x = 2, .time = 1, .ease = Ease::Linear, .loop = Loop::Restart, .on_complete = "arrived"});
    keyed::move_to(pingpong, {.x = 2,
                              .time = 1,
                              .ease = Ease::Linear,
                              .loop = Loop::PingPong,
                              .on_complete = "arrived"});
    struct At {
        double t;
        // At the very end of a round the restarting tween already shows the start of the next one
        // (0 at 1 s), while the swinging one shows its far end (2). At 2.75 s the swing is three
        // quarters through its third leg, so x is 1.5.
        float restart_x, pingpong_x;
    } table[] = {{0.5, 1, 1}, {1, 0, 2}, {1.25, 0.5, 1.5}, {2, 0, 0}, {2.75, 1.5, 1.5}, {3, 0, 2}};
    double now = 0;
    for (const At& a : table) {
        // The table holds times since the start but run takes a duration, so only the difference
        // is stepped.
        run(a.t - now);
        now = a.t;
        SCOPED_TRACE(a.t);
        EXPECT_NEAR(restart.transform().position().x, a.restart_x, 1e-4f);
        EXPECT_NEAR(pingpong.transform().position().x, a.pingpong_x, 1e-4f);
    }
    EXPECT_EQ(p1.calls + p2.calls, 0);
    EXPECT_EQ(tweens().size(), 2u);
}

TEST_F(TweenTest, SingleAxisTweensLeaveTheOtherAxesToWhoeverMovesThem) {
    // Position and scale differ on each axis, so a tween that wrote an axis it was not given would
    // be noticed.
    GameObject& o = make("o", {1, 2, 3});
    o.transform().set_local_scale({2, 3, 4});
    keyed::move_to(o, {.x = 5, .time = 1});
    chain(o).move_y(7, 1);  // another style drives y at the same time
    keyed::scale_to(o, {.y = 0.5f, .time = 1});
    run(0.5);
    // Checked halfway as well as at the end, since an untouched axis must hold still while the
    // others move.
    EXPECT_EQ(o.transform().position().z, 3);
    EXPECT_EQ(o.transform().local_scale().x, 2);
    run(0.5);
    EXPECT_EQ(o.transform().position(), Vec3(5, 7, 3));
    EXPECT_EQ(o.transform().local_scale(), Vec3(2, 0.5f, 4));
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndLandOnTheGivenAngle) {
    GameObject& o = make("o");
    o.transform().set_local_euler({0, 0, 350});
    // From 350 to 10 the short way is +20 degrees, so the halfway angle is 360, which reads as 0.
    keyed::rotate_to(o, {.z = 10, .time = 1, .ease = Ease::Linear});
    run(0.5);
    EXPECT_NEAR(o.transform().euler().z, 0, 1e-3f);  // through 0, not back through 180
    run(0.5);
    EXPECT_EQ(o.transform().local_euler().z, 10);

    // Under a turned parent the world angle is what turns.
    GameObject& parent = make("parent");
    parent.transform().set_local_euler({0, 0, 30});
    GameObject& child = e.create_object("child", &parent.transform());
    // The target is a world angle: with the parent at 30 degrees, the child lands on a local angle
    // of 120 - 30 = 90.
    keyed::rotate_to(child, {.z = 120, .time = 1});
    run(1);
    EXPECT_NEAR(child.transform().euler().z, 120, 1e-3f);
    EXPECT_NEAR(child.transform().local_euler().z, 90, 1e-3f);
}

// A half turn is as short either way: to exactly -180 it goes the negative way and to exactly
// 180 the positive way, so a knob turned to -180 and back to 0 turns out and back. Every other
// rotation takes the short way (a half turn to another angle, the positive way).
TEST_F(TweenTest, AHalfTurnToExactly180GoesTheWayItsSignSays) {
    struct Row {
        float from, to, turn;  // the turn taken, in degrees
    };
    for (auto [from, to, turn] :
         {Row{0, -180, -180}, Row{0, 180, 180}, Row{-180, 0, 180}, Row{360, -180, -180},
          Row{90, -180, 90}, Row{-90, 180, -90}, Row{90, -90, 180}, Row{-90, 90, 180},
          Row{350, 10, 20}, Row{10, -45, -55}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        GameObject& o = make("o");
        o.transform().set_local_euler({0, 0, from});
        keyed::rotate_to(o, {.z = to, .time = 1, .ease = Ease::Linear});
        run(0.25);
        EXPECT_NEAR(o.transform().local_euler().z, from + turn / 4, 1e-3f);
        run(0.5);
        EXPECT_NEAR(o.transform().local_euler().z, from + turn * 3 / 4, 1e-3f);
        run(0.25);
        EXPECT_EQ(o.transform().local_euler().z, to);
    }
}

TEST_F(TweenTest, LocalMovesFollowTheParentAndWorldMovesIgnoreIt) {
    GameObject& cart = make("cart", {10, 0, 0});
    GameObject& local = e.create_object("local", &cart.transform());
    GameObject& world = e.create_object("world", &cart.transform());
    keyed::move_to(local, {.to = {1, 1, 0}, .time = 1, .local = true});
    keyed::move_to(world, {.to = {1, 1, 0}, .time = 1});
    // The parent moves from x = 10 to 15 during the first half of the other two tweens, so they
    // run under a moving parent and then a resting one.
    keyed::move_by(cart, {.x = 5, .time = 0.5});
    run(1);
    EXPECT_EQ(local.transform().local_position(), Vec3(1, 1, 0));
    // The local target rides along: 15 for the cart plus 1 gives 16. The world target stays at x =
    // 1 however far the cart has gone.
    expect_near(local.transform().position(), {16, 1, 0});
    expect_near(world.transform().position(), {1, 1, 0});
}

TEST_F(TweenTest, StopEndsWaitingAndRunningTweensWithoutTheirCompletions) {
    GameObject& o = make("o");
    auto& probe = o.add_component<TweenProbe>();
    keyed::move_to(o, {.x = 3, .time = 1, .on_complete = "arrived"});
    // Its delay of 0.75 s is longer than the 0.5 s until everything is stopped, so this one is
    // stopped while it still waits.
    keyed::scale_to(o, {.x = 3, .time = 1, .delay = 0.75, .on_complete = "arrived"});
    keyed::rotate_to(o, {.z = 30, .time = 1, .ease = Ease::Linear, .on_complete = "arrived"});
    run(0.25);
    // Stops one kind only; the rotation runs on for another quarter second and reaches 30 * 0.5 =
    // 15 degrees before the stop of all kinds.
    keyed::stop(o, keyed::Kind::Move);
    const Vec3 stopped_at = o.transform().position();
    run(0.25);
    keyed::stop(o);
    // Long enough for any of the three to have reached its end had it survived the stop.
    run(1);
    EXPECT_EQ(o.transform().position(), stopped_at);
    EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));  // never started
    EXPECT_NEAR(o.transform().local_euler().z, 15, 1e-3f);
    EXPECT_EQ(probe.calls, 0);
    // The object can be tweened again afterwards.
    keyed::move_to(o, {.x = 3, .time = 0.5, .on_complete = "arrived"});
    run(0.5);
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(TweenTest, APathIsFollowedThroughItsPointsFromWhereTheObjectIs) {
    // The path must be set before a tween names it. It lists only the points to pass; the object's
    // own position, here the origin, is the start of the first piece.
    tweens().set_path("curl", {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    GameObject& o = make("o");
    auto& probe = o.add_component<TweenProbe>();
    ASSERT_TRUE(
        keyed::move_path(o, "curl", {.time = 3, .ease = Ease::Linear, .on_complete = "arrived"}));
    // Three straight pieces of length 1: each point is passed at a third of the time.
    run(1);
    expect_near(o.transform().position(), {1, 0, 0});
    run(0.5);
    // The middle of the second piece, from (1, 0, 0) to (1, 1, 0). On a straight line x would be
    // exactly 1 here.
    EXPECT_GT(o.transform().position().x, 1.0f);  // the curve bends out between the points
    run(0.5);
    expect_near(o.transform().position(), {1, 1, 0});
    run(1);
    // Compared exactly, unlike the points on the way: the end of a path is landed on, not
    // approached.
    EXPECT_EQ(o.transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(probe.calls, 1);

    // The scene's paths go when it goes.
    tweens().on_scene_unloading();
    EXPECT_EQ(tweens().find_path("curl"), nullptr);
}

}  // namespace
}  // namespace tween_test
