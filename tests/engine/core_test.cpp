// The object model, the frame order, deferred destroy, references, copies and calls by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

using namespace engine;

namespace {

// Drives a small engine by hand, one fixed time step after another, and checks what its objects,
// components, routines and timed calls did. The components defined here append a line to the
// global g_events from each hook, and the tests compare that whole list, so a hook that is extra,
// lost or out of order fails just like a wrong one. Awake and enable are logged during set-up
// calls such as add_component, while start and update need a step. Tests that care only about
// later events therefore clear the list after setting up.
std::vector<std::string> g_events;

// Writes every hook it gets into g_events, prefixed with its object's name.
struct Probe : Component {
    int hits = 0;
    Ref<GameObject> other;
    Ref<Probe> peer;
    // Written by awake and again by take, so it holds whichever ran last.
    std::string seen_at_awake;

    void note(const char* what) { g_events.push_back(game_object().name() + "." + what); }
    void awake() override {
        note("awake");
        // An unset reference leaves the empty string. In the copy test this line shows whether the
        // references were already in place when awake ran.
        seen_at_awake = other ? other->name() : "";
    }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void bump() { ++hits; }
    void add(int n) { hits += n; }
    void take(GameObject& o) { seen_at_awake = o.name(); }
    // Suspends twice, once on time and once on the frame, with a mark after each, so a test can
    // tell a late timed resume from a missing next-frame resume.
    Routine later() {
        co_await wait(0.5);
        note("half-second");
        co_await next_frame();
        note("next-frame");
    }
    // The strings given here are the ones the tests pass to send_message, invoke and call;
    // renaming one breaks those lookups at run time, not at compile time.
    static void describe(Schema<Probe>& s) {
        s.field("hits", &Probe::hits).field("other", &Probe::other).field("peer", &Probe::peer);
        s.method("bump", &Probe::bump).method("add", &Probe::add).method("take", &Probe::take);
        s.method("later", &Probe::later);
    }
};
ENGINE_REGISTER(Probe);

// Has "bump" too, but not "add".
struct OtherBump : Component {
    int bumps = 0;
    void bump() { ++bumps; }
    static void describe(Schema<OtherBump>& s) { s.method("bump", &OtherBump::bump); }
};
ENGINE_REGISTER(OtherBump);

// Has neither.
struct Silent : Component {};
ENGINE_REGISTER(Silent);

class Core : public ::testing::Test {
protected:
    // The log is global and outlives each test, while the engine below is new for each one.
    void SetUp() override { g_events.clear(); }
    // With the default step, frames(30) is half a second of game time and frames(60) is one
    // second.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e.step(dt);
    }
    Engine e;
};

TEST_F(Core, HooksRunInTheirOrderAndStartComesBeforeTheFirstUpdate) {
    GameObject& a = e.create_object("a");
    a.add_component<Probe>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.enable"}));
    // Two steps give one start and two updates: start belongs to the first step only.
    frames(2);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.update"}));
}

TEST_F(Core, ActiveFlagsFollowTheParentsAndDisabledComponentsGetNoFrames) {
    GameObject& parent = e.create_object("p");
    GameObject& child = e.create_object("c", &parent.transform());
    auto& probe = child.add_component<Probe>();
    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    EXPECT_EQ(e.find("c"), nullptr);
    EXPECT_EQ(e.find_any("c"), &child);
    parent.set_active(true);
    EXPECT_EQ(e.find("c"), &child);

    // Drops the awake and enable from add_component and the disable and enable caused by switching
    // the parent.
    g_events.clear();
    probe.set_enabled(false);
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.disable"}));  // no start, no update
    probe.set_enabled(true);
    frames(1);
    // Start was held back while the component was disabled, so it comes in the first frame after
    // enabling, still ahead of update.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.disable", "c.enable", "c.start", "c.update"}));
}

TEST_F(Core, AwakeWaitsUntilTheObjectIsFirstActive) {
    GameObject& a = e.create_object("a");
    // Must come before add_component, which would otherwise run awake straight away on an active
    // object.
    a.set_active(false);
    a.add_component<Probe>();
    EXPECT_TRUE(g_events.empty());
    a.set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.enable"}));
}

