// The drag family through a scripted finger: where each member returns after a failed drop, the
// drawing orders it gives, its extras, the spoon on the rim, the current-item condition of the
// shop and the mixing scene, and the end of a drag when a step takes the object over.
#include <functional>

#include "platform/render/frame_animation.hpp"
#include "platform/tween/chain.hpp"
#include "tests/toolkit/toolkit_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/drag/drag_mechanism.hpp"
#include "toolkit/drag/jellycolordrag.hpp"
#include "toolkit/drag/jellymoulddrag.hpp"
#include "toolkit/drag/strawberybowldrag.hpp"
#include "toolkit/drag/treebowldrag.hpp"

namespace toolkit_test {
namespace {

using toolkit::DragMechanism;
using toolkit::SpoonFlags;
using toolkit::StepCounters;

// Base of the drag tests. A test starts from the same room and hangs a drag member on one of its
// objects with give(), which returns the shared base so that its fields can be checked.
class DragRoom : public ToolkitFixture {
public:
    void SetUp() override {
        // The base set-up comes first, since load() works on what it prepares.
        ToolkitFixture::SetUp();
        load("drag_room.json");
    }
    // Gives the object a drag member by its registered name, as a step does at run time.
    DragMechanism& give(std::string_view object, const char* member,
                        const nlohmann::json& fields = nlohmann::json::object()) {
        // The member is looked up by its registered name, so a table row can hold plain text and
        // needs no C++ type.
        const TypeInfo* type = Registry::find(member);
        EXPECT_NE(type, nullptr) << member << " is not registered";
        auto* drag = dynamic_cast<DragMechanism*>(obj(object).add_component(*type));
        EXPECT_NE(drag, nullptr) << member;
        // Fields are set right after the member is added and before it has run a frame. A value
        // such as "@freezer" becomes a reference to the object of that name.
        for (auto& [name, value] : fields.items()) set_field(*drag, name, value);
        return *drag;
    }
    Vec3 where(std::string_view name) { return obj(name).transform().position(); }
    // The tests start endless tweens on purpose: a count of 0 then means that something stopped
    // them, as they cannot run out by themselves.
    int tweens(std::string_view name) { return e.subsystem<TweenSystem>().count(obj(name)); }
};

// ---- where a member returns after a failed drop, and its drawing orders ----

enum class When { BeforeFirstFrame, EveryTouch, FirstTouch };

// One drag member and what it must do: when it takes its return place, in which space it keeps it,
// and the picture's order during and after the drag.
struct ReturnRow {
    const char* member;
    When remembered;
    bool world;  // remembered as a world position (else local, relative to the parent)
    int held_order, released_order;  // the picture starts at order 5
};

// No row goes back to the starting order 5 on release. Most keep the held order;
// strawberybowldrag, jellycolordrag and treebowldrag drop to a lower one of their own.
const ReturnRow return_rows[] = {
    {"shopdrag", When::BeforeFirstFrame, false, 30, 30},
    {"Dragcakemixing", When::FirstTouch, true, 30, 30},
    {"jugdrag", When::EveryTouch, false, 20, 20},
    {"dollbowldrag", When::EveryTouch, true, 30, 30},
    {"dollmoulddrag", When::EveryTouch, false, 20, 20},
    {"jellycolordrag", When::BeforeFirstFrame, true, 23, 22},
    {"jellymouldboweldrag", When::EveryTouch, false, 20, 20},
    {"jellymoulddrag", When::EveryTouch, false, 30, 30},
    {"strawberybowldrag", When::FirstTouch, false, 35, 8},
    {"strawberybowldragnew", When::BeforeFirstFrame, false, 30, 30},
    {"treebowldrag", When::BeforeFirstFrame, false, 60, 50},
};

// GoogleTest finds this by overload and prints the member's name for a failed row instead of the
// bytes of the struct.
void PrintTo(const ReturnRow& r, std::ostream* os) {
    *os << r.member;
}

// Each row is a test of its own with a freshly loaded room, so positions and orders left by one
// member do not reach the next.
class Returns : public DragRoom, public ::testing::WithParamInterface<ReturnRow> {};

// Two failed drops tell the kinds of memory apart. The item goes from A to B before touch 1 and
// from B to C before touch 2, and the shelf moves in between, so each moment and each space that
// matters gives a different return place.
TEST_P(Returns, AfterAFailedDropTheObjectIsBackAtItsRememberedPlaceInOneFrame) {
    const ReturnRow& r = GetParam();
    Transform& shelf = obj("shelf").transform();
    Transform& item = obj("item1").transform();  // under the shelf; "item1" is the current item
    const Vec3 S1{1, 1, 0}, S2{2, -1, 0};        // the shelf, before and after a step moves it
    const Vec3 A{0.5f, 0.5f, 0}, B{-0.5f, 0.5f, 0}, C{-1, 0.25f, 0};  // item1, local
    ASSERT_EQ(shelf.position(), S1);
    ASSERT_EQ(item.local_position(), A);

    DragMechanism& drag = give("item1", r.member);
    frames(1);                   // before its first frame it may remember A
    item.set_local_position(B);  // a step moves the item before the first touch

    // Touch 1: picked off-centre, dragged away, dropped on no target.
    down(S1 + B + Vec3{0.2f, -0.1f, 0});
    EXPECT_EQ(sprite("item1").order, r.held_order);
    // Touch 1 only separates A from B: a member that remembers at the first touch and one that
    // does so at every touch both hold B here.
    Vec3 remembered_local = r.remembered == When::BeforeFirstFrame ? A : B;
    // Whatever its name says, objlocalposition holds a world position for the rows marked world:
    // with B remembered that is (0.5, 1.5, 0) instead of (-0.5, 0.5, 0).
    expect_near(drag.objlocalposition, r.world ? S1 + remembered_local : remembered_local,
                "objlocalposition in its frame");
    move({-3, -2, 0});
    // The item at (0.5, 1.5) was picked at (0.7, 1.4), so it keeps (-0.2, 0.1) from the finger:
    // (-3, -2) gives (-3.2, -1.9).
    expect_near(item.position(), {-3.2f, -1.9f, 0}, "following the finger");
    up();
    expect_near(item.position(), S1 + remembered_local, "back after touch 1");
    EXPECT_EQ(sprite("item1").order, r.released_order);

    // A step moves the item and its parent; touch 2 drops it on no target again.
    item.set_local_position(C);
    // Moving the parent is what separates the two spaces: a remembered local position travels with
    // the shelf, a world position stays where it was.
    shelf.set_position(S2);
    down(S2 + C);
    move({3, 3, 0});
    up();
    Vec3 expected;
    // With A remembered, a world member returns to S1 + A = (1.5, 1.5) and a local one to S2 + A =
    // (2.5, -0.5). For EveryTouch the space makes no difference, because the shelf stands still
    // between that touch and its release.
    switch (r.remembered) {
        case When::EveryTouch:
            expected = S2 + C;
            break;
        case When::BeforeFirstFrame:
            expected = r.world ? S1 + A : S2 + A;
            break;
        case When::FirstTouch:
            expected = r.world ? S1 + B : S2 + B;
            break;
    }
    expect_near(item.position(), expected, "back after touch 2");
    EXPECT_EQ(sprite("item1").order, r.released_order);
}

// The member's name becomes the end of the test's name, so it must be unique in the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Members, Returns, ::testing::ValuesIn(return_rows),
                         [](const auto& info) { return std::string(info.param.member); });

// ---- the extras a member does beyond following the finger ----

struct ExtrasRow {
    const char* member;
    // Handed to give(); an empty value leaves the member with its own defaults or what it finds by
    // itself.
    nlohmann::json fields;
    // before runs when the member is already added but has had no frame, held right after the
    // finger goes down, released after a drop away from the start.
    std::function<void(DragRoom&)> before, held, released;
};

void nothing(DragRoom&) {}

// The hand is hidden by a fully transparent colour and a stopped animation, while the object
// itself stays active; a check of active_self() alone would miss it.
void expect_hand2_hidden(DragRoom& t) {
    EXPECT_EQ(t.sprite("hand2").color, (Color{0, 0, 0, 0}));
    EXPECT_FALSE(t.obj("hand2").get_component<FrameAnimation>()->enabled());
    EXPECT_TRUE(t.obj("hand2").active_self());
}

const ExtrasRow extras_rows[] = {
    {"shopdrag",
     {},
     [](DragRoom& t) { chain(t.obj("item1")).move_y(2, 1).loops(-1, Loop::Yoyo); },  // idle bob
     [](DragRoom& t) {
         // Comparing the whole set also proves that no other sound plays.
         EXPECT_EQ(t.playing(), std::set<std::string>{"itempicksound"});
         EXPECT_EQ(t.tweens("item1"), 0) << "the idle bob is stopped";
     },
     nothing},
    {"Dragcakemixing",
     {},
     [](DragRoom& t) {
         // The animation must be running before the touch, or the check that picking up stops it
         // would prove nothing.
         auto& a = t.obj("item1").add_component<FrameAnimation>();
         a.frames = {Picture::named("mixing/egg1"), Picture::named("mixing/egg2")};
         a.play();
     },
     [](DragRoom& t) {
         EXPECT_FALSE(t.obj("item1").get_component<FrameAnimation>()->is_playing());
         EXPECT_TRUE(t.playing().empty());
     },
     nothing},
    {"jugdrag",
     {},
     nothing,
     [](DragRoom& t) {
         EXPECT_EQ(t.playing(), std::set<std::string>{"onclik"});
         // The flag is static, shared by the whole program, so the row checks both ends: set while
         // held, cleared by the release.
         EXPECT_TRUE(SpoonFlags::isSpooneDrag);
     },
     [](DragRoom&) { EXPECT_FALSE(SpoonFlags::isSpooneDrag); }},
    {"dollmoulddrag",
     {},
     nothing,
     [](DragRoom& t) {
         EXPECT_TRUE(t.collider("oven").enabled());
         expect_hand2_hidden(t);
         EXPECT_TRUE(SpoonFlags::isSpooneDrag);
     },
     [](DragRoom&) { EXPECT_FALSE(SpoonFlags::isSpooneDrag); }},
    {"jellymoulddrag",
     {{"oven", "@freezer"}},
     nothing,
     [](DragRoom& t) {
         EXPECT_TRUE(t.collider("freezer").enabled());
         // The room has both an "oven" and a "freezer", so this shows that the field decides which
         // collider is switched on.
         EXPECT_FALSE(t.collider("oven").enabled()) << "its own oven, not the one named so";
         expect_hand2_hidden(t);
     },
     nothing},
    {"jellymouldboweldrag",
     {},
     nothing,
     [](DragRoom& t) { EXPECT_TRUE(t.collider("mould").enabled()); },
     nothing},
    {"strawberybowldragnew",
     {{"mould", "@strawberrymould"}},
     nothing,
     [](DragRoom& t) {
         EXPECT_TRUE(t.collider("strawberrymould").enabled());
         EXPECT_FALSE(t.collider("mould").enabled());
     },
     nothing},
    {"treebowldrag",
     {{"upersprite", "@upper"}},
     nothing,
     [](DragRoom& t) {
         // Only the alpha goes to 0; the colour stays white.
         EXPECT_EQ(t.sprite("upper").color, (Color{1, 1, 1, 0}));
     },
     nothing},
    {"jellycolordrag",
     {},
     nothing,
     [](DragRoom& t) {
         // Sibling indices count from 0, so 1 leaves one sibling in front of it.
         EXPECT_EQ(t.obj("item1").transform().sibling_index(), 1) << "after \"label\"";
     },
     nothing},
    {"dollbowldrag",
     {{"hand", "@hand"}},
     [](DragRoom& t) {
         // The loop has no end, so the count of 0 checked below can only come from the pick-up.
         chain(t.obj("hand")).move({1, 1}, 1).loops(-1);
     },
     [](DragRoom& t) {
         EXPECT_FALSE(t.obj("hand").active_self());
         EXPECT_EQ(t.tweens("hand"), 0) << "its pointing loop is stopped";
     },
     nothing},
};

void PrintTo(const ExtrasRow& r, std::ostream* os) {
    *os << r.member;
}

class Extras : public DragRoom, public ::testing::WithParamInterface<ExtrasRow> {};

// Runs one pick-up, move and drop for each row, and leaves what to prepare and what to check to
// the row's three functions.
TEST_P(Extras, PickUpAndReleaseDoTheMembersOwnExtras) {
    const ExtrasRow& r = GetParam();
    give("item1", r.member, r.fields);
    r.before(*this);
    frames(1);
    down(where("item1"));
    r.held(*this);
    move({-2, -2, 0});
    up();
    r.released(*this);
}

INSTANTIATE_TEST_SUITE_P(Members, Extras, ::testing::ValuesIn(extras_rows),
                         [](const auto& info) { return std::string(info.param.member); });

// ---- single behaviours ----

TEST_F(DragRoom, JarPositionsAreTakenAtTheFirstTouchOrAtEveryTouch) {
    struct Row {
        const char* member;
        bool every_touch;
    };
    for (Row r : {Row{"strawberybowldrag", false}, Row{"treebowldrag", true}}) {
        SCOPED_TRACE(r.member);
        // The pass before left the item at another place, so each member starts from the same one.
        obj("item1").transform().set_local_position({0.5f, 0.5f, 0});
        auto& drag = give("item1", r.member);
        frames(1);
        down(where("item1"));
        up();
        // Where the item rests after the first touch. A member that takes the jar position once
        // must still report this after the second touch at (3, -2).
        Vec3 first = where("item1");
        obj("item1").transform().set_position({3, -2, 0});  // the jar step put it elsewhere
        down({3, -2, 0});
        up();
        // jarposition is read through the concrete class, so the cast must match the member named
        // in the row; every_touch tells the two apart.
        Vec3 jar = r.every_touch ? static_cast<treebowldrag&>(drag).jarposition
                                 : static_cast<strawberybowldrag&>(drag).jarposition;
        expect_near(jar, r.every_touch ? Vec3{3, -2, 0} : first, "jarposition");
        // The member is taken off before the next pass, so that a single drag answers each touch.
        obj("item1").remove_component(drag);
        frames(1);
    }
}

TEST_F(DragRoom, TheSpoonInThePotSlidesAlongTheRimOnly) {
    for (const char* member : {"jugdrag", "dollmoulddrag"}) {
        SCOPED_TRACE(member);
        obj("spoon").transform().set_position({-3, -3, 1});
        sprite("spoon").order = 4;
        // Set again in each pass, because the flag is static and the end of the pass before left
        // it false.
        SpoonFlags::isspoonenter = true;
        auto& drag = give("spoon", member);
        frames(1);
        down({-2.9f, -2.9f, 0});  // off-centre by (0.1, 0.1)
        EXPECT_EQ(sprite("spoon").order, 20);
        move({-8, 0, 0});
        // On the rim y is fixed at 1.74 and x is held between -0.57 and 1.57. The offset is (-0.1,
        // -0.1), so a finger at x = -8 asks for -8.1 and gets -0.57, while 0.5 gives 0.4. The
        // depth becomes 0 until the release restores 1.
        expect_near(where("spoon"), {-0.57f, 1.74f, 0}, "far left");
        // Picking up gives order 20; the first move along the rim lowers it to 15.
        EXPECT_EQ(sprite("spoon").order, 15);
        move({9, -4, 0});
        expect_near(where("spoon"), {1.57f, 1.74f, 0}, "far right");
        move({0.5f, 3, 0});
        expect_near(where("spoon"), {0.4f, 1.74f, 0}, "in between");
        up();
        expect_near(where("spoon"), {-3, -3, 1}, "back where it was picked up");
        // A release in the pot keeps the flag set; outside the pot, as checked below, the release
        // clears it.
        EXPECT_TRUE(SpoonFlags::isSpooneDrag) << "still in the pot";

        // Outside the pot the spoon follows the finger freely.
        SpoonFlags::isspoonenter = false;
        down({-2.9f, -2.9f, 0});
        move({-8, 0, 0});
        expect_near(where("spoon"), {-8.1f, -0.1f, 1}, "out of the pot: its own depth");
        EXPECT_EQ(sprite("spoon").order, 20);
        up();
        EXPECT_FALSE(SpoonFlags::isSpooneDrag);
        obj("spoon").remove_component(drag);
        frames(1);
    }
    // Only the object named "spoon" keeps to the rim.
    SpoonFlags::isspoonenter = true;
    // The same member with isspoonenter still set, on an object of another name: it was picked at
    // its centre, so it lands exactly under the finger.
    give("item1", "jugdrag");
    frames(1);
    down(where("item1"));
    move({-8, 0, 0});
    expect_near(where("item1"), {-8, 0, 0}, "not a spoon");
    up();
}

TEST_F(DragRoom, AnObjectPickedOffCentreKeepsItsOffsetAndItsDepth) {
    DragMechanism& drag = give("deep", "dollbowldrag");  // at (-2, 3, 2)
    frames(1);
    down({-1.6f, 2.7f, 0});
    // The offset is the object minus the finger: (-2, 3) - (-1.6, 2.7) = (-0.4, 0.3).
    expect_near(drag.offset, {-0.4f, 0.3f, 0}, "offset");
    EXPECT_NEAR(drag.screenPoint.z, 12, 1e-4) << "depth in front of the camera";
    for (Vec3 finger : {Vec3{0, 0, 0}, Vec3{4, -3, 0}, Vec3{-6.5f, 4.5f, 0}, Vec3{1, 1, 0}}) {
        move(finger);
        // The fingers have z = 0, so the added 2 is the object's own depth: a finger at (4, -3)
        // puts it at (3.6, -2.7, 2).
        expect_near(where("deep"), finger + Vec3{-0.4f, 0.3f, 2}, "while dragged");
    }
    up();
    expect_near(where("deep"), {-2, 3, 2}, "back");
}

TEST_F(DragRoom, ATouchOnAnObjectWhoseDragWasRemovedDoesNothing) {
    Vec3 start = where("item1");
    auto& drag = give("item1", "jugdrag");
    frames(1);
    obj("item1").remove_component(drag);
    frames(1);
    down(start);
    move({-3, -3, 0});
    up();
    expect_near(where("item1"), start, "not moved");
    // A working jugdrag would have raised the order to 20 and played "onclik" at the touch, so
    // both checks show that the pick-up itself never ran.
    EXPECT_EQ(sprite("item1").order, 5);
    EXPECT_TRUE(playing().empty());
}

TEST_F(DragRoom, AStepThatTakesTheObjectWhileHeldEndsTheDragWhereItIs) {
    auto& drag = give("item1", "shopdrag");
    frames(1);
    down(where("item1"));
    move({-3, -3, 0});
    // The member goes away between two moves with the finger still down. The item must stay at
    // (-3, -3): the later move to (3, 3) no longer reaches it, and the release does not send it
    // back.
    obj("item1").remove_component(drag);  // the cart accepts the item
    move({3, 3, 0});
    up();
    expect_near(where("item1"), {-3, -3, 0}, "neither follows nor returns");
}

TEST_F(DragRoom, DollBowlRaisesOnlyAndTakesTheDecorationHand) {
    sprite("item1").order = 40;
    give("item1", "dollbowldrag");
    frames(1);
    down(where("item1"));
    // The member brings a picture from order 5 up to 30, but one that is already higher keeps its
    // order.
    EXPECT_EQ(sprite("item1").order, 40);
    up();

    // The decoration controller's "hand" is read by type and field name. Until the real
    // component is linked, a stand-in carries the same name and field.
    struct DollTopingStandIn : Component {
        Ref<GameObject> hand;
        static void describe(Schema<DollTopingStandIn>& s) {
            s.field("hand", &DollTopingStandIn::hand);
        }
    };
    if (!Registry::find("DollToping")) Registry::add<DollTopingStandIn>("DollToping");
    GameObject& decoration = e.create_object("decoration");
    Component* doll = decoration.add_component(*Registry::find("DollToping"));
    doll->set_enabled(false);  // only its field is wanted here
    set_field(*doll, "hand", "@hand");
    // The decoration object must exist with its field set before this call: the bottle's hand is
    // checked right after it, before any frame has run.
    auto& bottle = static_cast<dollbowldrag&>(give("deep", "dollbowldrag"));
    EXPECT_EQ(bottle.hand.get(), &obj("hand"));
    frames(1);
    down(where("deep"));
    EXPECT_FALSE(obj("hand").active_self());
    up();
}

TEST_F(DragRoom, MembersPlacedInTheSceneReadTheirFieldsByName) {
    frames(1);
    auto* color = obj("bottle_color").get_component<jellycolordrag>();
    // An ASSERT, since the next line reads through the pointer.
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->myBowlLyerIndex, 3);
    EXPECT_EQ(give("item1", "jellycolordrag").type().name, "jellycolordrag");
    // The member just added is the last of its type on the object, and -1 is its index when no
    // field sets one.
    EXPECT_EQ(obj("item1").get_components<jellycolordrag>().back()->myBowlLyerIndex, -1);
    auto* mould = obj("filledmould").get_component<jellymoulddrag>();
    ASSERT_NE(mould, nullptr);
    EXPECT_EQ(mould->oven.get(), &obj("freezer"));
    auto* jar = obj("creamjar").get_component<treebowldrag>();
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(jar->index, 2);
    EXPECT_EQ(jar->upersprite.get(), &obj("upper"));
    expect_near(jar->objlocalposition, {0, 4, 0}, "remembered before its first frame");
}

