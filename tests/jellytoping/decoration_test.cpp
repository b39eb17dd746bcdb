// The jelly and its panels as the mould and the flavour chosen earlier make them; a shape and a
// cream flying from their buttons onto the jelly and replacing its pictures; a sprinkle pour,
// after which the panel row and the next button come back.
#include <string>

#include "tests/jellytoping/jellytoping_fixture.hpp"

namespace jellytoping_test {
namespace {

using Decoration = JellyTopingTest;

// The frame that loads the scene is checked before any step, and the panels' states after one, so
// a picture that is only right once the scripts have started fails here.
TEST_F(Decoration, TheJellyAndThePanelsFollowTheMouldAndTheFlavour) {
    struct Row {
        int mould, flavour;
    };
    // Flavours 0 to 3 come up once each and moulds 0 to 2 at least once, so four loads reach every
    // number without running all twelve pairs.
    for (const Row r : {Row{0, 0}, Row{1, 2}, Row{2, 3}, Row{2, 1}}) {
        SCOPED_TRACE(std::string(kMoulds[r.mould]) + " " + kFlavours[r.flavour]);
        // Already in the frame that loads the scene, which is drawn before anything starts.
        load_with(r.mould, r.flavour);
        // A fatal assertion inside a helper returns only from that helper, so the test has to stop
        // itself before it looks at a scene that did not load.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(sprite("jellycake").picture.name(), jelly_picture(r.mould, kFlavours[r.flavour]))
            << "the jelly that came out of the freezer";
        EXPECT_EQ(sprite("jellycake").color.a, 1);
        // These two are hidden by a zero scale, not by being switched off, so the scale is what
        // has to be checked.
        EXPECT_EQ(local_scale("shape1origin").x, 0) << "no shape chosen yet";
        EXPECT_EQ(local_scale("shape1originup").x, 0) << "no cream yet";
        EXPECT_EQ(image("shapemain"), std::string("jellytoping/title-shapes-") + kMoulds[r.mould]);
        // Buttons count from 1 and the tables from 0: k = 3 compares shapebutton4picture with
        // kShapes[3].
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(image("shapebutton" + std::to_string(k + 1) + "picture"),
                      jelly_picture(r.mould, kShapes[k]));
        EXPECT_EQ(image("creammain"), std::string("jellytoping/title-cream-") + kMoulds[r.mould]);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(image("creambutton" + std::to_string(k + 1) + "picture"),
                      cream_picture(r.mould, k));
        // This step has to stay below the picture checks, which are about the frame before it.
        a.step();
        EXPECT_TRUE(obj("selection1").active_self());
        EXPECT_FALSE(obj("selection2").active_self());
        EXPECT_FALSE(obj("selection3").active_self());
        EXPECT_FALSE(pressable("selection2button")) << "locked until a shape";
        EXPECT_FALSE(pressable("selection3button")) << "locked until a cream";
        EXPECT_FALSE(obj("nextbutton").active_self());
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A mould number from a broken record is logged and the scene keeps its own pictures.
TEST_F(Decoration, AMouldOutsideTheSetsIsLoggedAndTheSceneGoesOn) {
    // Cleared before opening, so that the line found below can only come from this load.
    logs.clear();
    open_with(7, 0);
    // Mould 7 falls back to the picture of mould 0 with flavour 0, the one already in the scene.
    EXPECT_EQ(sprite("jellycake").picture.name(), jelly_picture(0, "strawberry"));
    bool logged = false;
    for (const auto& line : logs.lines())
        logged = logged || line.text.find("mould 7") != std::string::npos;
    EXPECT_TRUE(logged);
    ASSERT_TRUE(a.tap("shapebutton2"));
    // The flight lasts 1 s, and the extra 0.1 s leaves room for the landing.
    a.wait(1.1);
    EXPECT_EQ(sprite("shape1origin").color.a, 1) << "the shape still lands";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Decoration, AShapeAndACreamFlyOntoTheJellyAndReplaceItsPictures) {
    open_with(1, 2);
    // Taken before the tap as the reference for where the copy starts; only x is compared, with
    // half a unit of slack.
    const Vec3 from = button_world("shapebutton4");
    ASSERT_TRUE(a.tap("shapebutton4"));
    EXPECT_TRUE(pressable("selection2button")) << "the first shape unlocks the creams";
    // These are plain pointers to copies that vanish on landing, so they may be used only until
    // the wait below, and the list is fetched afresh for the cream.
    std::vector<GameObject*> flying = copies("cakeshapeprefeb");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->picture.name(),
              jelly_picture(1, "blueberry"));
    // In flight the order is 100, far above the 8 of the landed shape and the 17 of the landed
    // cream, so the copy passes in front of both.
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->order, 100);
    EXPECT_NEAR(flying[0]->transform().position().x, from.x, 0.5f) << "from the finger";
    EXPECT_EQ(sprite("shape1origin").color.a, 0) << "not before it lands";

    // One frame beyond the second, so that the frame that lands the shape has run.
    a.wait(1 + kFrame_s);
    EXPECT_TRUE(copies("cakeshapeprefeb").empty()) << "the copy is gone after its second";
    EXPECT_EQ(sprite("shape1origin").picture.name(), jelly_picture(1, "blueberry"));
    EXPECT_EQ(sprite("shape1origin").color.a, 1);
    EXPECT_EQ(sprite("shape1origin").order, 8);
    expect_at(local_scale("shape1origin"), {1, 1, 1}, "the shape shows");
    EXPECT_EQ(sprite("jellycake").color.a, 0) << "the plain jelly goes";
    EXPECT_TRUE(sound_playing("subtask"));

    ASSERT_TRUE(a.tap("selection2button"));
    EXPECT_TRUE(obj("selection2").active_self());
    EXPECT_FALSE(obj("selection1").active_self());
    ASSERT_TRUE(a.tap("creambutton3"));
    EXPECT_TRUE(pressable("selection3button")) << "the first cream unlocks the sprinkles";
    flying = copies("cakecreamprefeb");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->picture.name(), cream_picture(1, 2));
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->order, 100);
    a.wait(1 + kFrame_s);
    EXPECT_EQ(sprite("shape1originup").picture.name(), cream_picture(1, 2));
    // 17 against the shape's 8 keeps the cream on top of the shape.
    EXPECT_EQ(sprite("shape1originup").order, 17);
    expect_at(local_scale("shape1originup"), {1, 1, 1}, "the cream shows");