TEST_F(Core, DestroyDisablesAtOnceAndFreesAtTheEndOfTheFrame) {
    GameObject& a = e.create_object("a");
    GameObject& kid = e.create_object("kid", &a.transform());
    kid.add_component<Probe>();
    // The child is never destroyed directly; its reference shows that it goes along with its
    // parent.
    Ref<GameObject> ra(a), rkid(kid);
    frames(1);
    g_events.clear();

    struct Killer : Component {
        Ref<GameObject> victim;
        bool still_there = false;
        void update() override {
            if (!victim) return;
            engine::destroy(*victim);
            // Read in the same update as the destroy call: the reference still resolves, but the
            // object already counts as destroyed and inactive.
            still_there = static_cast<bool>(victim) && victim->is_destroyed() &&
                          !victim->active_in_hierarchy();
            victim.reset();
        }
    };
    auto& killer = e.create_object("killer").add_component<Killer>();
    killer.victim = ra;
    frames(1);
    EXPECT_TRUE(killer.still_there);  // disabled at once, still readable until the frame ends
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rkid);
    EXPECT_EQ(e.find("a"), nullptr);
    // The child's component heard the frame's update before the killer ran (creation order),
    // then disable and destroy.
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid.update", "kid.disable", "kid.destroy"}));
}

TEST_F(Core, RemovedComponentIsGoneForLookupsAtOnceAndFreedAtTheEnd) {
    GameObject& a = e.create_object("a");
    auto& p = a.add_component<Probe>();
    // Lookup through the object and the reference end at different moments: get_component fails
    // right after the removal, the reference only after the next step.
    Ref<Probe> rp(p);
    frames(1);
    g_events.clear();
    a.remove_component(p);
    EXPECT_EQ(a.get_component<Probe>(), nullptr);
    EXPECT_FALSE(p.is_active_and_enabled());
    EXPECT_TRUE(rp);  // not freed yet
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.disable"}));
    frames(1);
    EXPECT_FALSE(rp);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.disable", "a.destroy"}));
    EXPECT_EQ(a.components().size(), 0u);
}

TEST_F(Core, RefsReadEmptyEvenWhenTheSlotIsReused) {
    Ref<GameObject> old;
    {
        GameObject& a = e.create_object("a");
        old = a;
        e.destroy(a);
    }
    // The step frees the destroyed object, so its slot can be free before b is created.
    frames(1);
    GameObject& b = e.create_object("b");  // may reuse the slot
    EXPECT_FALSE(old);
    // A reference that remembered nothing but the slot would now point at b.
    EXPECT_NE(old.get(), &b);
}

TEST_F(Core, CallsByNameReachEveryComponentThatHasTheMethodAndNoOther) {
    GameObject& a = e.create_object("a");
    auto& p = a.add_component<Probe>();
    auto& o = a.add_component<OtherBump>();
    a.add_component<Silent>();
    // The result is the number of components reached: Probe and OtherBump have the method, Silent
    // does not.
    EXPECT_EQ(a.send_message("bump"), 2);
    EXPECT_EQ(p.hits, 1);
    EXPECT_EQ(o.bumps, 1);
    EXPECT_EQ(a.send_message("add", Arg::of(5)), 1);
    // One from bump plus the 5 passed to add.
    EXPECT_EQ(p.hits, 6);
    EXPECT_EQ(a.send_message("nobody_has_this"), 0);
    GameObject& b = e.create_object("b");
    EXPECT_EQ(a.send_message("take", Arg::of(b)), 1);
    EXPECT_EQ(p.seen_at_awake, "b");
    // An argument of the wrong kind calls nothing and says so.
    log::Capture cap;
    EXPECT_EQ(a.send_message("add", Arg::of("five")), 0);
    EXPECT_EQ(p.hits, 6);
    EXPECT_TRUE(cap.contains("does not fit"));
}

TEST_F(Core, TimedCallsFireOnTimeRepeatAndCancel) {
    GameObject& a = e.create_object("a");
    auto& p = a.add_component<Probe>();
    p.invoke("bump", 0.5);
    p.invoke_repeating("add", 1.0, 0.25);  // no argument: does not fit, never counts
    p.cancel_invoke("add");
    // 29 steps of 1/60 s reach about 0.483 s, just short of the call due at 0.5 s.
    frames(29);
    EXPECT_EQ(p.hits, 0);
    frames(1);  // t = 0.5
    EXPECT_EQ(p.hits, 1);
    p.invoke("bump", 1.0);
    EXPECT_TRUE(p.is_invoking("bump"));
    p.cancel_invoke("bump");
    // Two more seconds, well past the moment at which the cancelled call would have fired.
    frames(120);
    EXPECT_EQ(p.hits, 1);

    auto& o = a.add_component<OtherBump>();
    o.invoke_repeating("bump", 0.0, 0.5);
    frames(60);  // fires in the first frame, then at 0.5 s and 1 s
    EXPECT_EQ(o.bumps, 3);
    // Without a name it stops the repeating call too, as the unchanged count after another second
    // shows.
    o.cancel_invoke();
    frames(60);
    EXPECT_EQ(o.bumps, 3);
}

