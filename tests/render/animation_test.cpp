// Frame animations, particle effects and line strips as the game drives them, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"

using namespace engine;

namespace {

// Steps an engine in sixtieths of a second and reads back what the animation and particle
// components hold, so step counts stand for times: 30 steps are 0.5 s. The helpers hand and burst
// fill a component's fields while its object is inactive and then activate it, since waking may
// already use those fields. Line strips and the reading of fields from JSON are checked directly,
// without stepping. Tests that use an engine make their own, so no state passes between them.
constexpr double kFrame = 1.0 / 60;

// As the scene loader makes it: fields first, then the object wakes.
FrameAnimation& hand(Engine& e, bool loop, float rate = 10) {
    GameObject& o = e.create_object("hand");
    o.set_active(false);
    o.add_component<SpriteRenderer>();
    FrameAnimation& a = o.add_component<FrameAnimation>();
    // Three frames at the default rate of 10 make a loop of 0.3 s, or 18 steps.
    a.frames = {Picture::named("hand/1"), Picture::named("hand/2"), Picture::named("hand/3")};
    a.rate = rate;
    a.loop = loop;
    o.set_active(true);
    return a;
}

TEST(FrameAnimation, ShowsTheFrameOfTheElapsedTime) {
    struct Row {
        int steps;
        bool loop;
        const char* shown;
    };
    // 10 frames a second at 60 steps a second: a new picture every 6 steps.
    for (Row row : {Row{0, true, "hand/1"}, Row{5, true, "hand/1"}, Row{6, true, "hand/2"},
                    Row{13, true, "hand/3"}, Row{18, true, "hand/1"}, Row{25, true, "hand/2"},
                    Row{18, false, "hand/3"}, Row{600, false, "hand/3"}}) {
        SCOPED_TRACE(testing::Message() << row.steps << " steps, loop " << row.loop);
        Engine e;
        FrameAnimation& a = hand(e, row.loop);
        // The frame is the whole part of steps * 10 / 60, wrapped by 3 when looping and held at
        // the last one otherwise. 25 steps give 4, which wraps to 1, "hand/2"; 18 steps give 3,
        // which wraps to "hand/1" or stays on "hand/3". Steps 6 and 18 fall exactly on a change,
        // so rounding in the summed time must not delay it.
        for (int i = 0; i < row.steps; ++i) e.step(kFrame);
        // The component's own answer and the picture on the sprite are checked separately, because
        // the animation has to copy its frame over.
        EXPECT_EQ(a.current_picture(), row.shown);
        EXPECT_EQ(a.game_object().get_component<SpriteRenderer>()->picture.name(), row.shown);
    }
}

TEST(FrameAnimation, StopHoldsPlayRestartsAndDisabledWaits) {
    Engine e;
    FrameAnimation& a = hand(e, true);
    for (int i = 0; i < 7; ++i) e.step(kFrame);
    EXPECT_EQ(a.current_picture(), "hand/2");
    a.stop();
    // Had it kept running, 37 steps in all would give frame 6, which wraps to "hand/1", so the
    // check below can tell a held frame from a moving one.
    for (int i = 0; i < 30; ++i) e.step(kFrame);
    EXPECT_EQ(a.current_picture(), "hand/2");
    EXPECT_FALSE(a.is_playing());
    a.play();
    EXPECT_EQ(a.current_picture(), "hand/1") << "play starts over at once";
    a.set_enabled(false);
    // Thirty running steps from the restart would reach frame 5, which wraps to "hand/3"; staying
    // on "hand/1" shows that no time passes while disabled.
    for (int i = 0; i < 30; ++i) e.step(kFrame);
    EXPECT_EQ(a.current_picture(), "hand/1");
    // Calls by name, as buttons and timed calls make them.
    a.set_enabled(true);
    EXPECT_EQ(a.game_object().send_message("stop"), 1);
    EXPECT_FALSE(a.is_playing());
}

TEST(FrameAnimation, FramesGivenAfterAddingShowAtTheNextStep) {
    Engine e;
    GameObject& o = e.create_object("pot");
    SpriteRenderer& s = o.add_component<SpriteRenderer>();
    FrameAnimation& a = o.add_component<FrameAnimation>();
    // The object is already active here, so the component was added with an empty list and has to
    // notice the frames during a later step.
    a.frames = {Picture::named("pot/1"), Picture::named("pot/2")};
    e.step(kFrame);
    EXPECT_EQ(s.picture.name(), "pot/1");
}

TEST(FrameAnimation, NoSpriteIsReportedOnceAndNothingBreaks) {
    Engine e;
    log::Capture cap;
    GameObject& o = e.create_object("bare");
    FrameAnimation& a = o.add_component<FrameAnimation>();
    a.frames = {Picture::named("x/1"), Picture::named("x/2")};
    // The missing sprite is met on each of the 30 steps, yet only one warning may come out, or the
    // log would fill up.
    for (int i = 0; i < 30; ++i) e.step(kFrame);
    EXPECT_EQ(cap.count(LogLevel::Warn), 1);
    EXPECT_EQ(a.current_picture(), "x/2") << "its own frame (5 % 2 at 0.5 s, 10 fps, looping)";
    // An empty list leaves nothing to wrap the index by, so the step must cope with zero frames
    // and the name becomes empty.
    a.frames.clear();
    e.step(kFrame);
    EXPECT_EQ(a.current_picture(), "");
}

// Made inactive so that its fields are set before it wakes, as from scene data.
ParticleSystem& burst(Engine& e, int count, bool looping = false) {
    GameObject& o = e.create_object("Hit_03");
    o.set_active(false);
    ParticleSystem& p = o.add_component<ParticleSystem>();
    // Playing starts only when a test calls play(), which leaves it time to change more fields
    // after this helper returns.
    p.play_on_awake = false;
    p.looping = looping;
    p.duration = 1;
    p.rate_over_time = 0;
    // Each burst is a time within the cycle and a count. With the rate at zero nothing else emits,
    // so particle counts come from the bursts alone.
    p.bursts = {{0, count}};
    p.start_lifetime = 0.5f;
    p.start_speed = 2;
    p.shape = ParticleSystem::Circle;
    o.set_active(true);
    return p;
}

TEST(ParticleSystem, BurstLivesItsLifetimeAndEndsPlaying) {
    Engine e;
    ParticleSystem& p = burst(e, 25);
    EXPECT_FALSE(p.is_playing()) << "play_on_awake off";
    p.play();
    EXPECT_TRUE(p.is_playing());
    // Particles are born in a step, not inside play(), so one step has to pass before they can be
    // counted.
    e.step(kFrame);
    EXPECT_EQ(p.particle_count(), 25);
    for (int i = 0; i < 25; ++i) e.step(kFrame);  // 0.43 s
    EXPECT_EQ(p.particle_count(), 25);
    for (int i = 0; i < 10; ++i) e.step(kFrame);  // 0.6 s: past their lives
    EXPECT_EQ(p.particle_count(), 0);
    // This makes 66 steps, 1.1 s. The system does not loop, so it ends by itself once its cycle is
    // over and no particle is left.
    for (int i = 0; i < 30; ++i) e.step(kFrame);  // past the 1 s cycle
    EXPECT_FALSE(p.is_playing());
    p.play();
    e.step(kFrame);
    EXPECT_EQ(p.particle_count(), 25) << "played again after its cycle";
}

TEST(ParticleSystem, RateAndLoopingEmitTheRightCount) {
    Engine e;
    ParticleSystem& p = burst(e, 0, true);
    p.bursts.clear();
    p.rate_over_time = 30;
    // No particle dies within the test, so the live count equals the number emitted: 30 a second
    // for 2 s is 60, give or take one at the ends.
    p.start_lifetime = 100;
    p.play();
    for (int i = 0; i < 120; ++i) e.step(kFrame);  // two cycles of 1 s
    EXPECT_NEAR(p.particle_count(), 60, 1);
    // Two more seconds would bring the total to 120, so the limit is what stops it at 70.
    p.max_particles = 70;
    for (int i = 0; i < 120; ++i) e.step(kFrame);
    EXPECT_EQ(p.particle_count(), 70) << "max_particles caps the live count";
}

TEST(ParticleSystem, StopLetsLiveParticlesFinishAndClearRemovesThem) {
    Engine e;
    ParticleSystem& p = burst(e, 0, true);
    p.bursts = {{0, 5}, {0.5f, 5}};
    p.start_lifetime = 0.8f;
    p.play();
    // 40 steps are 0.67 s: past the second burst at 0.5 s and before the first one dies at 0.8 s.
    for (int i = 0; i < 40; ++i) e.step(kFrame);  // both bursts
    EXPECT_EQ(p.particle_count(), 10);
    p.stop();
    // Both turn false at once although ten particles are still alive, so neither can be used to
    // ask whether any remain.
    EXPECT_FALSE(p.is_playing());
    EXPECT_FALSE(p.is_emitting());
    // Now at 1.17 s, the first burst is gone and the second lives until 1.3 s. A new cycle at 1 s
    // would have added five more and made ten.
    for (int i = 0; i < 30; ++i) e.step(kFrame);  // past the first burst's life, no new cycle
    EXPECT_EQ(p.particle_count(), 5);
    p.clear();
    EXPECT_EQ(p.particle_count(), 0);
    // Playing while still emitting does not restart the bursts.
    p.play();
    e.step(kFrame);
    // A restart here would fire the burst at time 0 again and leave ten particles instead of five.
    p.play();
    e.step(kFrame);
    EXPECT_EQ(p.particle_count(), 5);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        Engine e(seed);
        ParticleSystem& p = burst(e, 10);
        p.start_speed = FloatRange(1, 3);
        p.gravity = 1;
        p.play();
        for (int i = 0; i < 10; ++i) e.step(kFrame);
        std::vector<float> xs;
        // Both coordinates are folded into one number, y weighted by ten, so that a change in
        // either shows. The floats are compared exactly, so equal seeds must lead to the same
        // random draws in the same order.
        for (auto& q : p.particles()) xs.push_back(q.position.x + 10 * q.position.y);
        return xs;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(ParticleSystem, GravityPullsDownAndWorldSpaceStaysBehind) {
    Engine e;
    ParticleSystem& p = burst(e, 1);
    // With no speed and no radius the particle starts at the emitter's origin, and gravity alone
    // moves it.
    p.start_speed = 0;
    p.radius = 0;
    p.gravity = 1;
    p.world_space = true;
    p.play();
    // The speed changes before the position in each step, so the fall is 1 + 2 + ... + 29 = 435
    // times 9.81 / 3600. The other order would sum to 406, a fall of 1.106, outside the tolerance.
    for (int i = 0; i < 30; ++i) e.step(kFrame);  // 0.5 s
    ASSERT_EQ(p.particle_count(), 1);
    // Born in the first step, then 29 steps of v += g dt, y += v dt: 435 g dt² = 1.185 down.
    EXPECT_NEAR(p.particles()[0].position.y, -1.185f, 0.01f);
    p.transform().set_local_position({5, 0, 0});
    e.step(kFrame);
    EXPECT_NEAR(p.particles()[0].position.x, 0, 0.5f) << "a world-space particle stays behind";
}

TEST(ParticleSystem, ColourOverLifeAndBurstsFromSceneData) {
    ParticleSystem p;
    p.color_over_life = {{1, 0, 0, 1}, {0, 0, 1, 0}};
    EXPECT_EQ(p.life_color(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.life_color(0.5f), (Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(p.life_color(1), (Color{0, 0, 1, 0}));

    // A minimal context that collects the messages. None of the fields read here refers to an
    // object, so resolving one can give null.
    struct Ctx : FieldContext {
        std::vector<std::string> errors;
        GameObject* resolve_object(std::string_view) override { return nullptr; }
        void error(std::string m) override { errors.push_back(std::move(m)); }
    } ctx;
    const TypeInfo* t = Registry::find("ParticleSystem");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->field("bursts")->read(
        p, nlohmann::json::parse(R"([{"time": 0.2, "count": 7}, [1, 3]])"), ctx));
    ASSERT_EQ(p.bursts.size(), 2u);
    EXPECT_EQ(p.bursts[0], (ParticleBurst{0.2f, 7}));
    EXPECT_EQ(p.bursts[1], (ParticleBurst{1, 3}));
    // The ends are given in reverse and must come out as the range from 1 to 3.
    EXPECT_TRUE(t->field("start_speed")->read(p, nlohmann::json::parse("[3, 1]"), ctx));
    EXPECT_EQ(p.start_speed, FloatRange(1, 3));
    // No message so far means that the three counted at the end come from the three bad values
    // below: a missing count, a negative count and a word for a number.
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_FALSE(t->field("bursts")->read(p, nlohmann::json::parse(R"([{"time": 1}])"), ctx));
    EXPECT_FALSE(t->field("bursts")->read(p, nlohmann::json::parse(R"([[0, -4]])"), ctx));
    EXPECT_FALSE(t->field("start_size")->read(p, nlohmann::json::parse(R"("big")"), ctx));
    EXPECT_EQ(ctx.errors.size(), 3u);
}

TEST(LineRenderer, StripHasMitredJointsAndInterpolatedWidths) {
    Engine e;
    LineRenderer& l = e.create_object("l").add_component<LineRenderer>();
    // A right-angle turn at (1, 0), width 0.2 throughout.
    l.set_points({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    l.start_width = l.end_width = 0.2f;
    // The strip holds two vertices for each point kept, the left side of the direction of travel
    // first. Three distinct points make six; the repeated one would form a segment of no length,
    // which has no direction to offset from.
    const auto& s = l.strip();
    ASSERT_EQ(s.size(), 6u) << "the repeated point is dropped";
    // The corner's pair lies on the diagonal, sqrt(2) * 0.1 from the corner (a mitre).
    EXPECT_NEAR(s[2].x, 0.9f, 1e-5f);
    EXPECT_NEAR(s[2].y, 0.1f, 1e-5f);
    EXPECT_NEAR(s[3].x, 1.1f, 1e-5f);
    EXPECT_NEAR(s[3].y, -0.1f, 1e-5f);

    l.set_points({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    l.start_width = 0;
    l.end_width = 2;
    const auto& t = l.strip();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_NEAR(t[2].y - t[3].y, 1.0f, 1e-5f) << "halfway along, half way between the widths";
    EXPECT_NEAR(t[4].y - t[5].y, 2.0f, 1e-5f);
    Vec2 lo, hi;
    // The bounds take in the width: the points lie on y = 0, and half the end width of 2 puts the
    // upper edge at 1.
    ASSERT_TRUE(l.bounds(lo, hi));
    EXPECT_NEAR(hi.x, 8, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);

    l.set_points({{1, 1, 0}});
    EXPECT_TRUE(l.strip().empty()) << "one point draws nothing";
    EXPECT_FALSE(l.bounds(lo, hi));
    log::Capture cap;
    // The line has a single point, so index 5 is out of range and must give a warning.
    l.set_point(5, {});
    EXPECT_EQ(cap.count(LogLevel::Warn), 1);
}

}  // namespace