    // Both can be changed again: each choice replaces its picture.
    ASSERT_TRUE(a.tap("creambutton1"));
    a.wait(1.1);
    EXPECT_EQ(sprite("shape1originup").picture.name(), cream_picture(1, 0));
    // The shape buttons sit on the first panel, which closed when the creams opened, so it has to
    // be brought back first.
    ASSERT_TRUE(a.tap("selection1button"));
    ASSERT_TRUE(a.tap("shapebutton5"));
    a.wait(1.1);
    EXPECT_EQ(sprite("shape1origin").picture.name(), jelly_picture(1, "stripes"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A choice made while the last touch lay outside the ±12 square waits for the next touch step.
TEST_F(Decoration, AChoiceWaitsWhileTheTouchIsOutsideTheSquare) {
    // x = 12.5 is past 12 while y = 0 is within it: one coordinate outside is enough to hold a
    // choice back.
    ASSERT_TRUE(a.down({12.5f, 0}));
    a.step();
    ASSERT_TRUE(a.up());
    a.step();
    // The method is called directly because tapping the button would itself be a new touch inside
    // the square. The argument counts from 0, so 2 is the lime shape that lands at the end.
    ASSERT_TRUE(a.call(kScene, "cakeshapemethod", Arg::of(2)));
    // top1 stays true while the choice is pending and drops once the copy has been made; the
    // unlocking of the creams waits with it.
    EXPECT_TRUE(controller().top1) << "held back";
    EXPECT_TRUE(copies("cakeshapeprefeb").empty());
    EXPECT_FALSE(pressable("selection2button"));

    ASSERT_TRUE(a.down({-2.5f, 3}));
    a.step();
    ASSERT_TRUE(a.up());
    EXPECT_FALSE(controller().top1);
    std::vector<GameObject*> flying = copies("cakeshapeprefeb");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying[0]->transform().position().x, -2.5f, 0.3f) << "from the new touch";
    a.wait(1.1);
    EXPECT_EQ(sprite("shape1origin").picture.name(), jelly_picture(0, "lime"));
}

TEST_F(Decoration, ASprinklePourThenThePanelRowAndTheNextButtonComeBack) {
    to_the_sprinkles();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(obj("selection3").active_self());
    EXPECT_FALSE(obj("selectionpannel").active_self()) << "the sprinkle panel hides the row";
    // Read before the first pour, because the bottle is put away elsewhere afterwards; both pours
    // are measured against this spot.
    const Vec3 pour_spot = pos("splashbottle8");
    EXPECT_FALSE(sprite("splashbottle8").enabled()) << "the bottle shows only while it pours";

    // The 3 runs through all the names that follow: bottle-3, rain3 and sprinkle-3.
    ASSERT_TRUE(a.tap("sprinklebutton3"));
    for (int b = 1; b <= 4; ++b)
        EXPECT_FALSE(pressable("sprinklebutton" + std::to_string(b))) << "off during the pour";
    std::vector<GameObject*> flying = copies("bottelprefeb");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->picture.name(), "jellytoping/bottle-3");
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->order, 50);
    // Scale and renderer are separate switches: the renderer is already on during the flight, and
    // only the zero scale hides the bottle until the copy lands.
    expect_at(local_scale("splashbottle8"), {0, 0, 0}, "hidden while the copy flies");
    EXPECT_TRUE(sprite("splashbottle8").enabled()) << "its picture is switched on";