// ---- the shop's and the mixing scene's current item ----

struct ItemRow {
    // Names the case in the test's name and in failure messages.
    const char* what;
    const char* member;
    bool item_current;  // the counter names "item1" (else an item that no longer exists)
    bool flour_spoon;   // an object "FlourSpoon_1 (1)" exists
    int held_order;     // the picture starts at order 5
    bool pick_sound;
    bool returns;
};

// Being the current item comes first: with the flour spoon present the mixing member gives order
// 20 only to an item that is not current, and 30 otherwise. An item that is not current stays
// where it is dropped.
const ItemRow item_rows[] = {
    {"shop_current", "shopdrag", true, false, 30, true, true},
    {"shop_done", "shopdrag", false, false, 5, false, false},
    {"mixing_current", "Dragcakemixing", true, false, 30, false, true},
    {"mixing_done", "Dragcakemixing", false, false, 5, false, false},
    {"mixing_flour_spoon_done", "Dragcakemixing", false, true, 20, false, false},
    {"mixing_flour_spoon_current", "Dragcakemixing", true, true, 30, false, true},
};

void PrintTo(const ItemRow& r, std::ostream* os) {
    *os << r.what;
}

class CurrentItem : public DragRoom, public ::testing::WithParamInterface<ItemRow> {};

