// The scene "dolltoping" as a player meets it: the real scene file, a finger on the real picture
// buttons, the headless clock. The unlock chain, the flying copies, the bottle's pour and its
// timings, what a touch outside the square leaves waiting, and that a waiting bottle can be
// poured whatever was chosen around it.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "steps/finishing/DollToping.hpp"
#include "tests/dolltoping/dolltoping_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"

namespace dolltoping_test {
namespace {

using Decoration = DollTopingTest;

// Each choice of the chain: what it unlocks, and what its part looks like once the copy landed.
TEST_F(Decoration, EachChoiceUnlocksTheNextPanelAndDressesItsPart) {
    EXPECT_TRUE(pressable("selection1button"));
    EXPECT_TRUE(pressable("selection7button")) << "the doll tops are open from the start";
    for (int n = 2; n <= 6; ++n) {
        const std::string b = "selection" + std::to_string(n) + "button";
        EXPECT_FALSE(pressable(b)) << b;
        EXPECT_TRUE(padlocked(b)) << b << " shows its padlock";
    }

    struct Row {
        const char* panel;
        const char* picture;
        const char* unlocks;  // nullptr: the bottle waits for its pour
        const char* part;
        const char* shows;
        int order;
        Vec3 scale;
    };
    const Row rows[] = {
        {"selection1button",
         "bottombutton3",
         "selection2button",
         "bottomcake",
         "dolltoping/bottom-3",
         8,
         {1, 1, 1}},
        {"selection2button",
         "dressbutton2",
         "selection3button",
         "dress",
         "dolltoping/dress-2",
         19,
         {1, 1, 1}},
        {"selection3button",
         "hairbutton4",
         "selection4button",
         "hair",
         "dolltoping/hair-4",
         19,
         {1, 1, 1}},
        {"selection5button",
         "decobutton1",
         nullptr,
         "dolldecoration",
         "dolltoping/deco-1",
         18,
         {1, 0.9f, 1}},
        {"selection7button",
         "topbutton2",
         "selection6button",
         "dolltop",
         "dolltoping/top-2",
         20,
         {1, 0.9f, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        if (std::string(r.panel) == "selection5button") {
            // Button 5 opens only once a colour has been poured.
            EXPECT_FALSE(pressable("selection5button"));
            choose("selection4button", "bottlebutton1");
            a.wait(1.1);
            EXPECT_FALSE(pressable("selection5button")) << "not before the pour";
            pour();
            EXPECT_TRUE(pressable("selection5button"));
            EXPECT_FALSE(padlocked("selection5button"));
            EXPECT_FALSE(obj("nextbutton").active_self());
        }
        choose(r.panel, r.picture);
        if (r.unlocks) {
            EXPECT_TRUE(pressable(r.unlocks)) << "unlocked as the copy is sent";
            EXPECT_FALSE(padlocked(r.unlocks));
        }
        a.wait(1.1);
        EXPECT_EQ(sprite(r.part).picture.name(), r.shows);
        EXPECT_EQ(sprite(r.part).order, r.order);
        expect_at(local_scale(r.part), r.scale, "scale of the part");
        EXPECT_EQ(obj(r.part).transform().parent(), &obj("doll").transform());
    }
    EXPECT_TRUE(obj("nextbutton").active_self()) << "a decoration shows the next button";
    EXPECT_EQ(sprite("bottomcake").color.a, 1);
    EXPECT_EQ(sprite("bottomcakedummy").color.a, 0);
    expect_at(local_scale("dressdummy"), {0, 0, 0}, "the plain dress has gone");
    expect_at(local_scale("hairdummy"), {0, 0, 0}, "the plain hair has gone");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Decoration, TwoDressesInQuickSuccessionSendTwoCopiesAndTheSecondWins) {
    choose("selection1button", "bottombutton1");
    a.wait(1.1);
    ASSERT_TRUE(a.tap("selection2button"));
    const Vec3 from1 = button_world("dressbutton1");
    const Vec3 from3 = button_world("dressbutton3");
    ASSERT_TRUE(a.tap("dressbutton1"));
    ASSERT_TRUE(a.tap("dressbutton3"));
    std::vector<GameObject*> copies = flying("dressprefeb");
    ASSERT_EQ(copies.size(), 2u);
    // Each copy starts where its button was touched; the first has flown two frames already.
    EXPECT_NEAR(copies[1]->transform().position().x, from3.x, 1e-3f);
    EXPECT_NEAR(copies[1]->transform().position().y, from3.y, 1e-3f);
    EXPECT_GT(copies[0]->transform().position().x, from1.x) << "on its way to the dress";
    EXPECT_LT(copies[0]->transform().position().x, from1.x + 0.6f);
    EXPECT_EQ(copies[0]->get_component<SpriteRenderer>()->picture.name(), "dolltoping/dress-1");
    EXPECT_EQ(copies[1]->get_component<SpriteRenderer>()->picture.name(), "dolltoping/dress-3");
    EXPECT_EQ(copies[0]->get_component<SpriteRenderer>()->order, 20);
    EXPECT_EQ(copies[0]->transform().parent(), &obj("doll").transform());

    // The first lands (and the dress takes the choice now recorded: the second's).
    run_to(now() + 1.0 - 3 * kFrame_s);
    EXPECT_EQ(flying("dressprefeb").size(), 2u) << "both still in the air";
    a.wait(2 * kFrame_s);
    EXPECT_EQ(flying("dressprefeb").size(), 1u) << "the first is gone after its second";
    EXPECT_EQ(sprite("dress").picture.name(), "dolltoping/dress-3");
    a.wait(2 * kFrame_s);
    EXPECT_TRUE(flying("dressprefeb").empty());
    EXPECT_EQ(sprite("dress").picture.name(), "dolltoping/dress-3");
    expect_at(local_scale("dress"), {1, 1, 1}, "the dress shows");
}

TEST_F(Decoration, ABottleChoiceHidesTheNextButtonUntilADecoration) {
    dress_up_to_the_decorations();
    ASSERT_FALSE(HasFatalFailure());
    choose("selection5button", "decobutton2");
    EXPECT_TRUE(obj("nextbutton").active_self());
    choose("selection4button", "bottlebutton3");
    EXPECT_FALSE(obj("nextbutton").active_self()) << "hidden by the bottle choice";
    a.wait(1.1);
    pour();
    EXPECT_FALSE(obj("nextbutton").active_self()) << "the pour does not bring it back";
    choose("selection5button", "decobutton4");
    EXPECT_TRUE(obj("nextbutton").active_self());
}

TEST_F(Decoration, TheBottlePoursWithTheButtonsOffAndFillsTheDress) {
    GameManager::Instance().fiilingimage = true;
    dress_up_to_the_decorations(false);
    ASSERT_FALSE(HasFatalFailure());
    choose("selection4button", "bottlebutton2");
    EXPECT_TRUE(sprite("dyering").is_active_and_enabled()) << "the drop target shows";
    a.wait(1.1);
    // Landed: the bottle is the chosen one, ready to drag, and the hand shows the way.
    EXPECT_EQ(sprite("bottledrop").picture.name(), "dolltoping/bottle-2");
    expect_at(local_scale("bottledrop"), {1, 1, 1}, "the bottle shows");
    EXPECT_TRUE(obj("bottledrop").get_component<dollbowldrag>()->is_active_and_enabled());
    EXPECT_TRUE(collider_on("bottledrop"));
    EXPECT_TRUE(obj("hand").active_in_hierarchy());
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-1")
        << "the first landing of the run leaves the filling's picture alone";

    const double arrived = drag_bottle_in();
    ASSERT_GT(arrived, 0) << "the pouring area did not take the bottle";
    EXPECT_FALSE(obj("hand").active_in_hierarchy()) << "the drag hid the hand";
    const std::vector<Button*> off = buttons_off();
    ASSERT_GT(off.size(), 20u);
    for (Button* b : off) EXPECT_FALSE(b->interactable) << b->game_object().name();
    expect_at(pos("bottledrop"), {2, 3.49f, 0}, "the bottle pours from here");
    ASSERT_TRUE(wait_until([&] { return emitting("careemp"); }, 0.3));
    EXPECT_NEAR(obj("bottledrop").transform().euler().z, 100, 0.5f);
    EXPECT_NEAR(now() - arrived, 0.1, 2 * kFrame_s) << "the tilt takes 0.1 s";

    // The bowl fills (1 s later, in 1.5 s); then the pour ends step by step.
    ASSERT_TRUE(wait_until([&] { return local_scale("bowl clr-1").x >= 1; }, 3));
    const double full = now();
    EXPECT_NEAR(full - arrived, 2.6, 2 * kFrame_s);
    run_to(full + 0.5 + kFrame_s);
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-2");
    EXPECT_EQ(sprite("fillingimage").color.a, 1);
    EXPECT_TRUE(GameManager::Instance().fiilingimage) << "not before the pour is done";
    for (Button* b : off) EXPECT_FALSE(b->interactable) << b->game_object().name();
    run_to(full + 1.5 + kFrame_s);
    for (Button* b : off) EXPECT_TRUE(b->interactable) << b->game_object().name();
    EXPECT_FALSE(GameManager::Instance().fiilingimage) << "the first pour of the run is done";
    EXPECT_FALSE(emitting("careemp"));
    EXPECT_FALSE(sprite("dyering").is_active_and_enabled());
    EXPECT_TRUE(animating("fillingimage")) << "the dress fills";
    const float early = sprite("fillingimage").size.y;
    run_to(full + 1.5 + 0.75);
    EXPECT_GT(sprite("fillingimage").size.y, early + 1) << "growing";
    run_to(full + 2.5 + kFrame_s);
    EXPECT_LT(sprite("fillingimage").size.y, 4.5f) << "not before 1.5 s";
    run_to(full + 3 + kFrame_s);
    EXPECT_NEAR(sprite("fillingimage").size.y, 4.5f, 1e-3f) << "full";
    EXPECT_NEAR(sprite("fillingimage").size.x, DollToping::kFillingWidth, 1e-6f);
    expect_at(local_scale("bowl clr-1"), {0, 0, 0}, "the bowl has shrunk away");
    EXPECT_EQ(obj("fillingimage").transform().parent(), &obj("doll").transform());
    expect_at(local_scale("bottledrop"), {0, 0, 0}, "the bottle has gone");
    // The bottle keeps a drag member and a collider, both off, for the next colour.
    ASSERT_NE(obj("bottledrop").get_component<dollbowldrag>(), nullptr);
    EXPECT_FALSE(obj("bottledrop").get_component<dollbowldrag>()->enabled());
    EXPECT_FALSE(collider_on("bottledrop"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A later bottle sets the filling's picture as it lands (from toppartimage); the pour replaces
// it with the bottle's own (topint3) half a second after the bowl is full.
TEST_F(Decoration, ALaterPourShowsTheLandingPictureThenTheBottles) {
    GameManager::Instance().fiilingimage = true;
    dress_up_to_the_decorations();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(GameManager::Instance().fiilingimage);
    choose("selection4button", "bottlebutton2");
    EXPECT_TRUE(sprite("dyering").is_active_and_enabled()) << "the drop target shows again";
    // A stray index setter before the landing: the landing reads what is recorded then.
    ASSERT_TRUE(a.call("dolltoping", "dropimagechenge", Arg::of(3)));
    a.wait(1.1);
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-4") << "set at the landing";
    EXPECT_EQ(sprite("fillingimage").color.a, 0) << "hidden until the pour";
    EXPECT_EQ(sprite("fillingimage").size.y, 0);
    EXPECT_FALSE(animating("fillingimage"));
    ASSERT_GT(drag_bottle_in(), 0);
    ASSERT_TRUE(wait_until([&] { return local_scale("bowl clr-1").x >= 1; }, 3));
    const double full = now();
    run_to(full + 0.5 - 2 * kFrame_s);
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-4");
    run_to(full + 0.5 + kFrame_s);
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-2");
}

// A choice whose touch lies outside the ±12 square waits; the next touch step sends it.
TEST_F(Decoration, ATouchOutsideTheSquareLeavesTheChoiceWaiting) {
    // The finger was last far to the left of the screen (x < -12 in the world).
    a.down_px({-2000, 360});
    a.step();
    ASSERT_TRUE(a.up());
    a.step();
    ASSERT_TRUE(a.call("dolltoping", "Bottommethod", Arg::of(1)));
    a.step();
    EXPECT_LT(controller().offset.x, -12);
    EXPECT_TRUE(controller().top1);
    EXPECT_TRUE(flying("bottomprefeb").empty());
    EXPECT_FALSE(pressable("selection2button"));

    // A touch on the scene itself (no button there) is the next touch step.
    const Vec2 spot{-3.8f, -4.7f};
    ASSERT_TRUE(a.down(spot));
    a.step();
    ASSERT_TRUE(a.up());
    EXPECT_FALSE(controller().top1);
    ASSERT_EQ(flying("bottomprefeb").size(), 1u);
    EXPECT_NEAR(flying("bottomprefeb")[0]->transform().position().x, spot.x, 0.05f);
    EXPECT_TRUE(pressable("selection2button"));
    a.wait(1.1);
    EXPECT_EQ(sprite("bottomcake").picture.name(), "dolltoping/bottom-2");
}

// A doll top sends the pouring area out of view; a bottle chosen after that can still be poured.
TEST_F(Decoration, ABottleAfterADollTopCanStillBePoured) {
    choose("selection7button", "topbutton1");
    a.wait(0.6);
    expect_sent_away("dropingdye", {10, 10, 0}, "out of view");
    dress_up_to_the_decorations(false);
    ASSERT_FALSE(HasFatalFailure());
    choose("selection4button", "bottlebutton4");
    a.step();
    expect_at(pos("dropingdye"), {0, 1.8f, 0}, "back over the doll");
    a.wait(1.1);
    ASSERT_GT(drag_bottle_in(), 0);
    EXPECT_TRUE(wait_until([&] { return pressable("selection5button"); }, 5));
}

// A second colour chosen just before the first bottle is dragged in lands while the first one
// pours: it is not lost, but waits for the pour to end, then stands ready to be poured itself.
TEST_F(Decoration, ABottleThatLandsDuringAPourWaitsForItsEnd) {
    choose_bottom_dress_hair();
    ASSERT_FALSE(HasFatalFailure());
    choose("selection4button", "bottlebutton1");
    a.wait(1.1);
    choose("selection4button", "bottlebutton3");
    ASSERT_GT(drag_bottle_in(), 0) << "the first bottle is taken while the second one flies";
    ASSERT_TRUE(wait_until([&] { return pressable("selection5button"); }, 8)) << "the pour ends";
    a.wait(0.5);
    EXPECT_EQ(sprite("bottledrop").picture.name(), "dolltoping/bottle-3");
    expect_at(local_scale("bottledrop"), {1, 1, 1}, "the second bottle shows");
    expect_at(pos("bottledrop"), {1.02f, -3.66f, 0}, "where a bottle waits");
    ASSERT_NE(obj("bottledrop").get_component<dollbowldrag>(), nullptr);
    EXPECT_TRUE(obj("bottledrop").get_component<dollbowldrag>()->is_active_and_enabled());
    EXPECT_TRUE(collider_on("bottledrop"));
    pour();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sprite("fillingimage").picture.name(), "dolltoping/fill-3");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Whatever the order of choices, a bottle that waits to be poured can be poured: the pouring area
// is over the doll, on the screen where the hand points, and a drag along the hand's way pours
// the last chosen colour into the dress.
struct Order {
    const char* name;
    // Each move: "bottle N", "top N", "dress N" (the Nth picture button), "wait S" (seconds),
    // "quiet N": bottle N chosen through bottelpattern (no hint) and sent by its index setters, or
    // "both HANDLER N": with the finger last beyond the square, bottle N (chosen through that
    // handler) and a doll top wait together, and one touch on the scene sends them.
    std::vector<std::string> moves;
    int poured;        // the bottle whose colour fills the dress
    bool hint = true;  // the pouring area shows its hint (bottelpattern shows none)
};
void PrintTo(const Order& o, std::ostream* os) {
    *os << o.name;
}

class PendingPour : public DollTopingTest, public ::testing::WithParamInterface<Order> {};

TEST_P(PendingPour, TheWaitingBottleCanBePoured) {
    choose_bottom_dress_hair();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& move : GetParam().moves) {
        SCOPED_TRACE(move);
        const std::string what = move.substr(0, move.find(' '));
        const std::string n = move.substr(move.rfind(' ') + 1);
        if (what == "bottle") choose("selection4button", "bottlebutton" + n);
        if (what == "top") choose("selection7button", "topbutton" + n);
        if (what == "dress") choose("selection2button", "dressbutton" + n);
        if (what == "wait") a.wait(std::stod(n));
        if (what == "quiet") {
            ASSERT_TRUE(a.call("dolltoping", "bottelpattern", Arg::of(std::stoi(n) - 1)));
            for (const char* setter : {"bottelPattern", "dropimagechenge", "bowlimagechange"})
                ASSERT_TRUE(a.call("dolltoping", setter, Arg::of(std::stoi(n) - 1)));
            ASSERT_FALSE(controller().top4) << "sent";
        }
        if (what == "both") {
            a.down_px({-2000, 360});
            a.step();
            ASSERT_TRUE(a.up());
            a.step();
            const int pick = std::stoi(n) - 1;
            const std::string handler = move.substr(5, move.rfind(' ') - 5);
            for (const char* setter : {"bottelPattern", "dropimagechenge", "bowlimagechange"})
                ASSERT_TRUE(a.call("dolltoping", setter, Arg::of(pick)));
            ASSERT_TRUE(a.call("dolltoping", handler, Arg::of(pick)));
            ASSERT_TRUE(a.call("dolltoping", "dolltopingmethod", Arg::of(0)));
            ASSERT_TRUE(controller().top4 && controller().top6) << "both wait";
            ASSERT_TRUE(a.down({-3.8f, -4.7f}));
            a.step();
            ASSERT_TRUE(a.up());
            ASSERT_FALSE(controller().top4 || controller().top6) << "one touch sent both";
        }
        if (HasFatalFailure()) return;
    }
    a.wait(1.1);

    // The bottle waits, and the place the hand points to is in the pouring area, on the screen.
    ASSERT_TRUE(obj("bottledrop").get_component<dollbowldrag>()->is_active_and_enabled());
    expect_at(local_scale("bottledrop"), {1, 1, 1}, "the bottle shows");
    EXPECT_EQ(sprite("dyering").is_active_and_enabled(), GetParam().hint) << "the drop target";
    const Vec3 pour_at{1.01f, 1.79f, 0};
    const Vec3 px = Camera::main()->world_to_screen(pour_at);
    EXPECT_TRUE(px.x > 0 && px.x < 1280 && px.y > 0 && px.y < 720);
    GameObject& dye = obj("dropingdye");
    const BoxCollider& area = *dye.get_component<BoxCollider>();
    const Vec3 mid = dye.transform().transform_point(area.center);
    EXPECT_LT(std::abs(pour_at.x - mid.x), area.size.x / 2) << "area at " << mid.x << ", " << mid.y;
    EXPECT_LT(std::abs(pour_at.y - mid.y), area.size.y / 2) << "area at " << mid.x << ", " << mid.y;

    pour();
    ASSERT_FALSE(HasFatalFailure());
    const std::string fill = "dolltoping/fill-" + std::to_string(GetParam().poured);
    EXPECT_EQ(sprite("fillingimage").picture.name(), fill);
    EXPECT_EQ(sprite("fillingimage").color.a, 1);
    EXPECT_FALSE(sprite("dyering").is_active_and_enabled());
    a.wait(1.6);
    EXPECT_NEAR(sprite("fillingimage").size.y, 4.5f, 1e-3f) << "the dress has filled";

    // With nothing left to pour, a doll top tidies the area away again.
    choose("selection7button", "topbutton4");
    a.wait(0.6);
    expect_sent_away("dropingdye", {10, 10, 0}, "out of view");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PendingPour,
    ::testing::Values(
        Order{"BottleLandedThenTop", {"bottle 1", "wait 1.1", "top 1"}, 1},
        Order{"BottleFlyingThenTop", {"bottle 2", "wait 0.3", "top 1"}, 2},
        Order{"BottleThenBottleThenTop",
              {"bottle 1", "wait 1.1", "bottle 3", "wait 0.4", "top 2"},
              3},
        Order{
            "BottleThenDressThenTop", {"bottle 4", "wait 1.1", "dress 2", "wait 0.2", "top 3"}, 4},
        Order{"TopThenBottleWhileTheAreaLeaves", {"top 1", "wait 0.2", "bottle 2"}, 2},
        Order{"TopThenBottleThenTop", {"top 1", "wait 0.6", "bottle 3", "wait 1.1", "top 2"}, 3},
        Order{"BottleAndTopSentByOneTouch", {"both bottelMethod 2"}, 2},
        Order{"QuietBottleLandedThenTop", {"quiet 4", "wait 1.1", "top 1"}, 4, false},
        Order{"QuietBottleAndTopSentByOneTouch", {"both bottelpattern 3"}, 3, false}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dolltoping_test
