// Trigger contacts: enter, stay, exit; which pairs touch; oriented boxes; sides that leave; and
// the broad phase against a brute-force count.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "tests/physics/physics_fixture.hpp"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// Every test here places boxes, steps whole frames and compares what take() hands back, which is
// only the lines heard since the last take. Tests that loop over rows share one engine, so a row
// clears heard() at its start, destroys its objects at the end and steps one more frame. Without
// that, a late exit or a leftover box could show up in the next row.
class Contacts : public PhysicsFixture {};

// The same six gaps are played twice, once moving the jug and once moving the pot. Both rounds
// expect identical lines, so neither the result nor the order, trigger side first, may depend on
// which side moved.
TEST_F(Contacts, EnterStayExitInOrderToBothSidesWhicheverSideMoves) {
    struct Row {
        bool move_the_trigger;
    };
    for (Row row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.move_the_trigger ? "the trigger moves" : "the other side moves");
        heard().clear();
        GameObject& pot = box("pot", {0, 0, 0}, true);
        GameObject& jug = box("jug", {3, 0, 0}, false);
        GameObject& mover = row.move_the_trigger ? pot : jug;
        GameObject& other = row.move_the_trigger ? jug : pot;
        // Distance between the two along x, one frame each.
        const float gaps[] = {3, 0.8f, 0.5f, 0.2f, 2, 2};
        // Line f belongs to gaps[f]. The boxes are one unit wide, so they overlap below a gap of
        // 1: 0.8 enters, 0.5 and 0.2 stay, the first 2 exits, and the second 2 must be silent
        // because an exit is told once.
        const Lines expected[] = {
            {},
            {"pot.enter:jug", "jug.enter:pot"},
            {"pot.stay:jug", "jug.stay:pot"},
            {"pot.stay:jug", "jug.stay:pot"},
            {"pot.exit:jug", "jug.exit:pot"},
            {},
        };
        for (int f = 0; f < 6; ++f) {
            // The sign keeps the pot on the left in both rounds: the jug goes to pot + gap, the
            // pot to jug - gap.
            float sign = row.move_the_trigger ? -1.0f : 1.0f;
            mover.transform().set_position(other.transform().position() +
                                           Vec3{sign * gaps[f], 0, 0});
            frames(1);
            EXPECT_EQ(take(), expected[f]) << "frame " << f;
        }
        e.destroy(pot);
        e.destroy(jug);
        frames(1);
        take();
    }
}

// No earlier frame apart is needed for an enter: a pair that overlaps at its first step counts as
// new.
TEST_F(Contacts, BoxesThatTouchFromTheStartEnterOnTheFirstStepThenStay) {
    box("bowl", {0, 0, 0}, true);
    box("egg", {0.3f, 0.2f, 0}, false);
    frames(1);
    EXPECT_EQ(take(), (Lines{"bowl.enter:egg", "egg.enter:bowl"}));
    // Two frames give two full rounds of stay, one after the other, not one merged report.
    frames(2);
    EXPECT_EQ(take(), (Lines{"bowl.stay:egg", "egg.stay:bowl", "bowl.stay:egg", "egg.stay:bowl"}));
}