TEST_P(CurrentItem, ExtrasAndTheReturnWaitForTheCurrentItem) {
    const ItemRow& r = GetParam();
    // Counter value 1 stands for "item1"; 18 and 13 are past the items of the room. Both static
    // counters are set whichever member is tested, so no value from an earlier test is left in
    // use.
    StepCounters::shop_itemcounter = r.item_current ? 1 : 18;
    StepCounters::mixing_counter = r.item_current ? 1 : 13;
    // Created before the member is added, so the member finds it whenever it looks.
    if (r.flour_spoon) e.create_object("FlourSpoon_1 (1)");
    Vec3 start = where("item1");
    give("item1", r.member);
    chain(obj("item1")).move_z(0, 1).loops(-1);  // an idle bob that leaves the drag alone
    frames(1);
    down(start);
    EXPECT_EQ(sprite("item1").order, r.held_order);
    EXPECT_EQ(playing().count("itempicksound"), r.pick_sound ? 1u : 0u);
    // Only shopdrag stops the bob, and only on the current item; in the other rows the endless
    // tween is still counted as 1.
    bool bob_stopped = std::string(r.member) == "shopdrag" && r.item_current;
    EXPECT_EQ(tweens("item1"), bob_stopped ? 0 : 1);
    move({-3, -3, 0});
    up();
    // The item was picked at its centre, so one that does not return lies exactly at the last
    // finger position.
    expect_near(where("item1"), r.returns ? start : Vec3{-3, -3, 0}, "after release");
}

INSTANTIATE_TEST_SUITE_P(Counters, CurrentItem, ::testing::ValuesIn(item_rows),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace toolkit_test