    // The rain starting marks the landing, and the 3 s of the pour are counted from there.
    ASSERT_TRUE(wait_until([&] { return emitting("rain3"); }, 1.2));
    const double landed = now();
    EXPECT_EQ(sprite("splashbottle8").picture.name(), "jellytoping/bottle-3");
    EXPECT_NEAR(obj("splashbottle8").transform().euler().z, 130, 0.5f);
    EXPECT_EQ(sprite("splashbottle8").order, 16);
    expect_at(local_scale("splashbottle8"), {1, 1, 1}, "it pours");
    expect_at(pos("splashbottle8"), pour_spot, "above the jelly");
    ASSERT_EQ(controller().customsprinkles.size(), 11u);
    // A set compares which sprinkles are lit, whatever their order. It holds the objects
    // themselves, so the checks after the second pour rely on the same sprinkles staying in the
    // scene.
    std::set<GameObject*> drawn;
    for (const Ref<GameObject>& d : controller().customsprinkles) drawn.insert(d.get());
    a.wait(0.5);
    EXPECT_EQ(lit_sprinkles(), drawn);
    for (GameObject* o : drawn)
        EXPECT_EQ(o->get_component<SpriteRenderer>()->picture.name(), "jellytoping/sprinkle-3");

    // Still raining two frames before 3 s and stopped one frame after it: together the two checks
    // pin the length of the pour.
    run_to(landed + 3 - 2 * kFrame_s);
    EXPECT_TRUE(emitting("rain3"));
    EXPECT_FALSE(obj("nextbutton").active_self());
    run_to(landed + 3 + kFrame_s);
    EXPECT_FALSE(emitting("rain3"));
    expect_at(pos("splashbottle8"), {2.61f, -3.2f, 0}, "the bottle is put away");
    EXPECT_FALSE(sprite("splashbottle8").enabled()) << "and its picture is off";
    EXPECT_NEAR(obj("splashbottle8").transform().euler().z, 0, 1e-3f);
    EXPECT_EQ(sprite("splashbottle8").order, 50);
    EXPECT_TRUE(obj("nextbutton").active_in_hierarchy());
    EXPECT_TRUE(obj("selectionpannel").active_in_hierarchy());
    for (const char* panel : {"selection1", "selection2", "selection3"})
        EXPECT_FALSE(obj(panel).active_self()) << panel;
    // The button's own flag is read because selection3 is closed at this point, so the buttons
    // cannot be pressed whatever the flag says.
    for (int b = 1; b <= 4; ++b)
        EXPECT_TRUE(obj("sprinklebutton" + std::to_string(b)).get_component<Button>()->interactable)
            << "on again, for the next time the panel opens";
    for (GameObject* o : drawn) EXPECT_EQ(o->get_component<SpriteRenderer>()->color.a, 1);

    // A second pour starts from the same spot and lights the same places in its picture.
    ASSERT_TRUE(a.tap("selection3button"));
    // Counted from 0, so this is the first sprinkle, a different one from the third used above.
    sprinkle(0);
    ASSERT_FALSE(HasFatalFailure());
    expect_at(pos("splashbottle8"), pour_spot, "the second pour is above the jelly too");
    a.wait(0.5);
    // Equal sets also mean that the second pour adds no places to those of the first.
    EXPECT_EQ(lit_sprinkles(), drawn) << "the first eleven draws again";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace jellytoping_test
