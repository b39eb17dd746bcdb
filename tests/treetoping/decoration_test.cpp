// The shapes and the sprinkles of "treetoping": a shape flies from its button onto the tree and
// the tree takes its picture; a bottle of sprinkles flies onto the pouring bottle, which tips
// and rains while eleven sprinkles fade in, then stands beside the cake with the next button.
#include <algorithm>
#include <set>
#include <string>

#include "tests/treetoping/treetoping_fixture.hpp"

namespace treetoping_test {
namespace {

using Decoration = TreeTopingTest;

TEST_F(Decoration, AShapeFliesOntoTheTreeAndTheTreeTakesItsPicture) {
    to_the_shapes();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(obj("shapesnext").active_self());
    const Vec3 from = button_world("shapebutton3");
    ASSERT_TRUE(a.tap("shapebutton3"));
    EXPECT_TRUE(obj("shapesnext").active_self()) << "a shape brings the next button";
    std::vector<GameObject*> flying = copies("cakeshapeprefeb");
    ASSERT_EQ(flying.size(), 1u);
    SpriteRenderer* copy = flying[0]->get_component<SpriteRenderer>();
    EXPECT_EQ(copy->picture.name(), "treetoping/shape-bell");
    EXPECT_EQ(copy->order, 100);
    EXPECT_NEAR(flying[0]->transform().position().x, from.x, 0.5f) << "from the finger";
    EXPECT_FALSE(controller().top1);
    EXPECT_EQ(sprite("shapetree").color.a, 0) << "not before it lands";

    // One frame more than the flight, so the landing has been handled. The copy is destroyed by
    // now: the pointers in flying and copy must not be used after this wait.
    a.wait(1 + kFrame_s);
    EXPECT_TRUE(copies("cakeshapeprefeb").empty()) << "the copy is gone after its second";
    EXPECT_EQ(sprite("shapetree").picture.name(), "treetoping/shape-bell");
    EXPECT_EQ(sprite("shapetree").color.a, 1);
    EXPECT_EQ(sprite("shapetree").order, 35);
    expect_at(local_scale("shapetree"), {1, 1, 1}, "the shape shows");
    // As a child of the cake the shape moves along with it and belongs to the pictures that are
    // bitten away later.
    EXPECT_EQ(obj("shapetree").transform().parent(), &obj("dummycalke").transform());
    EXPECT_TRUE(sound_playing("subtask"));

    // Another shape replaces it.
    ASSERT_TRUE(a.tap("shapebutton1"));
    a.wait(1.1);
    EXPECT_EQ(sprite("shapetree").picture.name(), "treetoping/shape-star");

    ASSERT_TRUE(a.tap("shapesnext"));
    EXPECT_FALSE(obj("treework").active_self());
    EXPECT_TRUE(obj("sprinklespanel").active_in_hierarchy());
    EXPECT_FALSE(obj("next3button").active_self());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Decoration, ASprinklePourLightsElevenDrawsWithTheButtonsOffThenTheBottleRests) {
    to_the_sprinkles();
    ASSERT_FALSE(HasFatalFailure());
    // Read before the tap, since the bottle is hidden during the flight and ends the pour at
    // another place.
    const Vec3 pour_spot = pos("treebotttel");
    ASSERT_TRUE(a.tap("sprinklebutton2"));
    for (int b = 1; b <= 4; ++b)
        EXPECT_FALSE(pressable("sprinklebutton" + std::to_string(b))) << "off during the pour";
    std::vector<GameObject*> flying = copies("bottelprefeb");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->picture.name(), "treetoping/bottle-2");
    EXPECT_EQ(flying[0]->get_component<SpriteRenderer>()->order, 200);
    expect_at(local_scale("treebotttel"), {0, 0, 0}, "the pouring bottle hides meanwhile");

    // The start of the rain serves as the sign of landing. The loop stops at that moment, so the
    // time taken next is the zero point for the three-second pour.
    ASSERT_TRUE(wait_until([&] { return emitting("rain2"); }, 1.2));
    const double landed = now();
    EXPECT_TRUE(copies("bottelprefeb").empty());
    EXPECT_EQ(sprite("treebotttel").picture.name(), "treetoping/bottle-2");
    EXPECT_NEAR(obj("treebotttel").transform().euler().z, 130, 0.5f);
    EXPECT_EQ(sprite("treebotttel").order, 110);
    expect_at(pos("treebotttel"), pour_spot, "pours above the tree");