TEST_F(Core, LiveComponentsRoutinesAndTimedCallsAreCountedUntilTheirObjectGoes) {
    const auto counts = [&] {
        // The order is objects, components, routines, timed calls; the expected lists below follow
        // it.
        return std::vector<std::size_t>{e.object_count(), e.component_count(), e.routine_count(),
                                        e.timed_call_count()};
    };
    GameObject& a = e.create_object("a");
    auto& p = a.add_component<Probe>();
    a.add_component<Silent>();
    p.call("later");
    p.invoke("bump", 5.0);
    frames(1);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 1, 1}));
    // 41 steps in all make about 0.68 s: past the routine's half second and its extra frame, but
    // far from the timed call at 5 s.
    frames(40);  // the routine has run to its end
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 2, 0, 1}));
    // Starts the routine again so that the destroy has both a live routine and a pending call to
    // take away.
    p.call("later");
    e.destroy(a);
    frames(1);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0}));
}

TEST_F(Core, TimedCallOfAMethodNobodyHasIsReportedAtOnce) {
    auto& p = e.create_object("a").add_component<Probe>();
    log::Capture cap;
    // No frame is stepped in this test, so the message has to come from this call and not from the
    // due time a second later.
    p.invoke("ShowSplash", 1.0);
    EXPECT_TRUE(cap.contains("ShowSplash"));
    EXPECT_FALSE(p.is_invoking("ShowSplash"));
}

TEST_F(Core, RoutinesResumeOnTimeAtThirtyAndSixtyFps) {
    for (int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        g_events.clear();
        // A fresh engine for each rate, so that game time starts from zero both times.
        Engine local;
        auto& p = local.create_object("r").add_component<Probe>();
        g_events.clear();
        p.call("later");
        int half_frame = -1, next_frame_at = -1;
        for (int f = 1; f <= fps; ++f) {
            local.step(1.0 / fps);
            auto seen = [](const char* what) {
                return std::count(g_events.begin(), g_events.end(), std::string("r.") + what) > 0;
            };
            // Keeps only the first frame in which the mark is seen, since the log goes on holding
            // it afterwards.
            if (half_frame < 0 && seen("half-second")) half_frame = f;
            if (next_frame_at < 0 && seen("next-frame")) next_frame_at = f;
        }
        // At 30 fps the marks come in frames 15 and 16, at 60 fps in frames 30 and 31.
        EXPECT_EQ(half_frame, fps / 2);
        EXPECT_EQ(next_frame_at, fps / 2 + 1);
    }
}

TEST_F(Core, RoutinesEndWithTheirComponentAndWhenTheObjectIsSwitchedOff) {
    GameObject& a = e.create_object("a");
    auto& p = a.add_component<Probe>();
    p.call("later");
    a.set_active(false);
    // Switching the object on again must not bring the routine back; the 60 frames cover twice its
    // wait.
    a.set_active(true);
    frames(60);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.half-second"), 0);

    // The same for a removed component, this time with its object left active.
    GameObject& b = e.create_object("b");
    auto& q = b.add_component<Probe>();
    q.call("later");
    b.remove_component(q);
    frames(60);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.half-second"), 0);
}

TEST_F(Core, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    struct Nest : Component {
        std::vector<double> at;
        Routine inner() {
            co_await wait(0.25);
            at.push_back(game_time().time_s);
        }
        Routine outer() {
            co_await inner();
            at.push_back(game_time().time_s);
            co_await wait(0.25);
            at.push_back(game_time().time_s);
        }
    };
    auto& n = e.create_object("n").add_component<Nest>();
    // Takes the routine itself and not a name, so Nest needs no describe.
    n.start_routine(n.outer());
    frames(40);
    ASSERT_EQ(n.at.size(), 3u);
    EXPECT_NEAR(n.at[0], 0.25, 1e-9);
    // The caller goes on in the very frame in which the inner routine ends; one frame later would
    // read about 0.267 and fail the tolerance.
    EXPECT_NEAR(n.at[1], 0.25, 1e-9);
    EXPECT_NEAR(n.at[2], 0.5, 1e-9);
}

