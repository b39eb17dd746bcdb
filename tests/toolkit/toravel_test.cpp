// The feedback helper: bursts and sounds by object name, the animation shortcuts over the keyed
// tweens, the switches, and what it does when the scene lacks an object.
#include <functional>
#include <map>

#include "platform/render/particle_system.hpp"
#include "platform/tween/keyed.hpp"
#include "platform/ui/button.hpp"
#include "tests/toolkit/toolkit_fixture.hpp"
#include "toolkit/toravel.hpp"

namespace toolkit_test {
namespace {

using toravel_namespace::toravel;
using Names = std::set<std::string>;

// Each test gets a freshly loaded feedback scene. Results are read from the engine by object name,
// so the names here must match those in the scene file.
class Toravel : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        load("feedback.json");
    }
    // The component is dereferenced unchecked, so the name must belong to an object that carries a
    // ParticleSystem.
    bool effect_playing(const char* name) {
        return obj(name).get_component<ParticleSystem>()->is_playing();
    }
    // Looks only at these four names. Callers compare the whole set, so an effect that should be
    // still fails a test just as a missing one does.
    Names effects_playing() {
        Names out;
        for (const char* n : {"Hit_03", "particles_set_1", "particles_set_2", "last_2 (1)"})
            if (effect_playing(n)) out.insert(n);
        return out;
    }
    int tweens(const char* name) { return e.subsystem<TweenSystem>().count(obj(name)); }
};

TEST_F(Toravel, ClickPlaysEachOfTheEighteenClickSoundsAndNoOther) {
    const Names all = {"click-1", "click-2", "click-3", "click-4",  "click-5",  "click-6",
                       "click-7", "click-8", "click-9", "click-10", "click-11", "Click-12",
                       "click_1", "click_2", "click_3", "click_4",  "click_5",  "click_6"};
    std::map<std::string, int> heard;
    // With 18 equally likely sounds the expected count is 900 / 18 = 50 and the standard deviation
    // about 6.9. The limit of 20 lies more than four deviations below, so a uniform draw
    // practically never trips it.
    for (int draw = 0; draw < 900; ++draw) {
        toravel::click();
        Names now = playing();
        ASSERT_EQ(now.size(), 1u) << "draw " << draw;
        ++heard[*now.begin()];
        // Without this the sound would still be playing at the next draw, and the check for
        // exactly one sound would see two.
        silence();
    }
    Names reached;
    for (auto& [name, n] : heard) {
        reached.insert(name);
        // Uniform over 18: about 50 each out of 900.
        EXPECT_GT(n, 20) << name;
    }
    // A sound that was never drawn has no entry in the map, so the count check above cannot notice
    // it. This comparison does, and it also catches a name outside the list.
    EXPECT_EQ(reached, all);
}