    // Eleven draws from the fourteen places, kept; the places drawn light up in kind 2.
    const std::vector<Ref<GameObject>>& drawn = controller().customsprinkles;
    ASSERT_EQ(drawn.size(), 11u);
    // The list may hold one place several times, while a place can light up only once. The set
    // folds the repeats: eleven draws with two repeats leave nine places.
    std::set<GameObject*> distinct;
    for (const Ref<GameObject>& d : drawn) distinct.insert(d.get());
    a.wait(0.5);
    EXPECT_EQ(lit_sprinkles(), distinct);
    // With fourteen places, eleven draws almost always repeat one: fewer than eleven show.
    EXPECT_LT(distinct.size(), 11u);
    for (GameObject* o : distinct)
        EXPECT_EQ(o->get_component<SpriteRenderer>()->picture.name(), "treetoping/sprinkle-2");

    // Two frames before the three seconds and one frame after them bracket the end of the pour, so
    // an end that comes too early fails as well as one that comes too late.
    run_to(landed + 3 - 2 * kFrame_s);
    EXPECT_TRUE(emitting("rain2"));
    EXPECT_FALSE(pressable("sprinklebutton1")) << "still pouring";
    EXPECT_FALSE(obj("next3button").active_self());
    run_to(landed + 3 + kFrame_s);
    EXPECT_FALSE(emitting("rain2"));
    expect_at(pos("treebotttel"), {2.94f, -2.587f, 0}, "the bottle rests beside the cake");
    EXPECT_NEAR(obj("treebotttel").transform().euler().z, 0, 1e-3f);
    // The order drops from 110 while pouring to 50 at rest.
    EXPECT_EQ(sprite("treebotttel").order, 50);
    EXPECT_TRUE(obj("next3button").active_in_hierarchy());
    for (int b = 1; b <= 4; ++b) EXPECT_TRUE(pressable("sprinklebutton" + std::to_string(b)));
    for (GameObject* o : distinct) EXPECT_EQ(o->get_component<SpriteRenderer>()->color.a, 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Decoration, ASecondPourLightsTheSamePlacesInTheNewPictureFromThePourSpot) {
    to_the_sprinkles();
    ASSERT_FALSE(HasFatalFailure());
    const Vec3 pour_spot = pos("treebotttel");
    // The argument counts from 0 and the scene's names from 1: sprinkle(0) goes with rain1, while
    // the tap on sprinklebutton4 below goes with rain4.
    sprinkle(0);
    ASSERT_FALSE(HasFatalFailure());
    // Outlasts the three-second pour, after which the buttons take taps again.
    a.wait(3.1);
    // Kept as a copy, because the next choice puts these sprinkles out and the comparison at the
    // end needs them.
    const std::set<GameObject*> first = lit_sprinkles();
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(a.tap("sprinklebutton4"));
    EXPECT_TRUE(lit_sprinkles().empty()) << "the old sprinkles vanish at the choice";
    ASSERT_TRUE(wait_until([&] { return emitting("rain4"); }, 1.2));
    EXPECT_FALSE(emitting("rain1"));
    // The first pour left the bottle at rest beside the cake, so the second has to bring it back
    // here before it rains.
    expect_at(pos("treebotttel"), pour_spot, "the second pour is over the tree too");
    EXPECT_EQ(controller().customsprinkles.size(), 22u) << "the list is never cleared";
    a.wait(0.5);
    // The list now holds 22 entries, yet only the first eleven count for what is shown. If the new
    // draws were used, other places would most likely light up.
    EXPECT_EQ(lit_sprinkles(), first) << "the first eleven draws again";
    for (GameObject* o : first)
        EXPECT_EQ(o->get_component<SpriteRenderer>()->picture.name(), "treetoping/sprinkle-4");
}

}  // namespace
}  // namespace treetoping_test