TEST_F(Core, TransformKeepsWorldPlaceOnReparentAndDerivesWorldValues) {
    GameObject& p = e.create_object("p");
    p.transform().set_local_position({2, 1, 0});
    p.transform().set_local_euler({0, 0, 90});
    p.transform().set_local_scale({2, 2, 1});
    GameObject& c = e.create_object("c", &p.transform());
    c.transform().set_local_position({1, 0, 0});
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved
    // by the parent's (2, 1) to (2, 3).
    Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    EXPECT_NEAR(c.transform().euler().z, 90, 1e-3);
    EXPECT_NEAR(c.transform().lossy_scale().x, 2, 1e-6);

    c.transform().set_parent(nullptr);  // keeps the world place
    EXPECT_NEAR(c.transform().local_position().x, 2, 1e-5);
    EXPECT_NEAR(c.transform().local_position().y, 3, 1e-5);
    EXPECT_NEAR(c.transform().local_euler().z, 90, 1e-3);
    EXPECT_NEAR(c.transform().local_scale().x, 2, 1e-5);

    // The way back: (2, 3) less (2, 1) is (0, 2), turned back by 90 degrees is (2, 0), and halved
    // is (1, 0).
    c.transform().set_parent(&p.transform());
    EXPECT_NEAR(c.transform().local_position().x, 1, 1e-5);
    EXPECT_NEAR(c.transform().local_position().y, 0, 1e-5);

    // Set in world space under a turned and scaled parent, so the local position has to be worked
    // out through the parent's inverse.
    c.transform().set_position({5, 5, 0});
    EXPECT_NEAR(c.transform().position().x, 5, 1e-5);
    EXPECT_NEAR(c.transform().position().y, 5, 1e-5);

    // Children stay ordered; moving one to the end.
    GameObject& d = e.create_object("d", &p.transform());
    EXPECT_EQ(p.transform().child(0), &c.transform());
    c.transform().set_as_last_sibling();
    EXPECT_EQ(p.transform().child(0), &d.transform());
    EXPECT_EQ(p.transform().find("c"), &c.transform());
}

TEST_F(Core, CopyRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    GameObject& outside = e.create_object("outside");
    GameObject& tmpl = e.create_object("template");
    GameObject& part = e.create_object("part", &tmpl.transform());
    auto& root_probe = tmpl.add_component<Probe>();
    auto& part_probe = part.add_component<Probe>();
    root_probe.other = part;       // inside: follows the copy
    root_probe.peer = part_probe;  // inside component: follows the copy
    part_probe.other = outside;    // outside: stays
    root_probe.hits = 7;
    tmpl.transform().set_local_position({3, 4, 0});
    // Clears the awakes of the originals, so that the first event afterwards belongs to the copy.
    g_events.clear();

    GameObject& copy = e.instantiate(tmpl);
    auto* cp = copy.get_component<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->hits, 7);
    ASSERT_TRUE(cp->other);
    EXPECT_NE(cp->other.get(), &part);
    EXPECT_EQ(cp->other->transform().parent(), &copy.transform());
    EXPECT_EQ(cp->peer.get(), cp->other->get_component<Probe>());
    EXPECT_EQ(cp->other->get_component<Probe>()->other.get(), &outside);
    EXPECT_EQ(copy.transform().position(), (Vec3{3, 4, 0}));
    // Awake of the copy saw its references already remapped.
    EXPECT_EQ(cp->seen_at_awake, "part");
    // The copy keeps the template's name unchanged, and its root wakes before its child.
    EXPECT_EQ(g_events.front(), "template.awake");
}

TEST_F(Core, RandomRangesAreSeededAndTheIntegerTopIsExcluded) {
    Random a(42), b(42);
    // 2000 draws over the 18 possible values make it very unlikely that either end is missed by
    // chance.
    bool saw_low = false, saw_top_minus_one = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.range(1, 19);
        EXPECT_EQ(x, b.range(1, 19));
        ASSERT_GE(x, 1);
        ASSERT_LT(x, 19);
        saw_low |= x == 1;
        saw_top_minus_one |= x == 18;
        float f = a.range(-2.0f, 3.0f);
        // The result is not needed, but b must draw as often as a, or the integer comparison fails
        // in the next round.
        b.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(saw_low && saw_top_minus_one);
    // An empty range gives its lower bound, although the top is otherwise excluded.
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST_F(Core, ComponentsAddedAtRunTimeStartBeforeTheirFirstFrame) {
    struct Adder : Component {
        void update() override {
            if (!done) {
                done = true;
                // Added in the middle of a frame: awake and enable run at once, but start and
                // update wait for the next step.
                game_object().add_component<Probe>();
            }
        }
        // Without this flag each update would add another Probe and the event lists would not
        // match.
        bool done = false;
    };
    GameObject& a = e.create_object("a");
    a.add_component<Adder>();
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.enable"}));
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update"}));
}

}  // namespace
