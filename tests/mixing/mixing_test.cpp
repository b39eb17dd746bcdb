// The scene "mixing" as a player meets it: the real scene file through the real loader, a
// scripted finger, the headless clock. Flour in two spoonfuls, the pours' timings, the eggs, the
// machine, the backgrounds per cake, restarting, and the way out to the moulding scenes.
#include <cmath>
#include <string>

#include "platform/tween/ease.hpp"
#include "tests/mixing/mixing_fixture.hpp"
#include "tests/support/sent_away.hpp"

namespace mixing_test {
namespace {

using Mixing = MixingFixture;

// Item 1 goes in twice while cakemixing::counter stays at 1; the bowl's counterflour tells the
// spoonfuls apart, 2 after the first and 3 after the second. The steps are spelled out instead of
// calling put_in, so that the states between them can be checked.
TEST_F(Mixing, FlourTakesTwoSpoonfulsFromTheBag) {
    open();
    ASSERT_TRUE(wait_until([&] { return offered(1); }));
    expect_at(pos("item1"), {2.5f, -3.15f, 0}, "the spoon's place");
    expect_at(pos("flourbag"), {1.81f, 0.06f, 0}, "the bag's place");

    // An empty spoon is turned away and goes back where it was picked up.
    EXPECT_FALSE(drop_in_bowl(1));
    // drop_in_bowl has already run one frame after the finger went up; the spoon gets one more
    // before its place is compared.
    a.step();
    expect_at(pos("item1"), {2.5f, -3.15f, 0}, "the empty spoon back home");
    EXPECT_EQ(scale_x("flourlayer"), 0);

    // First spoonful: the bag fills the spoon, the bowl takes it and the layer grows to 0.6.
    scoop();
    EXPECT_EQ(scale_x("spoonflour"), 1);
    EXPECT_FALSE(collider_on("flourbag"));
    // drop_in_bowl reads a switched-off bowl collider as "taken", so the collider has to be on
    // before the drop or its result would mean nothing.
    EXPECT_TRUE(collider_on("bowl0"));
    ASSERT_TRUE(drop_in_bowl(1));
    EXPECT_EQ(item(1)->get_component<Dragcakemixing>(), nullptr) << "the bowl took the spoon over";
    ASSERT_TRUE(wait_until([&] { return bowl().counterflour == 2; }));
    EXPECT_NEAR(scale_x("flourlayer"), 0.6f, 1e-5f);
    EXPECT_EQ(scale_x("spoonflour"), 0);
    EXPECT_EQ(cakemixing::counter, 1) << "flour is not done after one spoonful";
    // Bag open and bowl shut is the state that forces a new scoop before the second drop; scooping
    // turns it round again.
    EXPECT_TRUE(collider_on("flourbag"));
    EXPECT_FALSE(collider_on("bowl0"));
    ASSERT_TRUE(wait_until([&] { return offered(1); }));
    expect_at(pos("item1"), {2.26f, 2.96f, 0}, "the spoon waits for its second scoop");

    // Second spoonful: the layer is full, bag and spoon leave, the sugar comes.
    scoop();
    ASSERT_TRUE(drop_in_bowl(1));
    ASSERT_TRUE(wait_until([&] { return cakemixing::counter == 2; }));
    EXPECT_NEAR(scale_x("flourlayer"), 1, 1e-5f);
    EXPECT_EQ(bowl().counterflour, 3);
    ASSERT_TRUE(wait_until([&] { return offered(2); }, 2));
    sent_away::expect(obj("flourbag"), {10, 10, 0}, {}, "the bag has gone");
    sent_away::expect(obj("item1"), {10, 10, 0}, {}, "the spoon has gone");
    expect_at(pos("item2"), {2.56f, -0.53f, 0}, "the sugar's place");
}

// The layer of each pour, sampled at known times after the tilt has ended (in-expo growth).
TEST_F(Mixing, PoursGrowTheirLayersOnTime) {
    // delay_s runs from the start of the particles to the start of the growth, and grow_s is the
    // growth alone. Baking powder thus starts to grow 0.77 s after its effect appears and is full
    // at 2.77 s.
    struct Row {
        int item;
        const char* layer;
        const char* effect;
        double delay_s;
        double grow_s;
    };
    const Row rows[] = {
        {3, "careemlayer", "careemp", 0, 5},
        {4, "bakingpowderlayer", "bakingp", 0.77, 2},
        {6, "saltlayer", "saltp", 0.6, 3},
        {11, "bowl_milk", "milkp", 0.6, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layer);
        // Each row loads the scene afresh, which puts the counter back to 1, so all items before
        // the row's own have to go in again.
        open();
        put_in(1, r.item - 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(wait_until([&] { return offered(r.item); }));
        std::optional<double> taken = drop_in_bowl(r.item);
        ASSERT_TRUE(taken);
        // The particles starting mark the end of the tilt, and every later time in this row is
        // counted from that frame.
        ASSERT_TRUE(wait_until([&] { return emitting(r.effect); }, 2));
        const double poured = now();
        EXPECT_NEAR(poured - *taken, 0.5, 1.5 * kFrame_s) << "the tilt takes half a second";
        const double start = poured + r.delay_s;
        if (r.delay_s > 0) {
            run_to(start - 2 * kFrame_s);
            EXPECT_EQ(scale_x(r.layer), 0) << "still waiting for its delay";
        }
        // In-expo growth is slow at first: about 0.03 at half the time and 0.5 at nine tenths.
        // Near 0.9 of a two-second pour a single frame changes the scale by about 0.03, which the
        // tolerance of 0.04 has to cover.
        for (double k : {0.5, 0.9}) {
            run_to(start + k * r.grow_s);
            EXPECT_NEAR(scale_x(r.layer), ease(Ease::InExpo, float(k)), 0.04) << "at " << k;
        }
        // A quarter second before the end the five-second pour is at about 0.71, the highest of
        // the rows. For the two-second pour this time (1.75 s) lies before the 0.9 sample (1.8 s),
        // so run_to runs no frame and the checks see that same moment.
        run_to(start + r.grow_s - 0.25);
        EXPECT_LT(scale_x(r.layer), 0.9f) << "not full before its time";
        EXPECT_TRUE(emitting(r.effect));
        run_to(start + r.grow_s + kFrame_s);
        EXPECT_EQ(scale_x(r.layer), 1);
        EXPECT_FALSE(emitting(r.effect)) << "the pour has ended";
        EXPECT_EQ(cakemixing::counter, r.item + 1);
    }
}

TEST_F(Mixing, EachEggLandsOnItsOwnPointInOrder13) {
    // Indexed by n - 7, since the eggs are items 7 to 9.
    const Vec3 landing[] = {{-1.82f, -2.17f, 0}, {-0.26f, -2.26f, 0}, {-0.77f, -1.95f, 0}};
    open();
    put_in(1, 6);
    ASSERT_FALSE(HasFatalFailure());
    for (int n = 7; n <= 9; ++n) {
        SCOPED_TRACE("egg " + std::to_string(n));
        ASSERT_TRUE(wait_until([&] { return offered(n); }));
        expect_at(pos("plate"), {2.26f, -0.79f, 0}, "the plate brings the egg");
        // The egg rides on the plate as its child. It must be detached when the bowl takes it, or
        // it would move away with the plate later.
        EXPECT_EQ(item(n)->transform().parent(), &obj("plate").transform());
        ASSERT_TRUE(drop_in_bowl(n));
        EXPECT_EQ(item(n)->transform().parent(), nullptr) << "off the plate";
        ASSERT_TRUE(wait_until([&] { return cakemixing::counter == n + 1; }));
        expect_at(pos(cakemixing::item_name(n)), landing[n - 7], "landing point");
        EXPECT_EQ(sprite(cakemixing::item_name(n)).order, 13);
        EXPECT_EQ(sprite(cakemixing::item_name(n)).picture.name(), "mixing/egg-in-bowl");
    }
    // Time for the plate to leave; the eggs are then compared again to show that its move did not
    // carry them along.
    a.wait(1);
    sent_away::expect(obj("plate"), {10, 10, 0}, {}, "the plate leaves after the last egg");
    for (int n = 7; n <= 9; ++n) {
        expect_at(pos(cakemixing::item_name(n)), landing[n - 7], "the eggs stay put");
        EXPECT_EQ(sprite(cakemixing::item_name(n)).order, 13);
    }
}

TEST_F(Mixing, TheMachineRunsNineSecondsThenTheBatterIsDone) {
    open();
    put_in(1, 11);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_until([&] { return offered(12); }));
    expect_at(pos("item12"), {-0.03f, 3.3f, 0}, "the machine waits at the top");
    ASSERT_TRUE(drop_in_bowl(12));
    ASSERT_TRUE(wait_until([&] { return sound_playing("machinesound"); }, 2));
    // The clock starts at the sound, not at the drop, because the machine begins some time after
    // the bowl has taken it.
    const double started = now();
    EXPECT_TRUE(animating("item12"));
    EXPECT_TRUE(animating("finalmixture"));
    EXPECT_EQ(scale_x("finalmixture"), 1);
    // Scale 0 is how these items are hidden; of the three eggs only item 7 keeps its size.
    EXPECT_EQ(scale_x("item8"), 0);
    EXPECT_EQ(scale_x("item9"), 0);
    EXPECT_EQ(scale_x("item10"), 0);
    EXPECT_EQ(scale_x("item7"), 1) << "the first egg stays visible";

    // The nine seconds count from half a second after the sound starts. Checking three frames
    // before and one frame after pins the stop to between about 9.45 and 9.52 s after the sound.
    run_to(started + 0.5 + 9 - 3 * kFrame_s);
    EXPECT_TRUE(animating("item12")) << "still running just before nine seconds";
    EXPECT_TRUE(sound_playing("machinesound"));
    run_to(started + 0.5 + 9 + kFrame_s);
    EXPECT_FALSE(animating("item12")) << "stopped after nine seconds";
    EXPECT_FALSE(sound_playing("machinesound"));
    EXPECT_TRUE(animating("finalmixture")) << "the batter settles a moment later";
    run_to(started + 0.5 + 9 + 1.1 + kFrame_s);
    EXPECT_FALSE(animating("finalmixture"));

    ASSERT_TRUE(wait_until([&] { return cakemixing::counter == cakemixing::kAllIn; }, 2));
    // The water and milk layers vanish through a transparent colour, so a check of their scale
    // would not show it.
    EXPECT_EQ(sprite("waterlayer").color, Color::clear());
    EXPECT_EQ(sprite("bowl_milk").color, Color::clear());
    for (const char* kept :
         {"flourlayer", "sugarlayer", "careemlayer", "bakingpowderlayer", "saltlayer"}) {
        EXPECT_EQ(sprite(kept).color, Color::white()) << kept << " stays";
        EXPECT_EQ(scale_x(kept), 1) << kept;
    }
    EXPECT_TRUE(obj("nextbutton").active_in_hierarchy());
    a.wait(1);
    sent_away::expect(obj("item12"), {10, -5, 0}, {}, "the machine has gone");
}

TEST_F(Mixing, TheBackgroundFollowsTheChosenCake) {
    // Shape 0 means no cake is chosen, and its row expects the authored pictures to be left alone;
    // shapes 1 to 3 must replace both.
    struct Row {
        int shape;
        const char* bg;
        const char* table;
        Vec3 bg_at;
    };
    const Row rows[] = {
        {0, "test/authored-bg", "test/authored-table", {0, 0, 0}},
        {1, "mixing/bg-doll", "mixing/table-doll", {0, 0, 0}},
        {2, "mixing/bg-strawberry", "mixing/table-strawberry", {0, 1.6f, 0}},
        {3, "mixing/bg-tree", "mixing/table-tree", {0, 1.23f, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shape);
        choose(r.shape);
        // load and not open: open would run the first frame at once, and the controller would have
        // chosen its pictures before the authored ones are set below.
        load();
        // What the scene author drew, before the controller's first frame.
        sprite("bg").set_picture("test/authored-bg");
        sprite("table").set_picture("test/authored-table");
        a.step();
        EXPECT_EQ(sprite("bg").picture.name(), r.bg);
        EXPECT_EQ(sprite("table").picture.name(), r.table);
        expect_at(pos("bg"), r.bg_at, "the background's place");
    }
}

// cakemixing::counter is static and outlives the scene's objects, so without a reset on entering
// it would still be 5 after the second open.
TEST_F(Mixing, EnteringAgainStartsOverAtItemOne) {
    open();
    put_in(1, 4);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(cakemixing::counter, 5);
    open();
    EXPECT_EQ(cakemixing::counter, 1);
    EXPECT_EQ(bowl().counterflour, 1);
    ASSERT_TRUE(wait_until([&] { return offered(1); }, 2));
    EXPECT_EQ(scale_x("flourlayer"), 0);
    expect_at(pos("item1"), {2.5f, -3.15f, 0}, "the spoon is back on the table");
    put_in(1);  // and the flour goes in as the first time
}

// A scene missing a layer still pours and goes on (with a line in the log); a stray call of
// eggbreak while no egg or machine is in the bowl skips nothing.
TEST_F(Mixing, FaultsOfTheSceneDoNotStopTheGame) {
    open();
    // Cleared after the first frame, so the bowl finds the layer missing only when the sugar is
    // poured; put_in still needs the counter to reach 3.
    bowl().sugarlayer.reset();
    put_in(1, 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(logs.contains("'sugarlayer' is not set"));
    ASSERT_TRUE(wait_until([&] { return offered(3); }));
    // The second of waiting catches a late advance too: the counter must still be 3, and item 3
    // must still go in afterwards.
    EXPECT_TRUE(a.call("bowl0", "eggbreak"));
    a.wait(1);
    EXPECT_EQ(cakemixing::counter, 3);
    EXPECT_TRUE(logs.contains("neither an egg nor the machine"));
    put_in(3);
}

TEST_F(Mixing, NextSceneWithoutAChosenCakeDoesNothing) {
    open();
    // A marker that no moulding scene uses (they have 2 to 4), so any write by nextscene would
    // show. The shape is still 0 from SetUp.
    LoadingScene::SceneNumber = 42;
    EXPECT_TRUE(a.call("mixingmain", "nextscene"));
    EXPECT_FALSE(e.scene_load_pending());
    a.wait(0.5);
    EXPECT_EQ(a.scene(), "mixing");
    EXPECT_EQ(LoadingScene::SceneNumber, 42);
}

TEST_F(Mixing, APlayerPutsAllTwelveInAndGoesOnToTheChosenMoulding) {
    struct Row {
        int shape;
        int number;
        const char* scene;
    };
    for (Row r : {Row{1, 2, "DollMoulding"}, Row{2, 3, "strawberycakemoulding"},
                  Row{3, 4, "treecakemoulding"}}) {
        SCOPED_TRACE(r.scene);
        choose(r.shape);
        open();
        // Cleared after loading, so that the warning count below covers only this round's play.
        logs.clear();
        put_in(1, 12);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_in_hierarchy(); }, 1));
        // The streamed text is evaluated only when the check fails, so front() is not reached
        // while the log is empty.
        EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
        EXPECT_TRUE(a.tap("nextbutton"));  // a finger on the green arrow
        a.step();
        EXPECT_EQ(a.scene(), "LoadingScene");
        EXPECT_EQ(LoadingScene::SceneNumber, r.number);
        a.wait(5.2);
        EXPECT_EQ(a.scene(), r.scene);
    }
}

// The same player with a restless child beside it: taps and drags anywhere, of anything, between
// the real moves. The batter still gets made.
TEST_F(Mixing, RandomTapsAndDragsDoNotStopTheBatter) {
    choose(2);
    open();
    // A fixed seed gives the same taps and drags on each run, so a failure can be repeated.
    Random monkey(2024);
    const char* things[] = {"item1",  "item2",  "item3",  "item5",    "item6", "item7", "item8",
                            "item10", "item11", "item12", "flourbag", "bowl0", "plate", "tray"};
    auto fidget = [&] {
        // The upper bound of an integer range is left out, as the index into things below also
        // needs; this gives zero to three moves.
        for (int k = monkey.range(0, 4); k > 0; --k) {
            const Vec2 anywhere{monkey.range(-8.5f, 8.5f), monkey.range(-4.8f, 4.8f)};
            GameObject* thing = a.find(things[monkey.range(0, int(std::size(things)))]);
            // Half of the moves are plain taps, and so is any move whose object is gone or
            // inactive. The null check has to come before active_in_hierarchy.
            if (monkey.value() < 0.5f || !thing || !thing->active_in_hierarchy()) {
                EXPECT_TRUE(a.down(anywhere));
                a.step();
                EXPECT_TRUE(a.up());
                a.step();
            } else {
                EXPECT_TRUE(a.drag(thing->name(), anywhere, monkey.range(0.05f, 0.6f)));
            }
            a.wait(monkey.range(0.0f, 0.4f));
        }
    };
    // Game time, not real time: it ends the loop if the random moves leave the batter stuck.
    const double give_up = now() + 240;
    while (cakemixing::counter != cakemixing::kAllIn && now() < give_up) {
        fidget();
        const int n = cakemixing::counter;
        // Fidgeting may itself drop the item in, so a changed counter ends the wait as well; the
        // next line then starts over with the new item.
        if (!wait_until([&] { return offered(n) || cakemixing::counter != n; }, 15)) break;
        if (cakemixing::counter != n) continue;
        // A random drag may already have filled the spoon, in which case another scoop is not
        // wanted.
        if (n == cakemixing::kFlourSpoon && !spoon_full()) scoop();
        fidget();
        // Asked again because the second fidget may have moved, used or emptied the item. The
        // result of the drop is ignored: if the bowl refuses it, the next turn of the loop tries
        // again.
        if (offered(n) && (n != cakemixing::kFlourSpoon || spoon_full())) drop_in_bowl(n);
    }
    ASSERT_EQ(cakemixing::counter, cakemixing::kAllIn) << "stuck at item " << cakemixing::counter;
    EXPECT_EQ(logs.count(LogLevel::Error), 0);
    ASSERT_TRUE(wait_until([&] { return obj("nextbutton").active_in_hierarchy(); }, 1));
    // Full size proves that both spoonfuls went in, since one alone leaves the layer at 0.6.
    EXPECT_EQ(scale_x("flourlayer"), 1);
    EXPECT_EQ(sprite("waterlayer").color, Color::clear());
    EXPECT_TRUE(a.tap("nextbutton"));
    a.wait(5.3);
    EXPECT_EQ(a.scene(), "strawberycakemoulding");
}

}  // namespace
}  // namespace mixing_test
