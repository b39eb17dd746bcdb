// Chained tweens: options, loops, kill, jumps, fades, and completions that change the world.
#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "tests/tween/tween_fixture.hpp"

namespace tween_test {
namespace {

// A tinted thing that is not a sprite (as a UI image is): fades reach it through its field.
struct TweenTinted : Component {
    Color color{0.2f, 0.4f, 0.6f, 1};
    static void describe(Schema<TweenTinted>& s) { s.field("color", &TweenTinted::color); }
};
ENGINE_REGISTER(TweenTinted);

TEST_F(TweenTest, FiniteLoopsCompleteAtTheEndOfTheirLastRound) {
    GameObject& yoyo = make("yoyo");
    GameObject& restart = make("restart");
    int yoyo_done = 0, restart_done = 0;
    chain(yoyo).move_x(2, 1).ease(Ease::Linear).loops(2, Loop::Yoyo).on_complete([&] {
        ++yoyo_done;
    });
    chain(restart).move_x(2, 1).ease(Ease::Linear).loops(3).on_complete([&] { ++restart_done; });
    run(1.5);
    EXPECT_NEAR(yoyo.transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(restart.transform().position().x, 1, 1e-4f);
    run(0.5);
    EXPECT_EQ(yoyo.transform().position().x, 0);  // back where it began
    EXPECT_EQ(yoyo_done, 1);
    EXPECT_EQ(restart_done, 0);
    run(1);
    EXPECT_EQ(restart.transform().position().x, 2);
    EXPECT_EQ(restart_done, 1);

    // The idle bob: up 0.5 and back, forever, until it is killed.
    GameObject& item = make("item", {0, 1, 0});
    bool bob_done = false;
    chain(item).move_y(1.5f, 0.5).loops(-1, Loop::Yoyo).on_complete([&] { bob_done = true; });
    run(0.5);
    EXPECT_EQ(item.transform().position().y, 1.5f);
    run(0.5);
    EXPECT_NEAR(item.transform().position().y, 1, 1e-5f);
    run(10.25);
    EXPECT_FALSE(bob_done);
    chain_kill(item);
    const float y = item.transform().position().y;
    run(1);
    EXPECT_EQ(item.transform().position().y, y);
    EXPECT_FALSE(bob_done);
    EXPECT_EQ(tweens().count(item), 0);
}

TEST_F(TweenTest, ChainKillStopsOnlyChainedTweensAndCallsNoCompletion) {
    GameObject& o = make("o");
    auto& probe = o.add_component<TweenProbe>();
    int done = 0;
    chain(o).move({4, 4}, 1).on_complete([&] { ++done; });
    chain(o).scale(2.0f, 1).delay(0.75).on_complete([&] { ++done; });
    keyed::rotate_to(o, {.z = 45, .time = 1, .on_complete = "arrived"});
    run(0.5);
    chain_kill(o);
    const Vec3 at = o.transform().position();
    EXPECT_GT(at.x, 0);
    run(1);
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(probe.calls, 1);  // the keyed rotation went on
    // Killing does not block later tweens.
    chain(o).move({0, 0}, 0.5).on_complete([&] { ++done; });
    run(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ChainedMovesRunTogetherAndTheLaterMadeOneWritesLast) {
    // The shop's drop into the cart: a 1-s move, and a second 1-s move made with it that starts
    // 0.2 s later from wherever the first has got to.
    GameObject& item = make("item", {0, 2, 0});
    GameObject& other = make("other");
    chain(other).scale(2.0f, 0.1);  // ends first, so the list changes under the two moves
    int first_done = 0, second_done = 0;
    chain(item).move({-1.06f, -1.54f}, 1).on_complete([&] { ++first_done; });
    chain(item).move({-1.5f, -2.6f}, 1).delay(0.2).on_complete([&] { ++second_done; });
    run(0.2);
    const Vec3 at_start = item.transform().position();
    run(0.8);
    EXPECT_EQ(first_done, 1);  // it ran to its end, but the second decides the position
    EXPECT_NE(item.transform().position(), Vec3(-1.06f, -1.54f, 0));
    EXPECT_NE(item.transform().position(), at_start);
    run(0.2);
    EXPECT_EQ(second_done, 1);
    EXPECT_EQ(item.transform().position(), Vec3(-1.5f, -2.6f, 0));
}

TEST_F(TweenTest, TwoValueTargetsKeepZAndRelativeTargetsAddToTheStart) {
    GameObject& o = make("o", {1, 1, -2});
    chain(o).move({3, 4}, 0.5);
    run(0.5);
    EXPECT_EQ(o.transform().position(), Vec3(3, 4, -2));
    chain(o).move({1, -1, 0}, 0.5).relative();
    chain(o).rotate({0, 0, 90}, 0.5).relative();
    chain(o).scale({2, 3}, 0.5);
    run(0.5);
    EXPECT_EQ(o.transform().position(), Vec3(4, 3, -2));
    EXPECT_EQ(o.transform().local_euler(), Vec3(0, 0, 90));
    EXPECT_EQ(o.transform().local_scale(), Vec3(2, 3, 1));
}

TEST_F(TweenTest, AJumpHopsOnItsWayAndLandsOnTheTarget) {
    GameObject& one = make("one");
    GameObject& two = make("two");
    int landed = 0;
    chain(one).jump({4, 0, 0}, 2, 1, 1).ease(Ease::Linear).on_complete([&] { ++landed; });
    chain(two).jump({4, 0}, 1.5f, 2, 1).ease(Ease::Linear);
    run(0.25);
    expect_near(one.transform().position(), {1, 1.5f, 0});
    expect_near(two.transform().position(), {1, 1.5f, 0});  // top of the first of two hops
    run(0.25);
    expect_near(one.transform().position(), {2, 2, 0});  // top of its only hop
    expect_near(two.transform().position(), {2, 0, 0});  // between the two hops
    run(0.5);
    EXPECT_EQ(one.transform().position(), Vec3(4, 0, 0));
    EXPECT_EQ(two.transform().position(), Vec3(4, 0, 0));
    EXPECT_EQ(landed, 1);
}

TEST_F(TweenTest, FadesChangeOnlyTheAlphaOfThePictureOrOfAColourField) {
    GameObject& sprite = make("sprite");
    auto& sr = sprite.add_component<SpriteRenderer>();
    sr.color = {0.5f, 0.25f, 1, 0};
    GameObject& image = make("image");
    auto& tint = image.add_component<TweenTinted>();
    int done = 0;
    chain(sprite).fade(1, 2).delay(1).ease(Ease::Linear).on_complete([&] { ++done; });
    chain(image).fade(0, 1).ease(Ease::Linear).on_complete([&] { ++done; });
    run(0.5);
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-4f);
    EXPECT_EQ(sr.color.a, 0);
    run(0.5);
    EXPECT_EQ(tint.color, (Color{0.2f, 0.4f, 0.6f, 0}));
    run(1);
    EXPECT_NEAR(sr.color.a, 0.5f, 1e-4f);
    sr.color.r = 0;  // a tint set meanwhile stays
    run(1);
    EXPECT_EQ(sr.color, (Color{0, 0.25f, 1, 1}));
    EXPECT_EQ(done, 2);

    // Nothing to fade: said so, and the completion still comes after the time.
    log::Capture logs;
    GameObject& bare = make("bare");
    chain(bare).fade(0, 0.5).on_complete([&] { ++done; });
    EXPECT_TRUE(logs.contains("has no picture to fade"));
    run(0.5);
    EXPECT_EQ(done, 3);
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndSilently) {
    log::Capture logs;
    GameObject& o = make("o");
    GameObject& other = make("other");
    auto& probe = other.add_component<TweenProbe>();
    int done = 0;
    keyed::move_to(o, {.x = 3, .time = 1, .on_complete = "arrived", .on_complete_target = other});
    chain(o).scale(2.0f, 1).on_complete([&] { ++done; });
    chain(o).fade(0, 1);  // waits only: o has no picture
    logs.clear();
    run(0.5);
    e.destroy(o);
    EXPECT_EQ(tweens().count(o), 0);  // ended at once, before the object is gone
    run(1);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens().size(), 0u);
    EXPECT_EQ(logs.count(LogLevel::Warn), 0);

    // Making a tween for an object already on its way out is refused with a message.
    GameObject& going = make("going");
    e.destroy(going);
    EXPECT_FALSE(chain(going).move({1, 1}, 1));
    EXPECT_FALSE(keyed::move_to(going, {.x = 1}));
    EXPECT_TRUE(logs.contains("'going' was destroyed; the tween is dropped"));
}

TEST_F(TweenTest, CompletionsMayMakeKillAndDestroyDuringTheUpdate) {
    GameObject& leader = make("leader");
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 50; ++i) {
        crowd.push_back(&make("crowd"));
        chain(*crowd.back()).move({1, 1}, 2).on_complete([] { ADD_FAILURE() << "killed"; });
    }
    GameObject& doomed = make("doomed");
    chain(doomed).move({5, 5}, 2).on_complete([] { ADD_FAILURE() << "destroyed"; });
    std::vector<GameObject*> fresh;
    int fresh_done = 0;
    chain(leader).move({1, 0}, 0.5).on_complete([&] {
        for (GameObject* c : crowd) chain_kill(*c);
        e.destroy(doomed);
        // Enough new tweens to move the list while it is being walked.
        for (int i = 0; i < 500; ++i) {
            fresh.push_back(&e.create_object("fresh"));
            chain(*fresh.back()).move({2, 2}, 0.5).on_complete([&] { ++fresh_done; });
        }
        chain(leader).move({0, 0}, 0.5);
    });
    run(0.5);
    EXPECT_EQ(leader.transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(tweens().size(), 501u);
    run(0.5);
    EXPECT_EQ(fresh_done, 500);
    EXPECT_EQ(leader.transform().position(), Vec3(0, 0, 0));
    for (GameObject* f : fresh) ASSERT_EQ(f->transform().position(), Vec3(2, 2, 0));
    EXPECT_EQ(tweens().size(), 0u);
}

}  // namespace
}  // namespace tween_test