TEST_F(Toravel, FeedbackOperationsStartTheirEffectsAndSounds) {
    struct Row {
        const char* op;
        std::function<void()> call;
        Names effects, sounds;
    };
    // An empty set is a demand too: hit must make no sound, and the spoken praises must start no
    // effect. particles_2 and particles_3 share a sound and differ only in the burst.
    const Row rows[] = {
        {"particles_1", toravel::particles_1, {"particles_set_1", "last_2 (1)"}, {"particle_1"}},
        {"particles_2", toravel::particles_2, {"particles_set_2", "last_2 (1)"}, {"particles_3"}},
        {"particles_3", toravel::particles_3, {"last_2 (1)"}, {"particles_3"}},
        {"hit", [] { toravel::hit("cake"); }, {"Hit_03"}, {}},
        {"amazing", toravel::amazing, {}, {"Amazing"}},
        {"amazing_u", toravel::amazing_u, {}, {"Amazing you did it"}},
        {"fantastic", toravel::fantastic, {}, {"Fantastic"}},
        {"good_job", toravel::good_job, {}, {"Great job"}},
        {"nice", toravel::nice, {}, {"Nice work"}},
        {"very_good", toravel::very_good, {}, {"Very good"}},
        {"outstanding", toravel::outstanding, {}, {"Outstanding"}},
        {"splendid", toravel::splendid, {}, {"Splendid"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        r.call();
        EXPECT_EQ(effects_playing(), r.effects);
        EXPECT_EQ(playing(), r.sounds);
        frames(1);
        silence();
        // "last_2 (1)" belongs to the first three rows. Left running, it could make the second row
        // pass on the first row's effect, or show up as an extra one in the hit row.
        for (ParticleSystem* p : e.find_objects_of_type<ParticleSystem>()) p->stop();
    }
}

TEST_F(Toravel, HitShowsWhereTheObjectWasAtTheCallAndDoesNotFollowIt) {
    GameObject& cake = obj("cake");
    // The linear second takes the cake from (1, 2, 3) towards (-4, -4, 3), about 7.8 units. After
    // 30 frames it is near (-1.5, -1, 3), and 20 more carry it about 2.6 units on, well past the
    // 0.5 asked for below.
    keyed::move_to(cake, {.to = {-4, -4, 3}, .time = 1, .ease = Ease::Linear});
    frames(30);
    Vec3 at_call = cake.transform().position();
    toravel::hit(cake);
    expect_near(obj("Hit_03").transform().position(), at_call, "at the call");
    EXPECT_TRUE(effect_playing("Hit_03"));
    frames(20);
    EXPECT_GT((cake.transform().position() - at_call).length(), 0.5f);
    expect_near(obj("Hit_03").transform().position(), at_call, "after the object moved on");

    // The effect is shared: a second hit shows at the second place, started afresh.
    frames(5);
    // 55 of the 60 frames have run, so the cake is still under way and this place differs clearly
    // from the first one.
    Vec3 second = cake.transform().position();
    toravel::hit("cake");
    expect_near(obj("Hit_03").transform().position(), second, "second hit");
    EXPECT_TRUE(effect_playing("Hit_03"));
}

TEST_F(Toravel, PopUpPulsesUntilPopStopLeavesScaleOneAndNothingRunning) {
    GameObject& cake = obj("cake");  // scale (2, 3, 4)
    toravel::pop_up(cake);
    frames(30);  // 0.5 s: at (0.8, 0.8)
    // The z scale stays at 4 because the pulse works on x and y only.
    expect_near(cake.transform().local_scale(), {0.8f, 0.8f, 4}, "pulse at its small end");
    frames(15);  // on its way back
    EXPECT_GT(cake.transform().local_scale().x, 0.8f);
    frames(60);
    // One tween after 105 frames means that the pulse repeats within a single tween and does not
    // pile up new ones.
    EXPECT_EQ(tweens("cake"), 1) << "the pulse goes on";

    // The stop settles x and y at 1, not at the 2 and 3 the cake had before the pulse. A caller
    // who needs the earlier scale has to restore it.
    toravel::pop_Stop("cake");
    frames(12);
    expect_near(cake.transform().local_scale(), {1, 1, 4}, "after pop_Stop");
    EXPECT_EQ(tweens("cake"), 0);
    frames(60);
    expect_near(cake.transform().local_scale(), {1, 1, 4}, "and it stays");
}

TEST_F(Toravel, ShortcutsLandWhereTheySayAndLeaveTheOtherAxes) {
    // The cake starts at (1, 2, 3), turned 0, scale (2, 3, 4); the plate stands at (-3, 1, 0).
    const Vec3 start_position{1, 2, 3}, start_euler{0, 0, 0}, start_scale{2, 3, 4};
    struct Row {
        const char* op;
        std::function<void()> call;
        Vec3 position, euler, scale;
        // False skips only the half-way position check. Rotation and scale are still checked at
        // half way, and the end position as for the other rows.
        bool linear_in_space = true;  // a path curves through its points
    };
    // An empty euler stands for (0, 0, 0). The rows show which axes are kept: move leaves z at 3,
    // while move_to takes over the z of the plate as well.
    const Row rows[] = {
        {"move", [] { toravel::move("cake", 4, 5, 0.5f); }, {4, 5, 3}, {}, {2, 3, 4}},
        {"move_x", [] { toravel::move_x("cake", 4, 0.5f); }, {4, 2, 3}, {}, {2, 3, 4}},
        {"move_y", [] { toravel::move_y("cake", 4, 0.5f); }, {1, 4, 3}, {}, {2, 3, 4}},
        {"move_to", [] { toravel::move_to("cake", "plate", 0.5f); }, {-3, 1, 0}, {}, {2, 3, 4}},
        {"move_path",
         [] { toravel::move_path("cake", "arc", 0.5f); },
         {3, -1, 0},
         {},
         {2, 3, 4},
         false},
        {"rotate", [] { toravel::rotate("cake", 90, 0.5f); }, {1, 2, 3}, {0, 0, 90}, {2, 3, 4}},
        {"scale", [] { toravel::scale("cake", 5, 6, 0.5f); }, {1, 2, 3}, {}, {5, 6, 4}},
        {"scale_y", [] { toravel::scale_y("cake", 6, 0.5f); }, {1, 2, 3}, {}, {2, 6, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        Transform& cake = obj("cake").transform();
        // The rows share one cake, so each must start from the same pose, or the half-way values
        // would be measured from where the row before ended.
        cake.set_position(start_position);
        cake.set_local_euler(start_euler);
        cake.set_local_scale(start_scale);
        r.call();
        // For move_x this gives x = (1 + 4) / 2 = 2.5, for rotate 45 degrees, and for scale (3.5,
        // 4.5, 4).
        frames(15);  // a quarter of a second: half way, on the linear ease
        if (r.linear_in_space)
            expect_near(cake.position(), lerp(start_position, r.position, 0.5f), "half way");
        expect_near(cake.local_euler(), lerp(start_euler, r.euler, 0.5f), "half way");
        expect_near(cake.local_scale(), lerp(start_scale, r.scale, 0.5f), "half way");
        // 35 frames in all outlast the 30 that half a second takes, so the values below are final
        // and the tween must be gone.
        frames(20);
        expect_near(cake.position(), r.position, "position");
        expect_near(cake.local_euler(), r.euler, "rotation");
        expect_near(cake.local_scale(), r.scale, "scale");
        EXPECT_EQ(tweens("cake"), 0);
    }
}

TEST_F(Toravel, MoveToTakesTheDestinationWhereItIsAtTheCall) {
    toravel::move_to(obj("cake"), obj("plate"), 0.5f);
    // Moved before any frame has run: a tween that looked up its target later would end at (4, 4,
    // 0) instead.
    obj("plate").transform().set_position({4, 4, 0});
    frames(40);
    expect_near(obj("cake").transform().position(), {-3, 1, 0}, "where the plate was");
}

TEST_F(Toravel, SpinsAndShakesGoOnForever) {
    struct Row {
        const char* op;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"rotate_by", [] { toravel::rotate_by("cake", 1); }},
        {"shake", [] { toravel::shake("cake", 20, 10, 0.2f); }},
        {"shake_x", [] { toravel::shake_x("cake", 20, 0.2f); }},
        {"shake_y", [] { toravel::shake_y("cake", 20, 0.2f); }},
        {"shake_z", [] { toravel::shake_z("cake", 20, 0.2f); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        GameObject& cake = obj("cake");
        // The tween of the row before never ends by itself. It is stopped here so that the single
        // tween counted below can only come from this row's call.
        keyed::stop(cake);
        cake.transform().set_local_euler({0, 0, 0});
        r.call();
        // Ten seconds, fifty times the 0.2 s given to the shakes, so a motion that ran just once
        // would have ended long before the count.
        frames(600);
        EXPECT_EQ(tweens("cake"), 1);
    }
    // A full turn takes 360 / 700 s; it starts over from 0 each time it gets round.
    GameObject& cake = obj("cake");
    keyed::stop(cake);
    cake.transform().set_local_euler({0, 0, 0});
    toravel::rotate_by(cake, 1);
    frames(15);  // 0.25 s
    // 0.25 s at 700 degrees a second is 175 degrees, still inside the first turn, so the angle has
    // not started over.
    EXPECT_NEAR(cake.transform().local_euler().z, 175.0f, 1.0f);
    frames(1);
    toravel::shake_z(cake, 30, 0.5f);  // a turn replaces the running turn
    frames(15);
    // If the shake were added beside the spin, both would write the same angle and the count would
    // be 2.
    EXPECT_EQ(tweens("cake"), 1);
}

// Calls by name and by object are mixed on purpose of coverage: each switch goes off through one
// form and on through the other.
TEST_F(Toravel, SwitchesChangeThePartsOnly) {
    GameObject& cake = obj("cake");
    toravel::col_off(cake);
    toravel::sprite_off("cake");
    toravel::but_off(cake);
    toravel::layer("cake", 12);
    EXPECT_FALSE(collider("cake").enabled());
    EXPECT_FALSE(sprite("cake").enabled());
    EXPECT_FALSE(cake.get_component<Button>()->enabled());
    EXPECT_EQ(sprite("cake").order, 12);
    // The switches act on the enabled flag of one component. Turning off the object itself would
    // hide it from lookups by name, which the calls below rely on.
    EXPECT_TRUE(cake.active_self());
    toravel::col_on("cake");
    toravel::sprite_on(cake);
    toravel::but_on("cake");
    EXPECT_TRUE(collider("cake").enabled());
    EXPECT_TRUE(sprite("cake").enabled());
    EXPECT_TRUE(cake.get_component<Button>()->enabled());
}

TEST_F(Toravel, CallOutFunRisesWaitsAndLeaves) {
    // An empty component is enough here: the routine needs one to be started on.
    struct Caller : Component {};
    GameObject& cake = obj("cake");
    cake.add_component<Caller>().start_routine(toravel::call_out_fun(cake));
    frames(61);
    EXPECT_NEAR(cake.transform().position().y, 1, 1e-4);
    frames(56);  // 1.95 s: still waiting
    EXPECT_NEAR(cake.transform().position().y, 1, 1e-4);
    // 183 frames are 3.05 s. A move that starts at 2 s and takes one second is over by then. Had
    // the two seconds been counted from the end of the first move, it would start only at 3 s, and
    // y would still be close to 1.
    frames(66);  // 3.05 s: the second move began 2 s after the start, not after the first ended
    EXPECT_NEAR(cake.transform().position().y, 4, 1e-4);
    EXPECT_NEAR(cake.transform().position().x, 1, 1e-4);
}

TEST_F(Toravel, AMissingObjectOrPartIsLoggedOnceAndNothingHappens) {
    log::Capture capture;
    obj("Hit_03").set_active(false);  // gone from the scene, as far as names go
    for (int i = 0; i < 3; ++i) {
        toravel::hit("cake");
        toravel::move("nothing here", 1, 1, 1);
        toravel::layer("plate", 3);  // the plate has no picture
        toravel::col_on("plate");
    }
    // Twelve calls fail, four in each of three rounds, but a repeated problem is logged only the
    // first time, which leaves four warnings.
    EXPECT_EQ(capture.count(LogLevel::Warn), 4);
    EXPECT_TRUE(capture.contains("Hit_03"));
    EXPECT_TRUE(capture.contains("nothing here"));
    EXPECT_TRUE(capture.contains("SpriteRenderer"));
    EXPECT_TRUE(capture.contains("BoxCollider"));
    EXPECT_EQ(e.subsystem<TweenSystem>().size(), 0u);

    // An object given that has been destroyed meanwhile: an empty reference.
    Ref<GameObject> gone(obj("plate"));
    // The reference is taken before this, because the plate can no longer be found by name once it
    // is destroyed.
    e.destroy(obj("plate"));
    frames(1);
    toravel::move(gone, 1, 1, 1);
    toravel::hit(gone);
    EXPECT_EQ(e.subsystem<TweenSystem>().size(), 0u);
}

}  // namespace
}  // namespace toolkit_test

namespace toolkit_test {
namespace {

// The shared prefab that scenes include for the helper carries every object it looks up, with
// the part it uses.
TEST(ToravelPrefab, HasEveryObjectTheHelperUses) {
    Engine e;
    SceneLoader loader(std::filesystem::path(CAKE_SOURCE_DIR) / "assets", SceneIndex{});
    ASSERT_TRUE(loader.load_file(e, e.active_scene(), "prefabs/toravel.json"));
    // Loading problems are added as non-fatal failures, so the object checks below still run and
    // one run reports both.
    for (const std::string& p : loader.problems()) ADD_FAILURE() << p;
    std::vector<std::string> sounds = {
        "particle_1", "particles_3", "Amazing",   "Amazing you did it", "Fantastic",
        "Great job",  "Nice work",   "Very good", "Outstanding",        "Splendid"};
    // The names come from the helper's own function, so this check follows the helper if its click
    // names change.
    for (int n = 1; n <= 18; ++n) sounds.push_back(toravel::click_sound(n));
    for (const std::string& name : sounds) {
        GameObject* o = e.find(name);
        // Fatal, because the next line dereferences the object.
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->get_component<AudioSource>(), nullptr) << name;
    }
    for (const char* name : {"Hit_03", "particles_set_1", "particles_set_2", "last_2 (1)"}) {
        GameObject* o = e.find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->get_component<ParticleSystem>(), nullptr) << name;
    }
}

}  // namespace
}  // namespace toolkit_test