// The two boxes sit 0.4 apart in x, so they always overlap in x and y. That leaves the kind, the
// trigger flags and z to decide each row.
TEST_F(Contacts, OnlySameKindPairsWithATriggerTouch) {
    struct Row {
        const char* what;
        bool a_volume, a_trigger;
        float a_z;
        bool b_volume, b_trigger;
        float b_z;
        Lines first_step;
    };
    // Unit volume boxes 0.9 apart in z still overlap and 2 apart do not, while flat boxes enter
    // even 5 apart. Two triggers yield one line per side, not one per trigger.
    const Row rows[] = {
        {"volume trigger and flat trigger", true, true, 0, false, true, 0, {}},
        {"two plain volume boxes", true, false, 0, true, false, 0, {}},
        {"two plain flat boxes", false, false, 0, false, false, 0, {}},
        {"volume boxes apart in z", true, true, 0, true, false, 2, {}},
        {"volume boxes overlapping in z",
         true,
         true,
         0,
         true,
         false,
         0.9f,
         {"a.enter:b", "b.enter:a"}},
        {"two volume triggers", true, true, 0, true, true, 0, {"a.enter:b", "b.enter:a"}},
        {"flat boxes ignore z", false, true, 0, false, false, 5, {"a.enter2d:b", "b.enter2d:a"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        heard().clear();
        GameObject& a = r.a_volume ? box("a", {0, 0, r.a_z}, r.a_trigger)
                                   : flat("a", {0, 0, r.a_z}, r.a_trigger);
        GameObject& b = r.b_volume ? box("b", {0.4f, 0, r.b_z}, r.b_trigger)
                                   : flat("b", {0.4f, 0, r.b_z}, r.b_trigger);
        frames(1);
        EXPECT_EQ(take(), r.first_step);
        e.destroy(a);
        e.destroy(b);
        frames(1);
        take();
    }
}

// The bowl's trigger and body overlap completely, so the silence comes from their sharing an
// owner. The egg then overlaps both colliders but is heard once per side, since the egg and the
// bowl's plain body form a pair without a trigger.
TEST_F(Contacts, TwoCollidersOfOneObjectNeverTouchEachOther) {
    GameObject& bowl = box("bowl", {0, 0, 0}, true);
    bowl.add_component<BoxCollider>();  // its plain body, inside its own trigger area
    frames(2);
    EXPECT_EQ(take(), Lines{});
    box("egg", {0.2f, 0, 0}, false);
    frames(1);
    EXPECT_EQ(take(), (Lines{"bowl.enter:egg", "egg.enter:bowl"}));
}

// Three frames of overlap give one enter and no stay, and leaving gives no exit. The end of the
// contact must still be tracked silently, or coming back would not produce the second pair of
// enters.
TEST_F(Contacts, FlatBoxesReportOnlyTheEnter) {
    GameObject& point = flat("checkpoint", {0, 0, 0}, true);
    GameObject& tool = flat("tool", {0.5f, 0, 0}, false);
    frames(3);
    tool.transform().set_position({4, 0, 0});
    frames(2);
    tool.transform().set_position({0, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (Lines{"checkpoint.enter2d:tool", "tool.enter2d:checkpoint",
                             "checkpoint.enter2d:tool", "tool.enter2d:checkpoint"}));
    (void)point;
}

// Bounds alone would fail here. Turned 45 degrees, the unit box has bounds reaching 0.707, and the
// probe at (0.6, 0.6) starts at 0.5, inside them. Along the diagonal, though, the probe's centre
// is 0.849 away, while the box's half width of 0.5 plus the probe's 0.141 reach only 0.641, so
// they do not touch. The tip on x reaches 0.707 and the probe at 0.75 starts at 0.65, so that one
// does.
TEST_F(Contacts, BoxesOverlapAsTurnedAndScaledBoxesNotAsTheirBounds) {
    struct Row {
        const char* what;
        float turn_deg;
        Vec3 scale;
        bool through_parent;
        Vec2 probe;
        bool touches;
    };
    // The trigger is a unit box at the origin; the probe a 0.2 box.
    const Row rows[] = {
        {"unturned: the corner region is inside", 0, {1, 1, 1}, false, {0.55f, 0.55f}, true},
        {"turned 45: the corner region is outside", 45, {1, 1, 1}, false, {0.6f, 0.6f}, false},
        {"turned 45: the tip on x is inside", 45, {1, 1, 1}, false, {0.75f, 0}, true},
        {"turned 45 by the parent", 45, {1, 1, 1}, true, {0.6f, 0.6f}, false},
        {"turned 45 by the parent, the tip", 45, {1, 1, 1}, true, {0.75f, 0}, true},
        {"scaled 3 along x", 0, {3, 1, 1}, false, {1.5f, 0}, true},
        {"scaled 3 along x, above", 0, {3, 1, 1}, false, {1.5f, 0.65f}, false},
        {"turned 90 and scaled 3 along x", 90, {3, 1, 1}, false, {0, 1.5f}, true},
        {"turned 90 and scaled 3 along x, beside", 90, {3, 1, 1}, false, {1.5f, 0}, false},
    };
    for (bool volume : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (volume ? " (volume)" : " (flat)"));
            heard().clear();
            GameObject& holder = e.create_object("holder");
            GameObject& area =
                volume ? box("area", {0, 0, 0}, true) : flat("area", {0, 0, 0}, true);
            GameObject& turner = r.through_parent ? holder : area;
            if (r.through_parent) area.transform().set_parent(&holder.transform(), false);
            // In the parent rows the turn goes on the holder, so the area's box has to be built
            // from the whole transform chain and not from its local rotation.
            turner.transform().set_local_euler({0, 0, r.turn_deg});
            area.transform().set_local_scale(r.scale);
            Vec3 at{r.probe.x, r.probe.y, 0};
            GameObject& probe = volume ? box("probe", at, false, {0.2f, 0.2f, 0.2f})
                                       : flat("probe", at, false, {0.2f, 0.2f});
            frames(1);
            // Volume and flat boxes report under different names, enter and enter2d, so only
            // whether anything was heard is compared.
            EXPECT_EQ(!take().empty(), r.touches);
            // Destroying the holder takes a parented area with it; only an unparented one has to
            // be destroyed on its own.
            e.destroy(holder);
            if (!r.through_parent) e.destroy(area);
            e.destroy(probe);
            frames(1);
        }
    }
}

// Who hears the exit depends on what is left of the jug. With its collider disabled or removed the
// object is still active and hears it; switched off or destroyed, directly or through its parent,
// it hears nothing and only the pot is told.
TEST_F(Contacts, ASideThatLeavesEndsTheContactWithOneExitToWhoeverStillHears) {
    struct Row {
        const char* what;
        void (*leave)(GameObject& jug);
        Lines exit;
    };
    const Row rows[] = {
        {"collider disabled",
         [](GameObject& j) { j.get_component<BoxCollider>()->set_enabled(false); },
         {"pot.exit:jug", "jug.exit:pot"}},
        {"collider removed",
         [](GameObject& j) { j.remove_component<BoxCollider>(); },
         {"pot.exit:jug", "jug.exit:pot"}},
        {"object switched off", [](GameObject& j) { j.set_active(false); }, {"pot.exit:jug"}},
        {"object destroyed", [](GameObject& j) { Engine::current().destroy(j); }, {"pot.exit:jug"}},
        {"parent destroyed",
         [](GameObject& j) { Engine::current().destroy(j.transform().parent()->game_object()); },
         {"pot.exit:jug"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        heard().clear();
        GameObject& pot = box("pot", {0, 0, 0}, true);
        GameObject& tray = e.create_object("tray");
        // The last row destroys the tray itself, so the cleanup asks this handle whether the tray
        // still exists instead of using a reference that may dangle.
        Ref<GameObject> keep_tray(tray);
        GameObject& jug = box("jug", {0.5f, 0, 0}, false);
        jug.transform().set_parent(&tray.transform());
        frames(2);
        take();
        r.leave(jug);
        // The contact is gone from the world as soon as the side leaves, before any step; the exit
        // lines follow in the next frame.
        EXPECT_EQ(e.subsystem<PhysicsWorld>().contact_count(), 0u);
        frames(1);
        EXPECT_EQ(take(), r.exit);
        frames(2);
        EXPECT_EQ(take(), Lines{});
        e.destroy(pot);
        if (keep_tray) e.destroy(*keep_tray);
        frames(1);
    }
}

// Off and on again between two steps must not pass as an uninterrupted stay. The old contact's
// exits come first, then the new enters, all in one frame.
TEST_F(Contacts, AReEnabledColliderEntersAfresh) {
    box("pot", {0, 0, 0}, true);
    GameObject& jug = box("jug", {0.5f, 0, 0}, false);
    frames(1);
    take();
    auto* col = jug.get_component<BoxCollider>();
    col->set_enabled(false);
    col->set_enabled(true);
    frames(1);
    EXPECT_EQ(take(), (Lines{"pot.exit:jug", "jug.exit:pot", "pot.enter:jug", "jug.enter:pot"}));
}

// The item spans -0.5 to 0.5, the cart ends at -0.1 and the basket starts at 0.1, so both triggers
// overlap the item but not each other.
TEST_F(Contacts, AHandlerThatDestroysTheOtherSideIsSafeAndTheDeadSideHearsNothing) {
    GameObject& cart = box("cart", {-0.6f, 0, 0}, true);
    cart.get_component<Recorder>()->destroy_other_on_enter = true;
    box("basket", {0.6f, 0, 0}, true);  // touches the item, not the cart
    box("item", {0, 0, 0}, false);
    frames(1);
    // The cart took the item first (it joined first); the basket's enter about a destroyed item
    // is dropped, and the cart hears the item go in the same step.
    EXPECT_EQ(take(), (Lines{"cart.enter:item", "cart.exit:item"}));
    frames(2);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(e.find_any("item"), nullptr);
    EXPECT_EQ(e.subsystem<PhysicsWorld>().contact_count(), 0u);
}

// A component that adds and removes colliders while it hears a contact.
struct Juggler : Component {
    // Each of the three changes hits the colliders while contacts are being delivered: one is
    // added, the other side's is removed and the handler's own is disabled.
    void on_trigger_enter(Collider& other) override {
        GameObject& extra = Engine::current().create_object("extra");
        extra.add_component<BoxCollider>().is_trigger = true;
        other.game_object().remove_component<BoxCollider>();
        game_object().get_component<BoxCollider>()->set_enabled(false);
    }
};

TEST_F(Contacts, HandlersMayAddRemoveAndDisableCollidersWhileContactsAreDelivered) {
    GameObject& a = box("a", {0, 0, 0}, true);
    a.add_component<Juggler>();
    box("b", {0.2f, 0, 0}, false);
    box("c", {-0.2f, 0, 0}, false);
    frames(1);
    // a-b enters first; the juggler switches a off, so the a-c enter never starts; a-b ends.
    EXPECT_EQ(take(), (Lines{"a.enter:b", "b.enter:a", "a.exit:b", "b.exit:a"}));
    frames(1);
    // The extra trigger at the origin meets c (b lost its collider).
    EXPECT_EQ(take(), (Lines{"c.enter:extra"}));
}

// 3e38 minus -3e38 is beyond the largest float and becomes infinity, and NaN compares false with
// everything, so it has no place in any ordering. The ordinary pair must still get its enter and
// stay.
TEST_F(Contacts, AbsurdCoordinatesNeitherCrashNorSpoilTheOtherContacts) {
    box("far right", {3e38f, 0, 0}, true);  // the span of the triggers overflows
    box("far left", {-3e38f, 0, 0}, true);
    box("lost", {NAN, 0, 0}, true);
    box("pot", {0, 0, 0}, true);
    box("jug", {0.5f, 0, 0}, false);
    frames(2);
    EXPECT_EQ(take(), (Lines{"pot.enter:jug", "jug.enter:pot", "pot.stay:jug", "jug.stay:pot"}));
}

// Keeps the set of pairs in contact from the events it hears.
std::set<std::pair<std::string, std::string>> g_touching;
// Both sides report each contact, so the key sorts the two names and the pair lands in the set
// once; the second insert or erase changes nothing. The order is that of strings: o8 and o12 give
// {o12, o8}. Names stand for objects here, so they must be unique.
struct PairBook : Component {
    static std::pair<std::string, std::string> key(const std::string& x, const std::string& y) {
        return x < y ? std::pair{x, y} : std::pair{y, x};
    }
    void on_trigger_enter(Collider& o) override {
        g_touching.insert(key(game_object().name(), o.game_object().name()));
    }
    void on_trigger_exit(Collider& o) override {
        g_touching.erase(key(game_object().name(), o.game_object().name()));
    }
};

TEST_F(Contacts, TheBroadPhaseFindsExactlyThePairsABruteForceFinds) {
    // The fixed seed repeats the same scene on every run with one standard library. The
    // distributions are implementation-defined, so another library may build a different scene.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-8, 8), size(0.2f, 2.5f), turn(0, 360),
        step(-0.6f, 0.6f);
    std::vector<GameObject*> objs;
    std::vector<BoxCollider*> cols;
    for (int i = 0; i < 160; ++i) {
        const std::string number = std::to_string(i);  // named: g++ 12 -O3 -Wrestrict
        GameObject& o = e.create_object("o" + number);
        o.transform().set_position(
            {pos(rng), pos(rng) * 0.5f, std::uniform_real_distribution<float>(-1, 1)(rng)});
        o.transform().set_local_euler({0, 0, turn(rng)});
        auto& c = o.add_component<BoxCollider>();
        c.size = {size(rng), size(rng), size(rng)};
        // Every eighth box starts as a trigger, 20 of the 160.
        c.is_trigger = i % 8 == 0;
        o.add_component<PairBook>();
        objs.push_back(&o);
        cols.push_back(&c);
    }
    g_touching.clear();
    for (int f = 0; f < 40; ++f) {
        for (std::size_t i = 0; i < objs.size(); ++i) {
            if (rng() % 3 == 0)
                objs[i]->transform().set_position(objs[i]->transform().position() +
                                                  Vec3{step(rng) * 4, step(rng), 0});
            // Switching colliders and trigger flags starts and ends contacts without any movement,
            // which a search that reacts only to moved boxes would miss.
            if (rng() % 29 == 0) cols[i]->set_enabled(!cols[i]->enabled());
            if (rng() % 31 == 0) cols[i]->is_trigger = !cols[i]->is_trigger;
        }
        frames(1);
        // The expected set is rebuilt from nothing each frame over all 12,720 pairs, while
        // g_touching carries over from frame to frame. One lost or extra event therefore shows up
        // as a difference.
        std::set<std::pair<std::string, std::string>> expected;
        for (std::size_t i = 0; i < cols.size(); ++i)
            for (std::size_t j = i + 1; j < cols.size(); ++j) {
                if (!cols[i]->in_world() || !cols[j]->in_world()) continue;
                // The same rule as for the engine's pairs: at least one side must be a trigger.
                if (!cols[i]->is_trigger && !cols[j]->is_trigger) continue;
                WorldBox a = cols[i]->world_box(), b = cols[j]->world_box();
                if (a.overlaps_z(b) && a.overlaps_xy(b))
                    expected.insert(PairBook::key(objs[i]->name(), objs[j]->name()));
            }
        // Stops at the first wrong frame, because a stale pair in g_touching would spoil the later
        // ones too.
        ASSERT_EQ(g_touching, expected) << "frame " << f;
        // The world counts a contact once per pair, not once per side.
        ASSERT_EQ(e.subsystem<PhysicsWorld>().contact_count(), expected.size());
    }
    EXPECT_GT(g_touching.size(), 3u);  // the scene really has contacts to find
}

}  // namespace
}  // namespace physics_test
