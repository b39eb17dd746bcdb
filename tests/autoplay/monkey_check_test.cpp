// The monkey's check fails for the right reasons: on a tiny scene whose one step can be broken
// by a touch (and mended by another), the states a run reaches while it is broken fail — stuck,
// into a wrong scene, or with a warning, as the step is broken — and the others finish; each
// fault names the scene, the seed and the time, and a monkey of that length with that seed
// reaches the very state again. On a real scene, every checkpoint of a run is what a monkey of
// the checkpoint's length makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/Monkey.hpp"
#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "tests/support/scene_fixture.hpp"

namespace monkey_check_test {

// ---- the trap scene (tests/autoplay/fixtures/scenes/trap.json) ----

// The scene's one step: a tap on the door finishes the scene into "trap done". Broken, it fails
// the way the test chose.
struct TrapDoor : engine::Component {
    enum class Fault { DeadEnd, WrongScene, Warning };
    static inline Fault fault = Fault::DeadEnd;
    bool broken = false;

    void set_broken(bool b) {
        broken = b;
        // A dead end: the door takes no touch.
        if (auto* box = game_object().get_component<engine::BoxCollider>())
            box->set_enabled(!(b && fault == Fault::DeadEnd));
    }
    void on_touch_begin() override {
        if (broken && fault == Fault::WrongScene) {
            engine::Engine::current().load_scene("trap wrong");
            return;
        }
        if (broken) engine::log::warn("trap: the door opened while it was broken");
        engine::Engine::current().load_scene("trap done");
    }
    static void describe(engine::Schema<TrapDoor>& s) { s.field("broken", &TrapDoor::broken); }
};

// A touch breaks the door, or mends it.
struct TrapSwitch : engine::Component {
    engine::Ref<engine::GameObject> door;
    bool breaks = true;
    void on_touch_begin() override {
        if (engine::GameObject* d = door.get()) d->get_component<TrapDoor>()->set_broken(breaks);
    }
    static void describe(engine::Schema<TrapSwitch>& s) {
        s.field("door", &TrapSwitch::door).field("breaks", &TrapSwitch::breaks);
    }
};

// The scene's back button: a way out that is not its end.
struct TrapBack : engine::Component {
    void on_touch_begin() override { engine::Engine::current().load_scene("trap menu"); }
    static void describe(engine::Schema<TrapBack>&) {}
};

ENGINE_REGISTER(TrapDoor);
ENGINE_REGISTER(TrapSwitch);
ENGINE_REGISTER(TrapBack);

// Its scripted player taps the door until the scene is left; it knows nothing of the mend.
autoplay::Routine play_trap(autoplay::Player& p) {
    while (p.scene() == "trap") {
        co_await p.tap("door");
        co_await p.pause(0.2);
    }
}
AUTOPLAY_SCENE("trap", play_trap);

namespace {

const std::vector<autoplay::SceneExit> kTrapExits = {{{"trap done", -1}, true},
                                                     {{"trap menu", -1}, false}};

// A fresh engine in the trap scene, started the same way each time.
struct TrapRun {
    engine::log::Capture quiet;
    engine::Engine e{7};
    engine::Automation a{e};
    TrapRun() {
        e.screen() = engine::Screen{1280, 720};
        e.set_scene_provider(std::make_unique<engine::SceneLoader>(
            std::filesystem::path(CAKE_SOURCE_DIR) / "tests/autoplay/fixtures"));
        EXPECT_TRUE(a.load("trap"));
        a.step();
    }
    autoplay::MonkeyReport check(std::uint64_t seed, double monkey_s, double every_s,
                                 std::vector<autoplay::ExpectedWarning> expected = {}) {
        autoplay::MonkeyCheckOptions o;
        o.monkey_s = monkey_s;
        o.every_s = every_s;
        o.finish_s = 5;
        o.seed = seed;
        o.exits = kTrapExits;
        o.expected_warnings = std::move(expected);
        return autoplay::check_monkey(a, o);
    }
    // Whether the door is broken after a monkey of `monkey_s` with that seed, as the check's
    // player meets the scene (a monkey that has just left it leaves a fresh one).
    bool broken_after(std::uint64_t seed, double monkey_s) {
        e.random().seed(seed);
        autoplay::Monkey& m = autoplay::Monkey::install(e, monkey_s, "trap");
        const engine::Ref<autoplay::Monkey> alive(m);
        while (alive && !alive->finished()) a.step();
        engine::GameObject* door = e.find("door");
        return a.scene() == "trap" && door && door->get_component<TrapDoor>()->broken;
    }
};

constexpr std::uint64_t kSeed = 3;
// Each checkpoint is reached again from a fresh start: half the time in the sanitizer build.
constexpr double kMonkey_s = scene_test::kSanitized ? 30 : 60, kEvery_s = 2;

TEST(MonkeyCheck, FailsFromTheStatesWhereAStepIsBrokenAndNamesEach) {
    struct Row {
        TrapDoor::Fault fault;
        autoplay::Outcome broken_state;  // what the check makes of a state with the door broken
        const char* said;                // in its line of the faults
    };
    const Row rows[] = {
        {TrapDoor::Fault::DeadEnd, autoplay::Outcome::Stuck, "the player could not finish it"},
        {TrapDoor::Fault::WrongScene, autoplay::Outcome::WrongScene, "went to trap wrong"},
        {TrapDoor::Fault::Warning, autoplay::Outcome::Finished,
         "warning: trap: the door opened while it was broken"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.fault));
        TrapDoor::fault = row.fault;
        autoplay::MonkeyReport r;
        {
            TrapRun run;
            r = run.check(kSeed, kMonkey_s, kEvery_s);
        }
        EXPECT_FALSE(r.passed()) << r.summary();
        ASSERT_EQ(r.checkpoints.size(), std::size_t(kMonkey_s / kEvery_s));
        int failed = 0, fine = 0;
        for (const autoplay::MonkeyCheckpoint& cp : r.checkpoints) {
            SCOPED_TRACE(cp.at_s);
            // The state itself, reached again by a monkey of that length on a fresh run.
            const bool broken = TrapRun().broken_after(kSeed, cp.at_s);
            EXPECT_EQ(!cp.passed(), broken) << r.summary();
            if (broken) {
                ++failed;
                EXPECT_EQ(cp.outcome, row.broken_state);
                const std::string line = "'trap', seed " + std::to_string(kSeed) +
                                         ", from the state after " + std::to_string(int(cp.at_s)) +
                                         " s of hammering";
                EXPECT_NE(r.faults().find(line), std::string::npos) << line << "\n" << r.faults();
            } else {
                ++fine;
                EXPECT_TRUE(cp.outcome == autoplay::Outcome::Finished ||
                            cp.outcome == autoplay::Outcome::LeftByExit);
            }
        }
        // The run met both kinds of state: a check of its end alone could not tell.
        EXPECT_GT(failed, 0);
        EXPECT_GT(fine, 0);
        EXPECT_NE(r.faults().find(row.said), std::string::npos) << r.faults();
        // The hammering's own leaves: the door finished it, the back button is a way out, a
        // broken door into the wrong scene is a fault of its own.
        int finished = 0, ways_out = 0, wrong = 0;
        for (const autoplay::MonkeyLeave& l : r.leaves) {
            finished += l.outcome == autoplay::Outcome::Finished;
            ways_out += l.outcome == autoplay::Outcome::LeftByExit;
            wrong += l.outcome == autoplay::Outcome::WrongScene;
            EXPECT_EQ(l.outcome == autoplay::Outcome::WrongScene, l.to.scene == "trap wrong");
        }
        EXPECT_GT(finished, 0);
        EXPECT_GT(ways_out, 0);
        if (wrong) {
            EXPECT_NE(r.faults().find("a touch took it to trap wrong"), std::string::npos);
        }
    }
}

TEST(MonkeyCheck, AWarningListedAsExpectedIsNoFault) {
    TrapDoor::fault = TrapDoor::Fault::Warning;
    TrapRun run;
    const autoplay::MonkeyReport r = run.check(
        kSeed, kMonkey_s, kEvery_s, {{"the door opened while it was broken", "this test's own"}});
    EXPECT_TRUE(r.passed()) << r.summary();
    EXPECT_EQ(r.count(autoplay::Outcome::Finished) + r.count(autoplay::Outcome::LeftByExit),
              int(r.checkpoints.size()));
}

// The game's state at the start of a cake, as a fresh process has it.
void fresh_game_state() {
    GameManager& gm = GameManager::Instance();
    gm.selectedBowelFlavour = 0;
    gm.selectedBowelmould = 0;
    gm.shop = 0;
    gm.fiilingimage = true;
    autoplay::choose_cake("doll");
    LoadingScene::SceneNumber = 0;
}

// The doll decoration (tweens, timed calls, flying copies, a pour) started afresh.
struct DecorationRun {
    engine::log::Capture quiet;
    engine::Engine e{7};
    engine::Automation a{e};
    DecorationRun() {
        fresh_game_state();
        e.screen() = engine::Screen{1280, 720};
        e.set_scene_provider(std::make_unique<scene_test::GameScenes>(e));
        EXPECT_TRUE(a.load("dolltoping"));
        a.step();
    }
    autoplay::MonkeyReport check(double monkey_s, double every_s) {
        autoplay::MonkeyCheckOptions o;
        o.monkey_s = monkey_s;
        o.every_s = every_s;
        o.seed = 11;
        return autoplay::check_monkey(a, o);
    }
};

TEST(MonkeyCheck, ACheckpointIsTheRunOfAMonkeyOfThatLength) {
    autoplay::MonkeyReport r;
    {
        DecorationRun run;
        r = run.check(60, 10);
    }
    ASSERT_EQ(r.checkpoints.size(), 6u);
    for (const autoplay::MonkeyCheckpoint& cp : r.checkpoints) {
        SCOPED_TRACE(cp.at_s);
        autoplay::MonkeyReport alone;
        {
            DecorationRun run;
            alone = run.check(cp.at_s, 0);
        }
        ASSERT_EQ(alone.checkpoints.size(), 1u);
        const autoplay::MonkeyCheckpoint& end = alone.checkpoints.front();
        EXPECT_EQ(end.touches, cp.touches);
        EXPECT_EQ(end.outcome, cp.outcome);
        EXPECT_EQ(end.reached, cp.reached);
        // The player took the same frames: it met the same state.
        EXPECT_EQ(end.finish_s, cp.finish_s);
        EXPECT_EQ(end.warnings, cp.warnings);
    }
}

}  // namespace
}  // namespace monkey_check_test
