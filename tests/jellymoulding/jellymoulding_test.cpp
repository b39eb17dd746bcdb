// The jelly mould choice and the jelly moulding as a player meets them: each mould button and
// where it leads, the bowl, the stream and the jelly of every mould and flavour, the pour's
// timing and the next button, a missed drop, numbers that name no mould or flavour, and the
// scenes' scripted players (also after a restless child).
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "tests/jellymoulding/jellymoulding_fixture.hpp"

namespace jellymoulding_test {
namespace {

constexpr const char* kBowlDrag = "jellymouldboweldrag";

using Selection = JellyTest;

TEST_F(Selection, EachMouldButtonWritesItsMouldAndLeadsThroughTheLoadingScene) {
    struct Row {
        const char* button;
        int mould;
    };
    for (const Row row : {Row{"starbutton", 2}, Row{"roundbutton", 0}, Row{"heartbutton", 1}}) {
        SCOPED_TRACE(row.button);
        choose(row.mould == 0 ? 2 : 0, 1);  // another mould chosen before
        LoadingScene::SceneNumber = 0;
        open("jellyselection");
        ASSERT_TRUE(a.press(row.button));
        EXPECT_EQ(GameManager::Instance().selectedBowelmould, row.mould) << "written at the press";
        EXPECT_TRUE(sound_playing("cliksound"));
        a.step();
        EXPECT_EQ(scene(), "LoadingScene");
        EXPECT_EQ(LoadingScene::SceneNumber, 5);
        EXPECT_EQ(GameManager::Instance().selectedBowelFlavour, 1) << "the flavour stays";
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

using Moulding = JellyTest;

// With every mould and flavour: the bowl shows the flavour's jelly, the mould its shape with that
// flavour's jelly in it (the heart's jelly moved to its place), and the pour runs that flavour's
// stream alone.
TEST_F(Moulding, EveryMouldAndFlavourShowsItsShapeJellyAndStream) {
    for (int m = 0; m < 3; ++m) {
        for (int f = 0; f < 4; ++f) {
            const std::string mould = kMoulds[m], flavour = kFlavours[f];
            SCOPED_TRACE(mould + " " + flavour);
            choose(m, f);
            open("jellycakemoulding");
            EXPECT_TRUE(sprite("bowljelly").is_active_and_enabled());
            EXPECT_EQ(picture("bowljelly"), "jellymoulding/bowljelly-" + flavour);
            EXPECT_EQ(picture("mould"), "jellymoulding/mould-" + mould);
            EXPECT_EQ(picture("mouldinner"), "jellymoulding/jelly-" + mould + "-" + flavour);
            expect_at(obj("mouldinner").transform().local_position(),
                      m == 1 ? kHeartFillingAt : kFillingAt, "the jelly's place in the mould");
            ASSERT_TRUE(wait_until([&] { return carries("jellybowl", kBowlDrag); }, 2));
            ASSERT_TRUE(carry("jellybowl", "mould", kBowlDrag));
            ASSERT_TRUE(wait_until([&] { return sound_playing("Liquiddroping"); }, 1));
            for (int g = 0; g < 4; ++g)
                EXPECT_EQ(emitting(std::string("stream_") + kFlavours[g]), g == f) << kFlavours[g];
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// The slides, then the pour on its clock: the tilt (0.1 s), the jelly growing after 2 s for 5 s,
// the bowl tilting back and leaving (1 s); the next button 8.1 s after the contact leads straight
// to the freezer.
TEST_F(Moulding, ThePourTakesItsTimeThenTheNextButtonLeadsToTheFreezer) {
    choose(2, 3);
    open("jellycakemoulding");
    EXPECT_TRUE(sound_playing("iteminsound"));
    EXPECT_FALSE(carries("jellybowl", kBowlDrag));
    EXPECT_FALSE(collider_on("jellybowl"));
    ASSERT_TRUE(wait_until([&] { return !moving("mould"); }, 1));
    EXPECT_NEAR(now(), 0.5, kTwoFrames_s);
    expect_at(pos("mould"), {0, -1.76f, 0}, "the mould has slid in");
    EXPECT_TRUE(moving("jellybowl")) << "then the bowl comes";
    EXPECT_FALSE(carries("jellybowl", kBowlDrag));
    ASSERT_TRUE(wait_until([&] { return carries("jellybowl", kBowlDrag); }, 1));
    EXPECT_NEAR(now(), 1.0, kTwoFrames_s);
    expect_at(pos("jellybowl"), {0, 3.2f, 0}, "the bowl has slid in");
    EXPECT_TRUE(collider_on("jellybowl"));
    EXPECT_FALSE(collider_on("mould")) << "the mould opens to the bowl when it is picked up";

    // A miss: the bowl goes back above the mould and can be picked up again.
    drag_world(touch_point("jellybowl"), {-6, 2, 0});
    expect_at(pos("jellybowl"), {0, 3.2f, 0}, "back where it was picked up");
    EXPECT_TRUE(carries("jellybowl", kBowlDrag));
    EXPECT_FALSE(sound_playing("Liquiddroping"));

    ASSERT_TRUE(carry("jellybowl", "mould", kBowlDrag));
    const double contact = now() - kFrame_s;
    EXPECT_FALSE(collider_on("jellybowl")) << "it can never be touched again";
    const float start_scale = local_scale("mouldinner").x;
    EXPECT_LT(start_scale, 0.5f);
    ASSERT_TRUE(wait_until([&] { return sound_playing("Liquiddroping"); }, 1));
    EXPECT_NEAR(now() - contact, 0.1, kTwoFrames_s);
    expect_at(pos("jellybowl"), {1.29f, 3.58f, 0}, "in the pouring pose");
    EXPECT_NEAR(angle_z("jellybowl"), 60, 0.5f);
    EXPECT_TRUE(emitting("stream_blueberry"));

    run_to(contact + 0.1 + 2 - kTwoFrames_s);
    EXPECT_NEAR(local_scale("mouldinner").x, start_scale, 1e-4f) << "the jelly waits 2 s";
    run_to(contact + 0.1 + 4.5);
    EXPECT_GT(local_scale("mouldinner").x, start_scale);
    EXPECT_LT(local_scale("mouldinner").x, 1);
    EXPECT_GT(local_scale("bowljelly").x, 0.99f) << "the bowl's jelly barely goes down";
    EXPECT_TRUE(emitting("stream_blueberry"));

    ASSERT_TRUE(wait_until([&] { return !emitting("stream_blueberry"); }, 3));
    EXPECT_NEAR(now() - contact, 7.1, kTwoFrames_s);
    EXPECT_FLOAT_EQ(local_scale("mouldinner").x, 1);
    EXPECT_FALSE(sound_playing("Liquiddroping"));
    EXPECT_TRUE(sound_playing("subtask"));
    EXPECT_TRUE(emitting("Hit_03"));
    expect_at(pos("Hit_03"), pos("mould"), "the burst at the mould");
    EXPECT_FALSE(active("necxtbut"));

    ASSERT_TRUE(wait_until([&] { return active("necxtbut"); }, 2));
    EXPECT_NEAR(now() - contact, 8.1, kTwoFrames_s);
    expect_sent_away("jellybowl", {10, 10, 0}, "out of view");
    EXPECT_NEAR(angle_z("jellybowl"), 0, 0.5f);
    ASSERT_TRUE(a.press("necxtbut"));
    a.step();
    EXPECT_EQ(scene(), "jellyfreez") << "straight on, not through the loading scene";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A mould or flavour number the scene has no picture for (a flavour never chosen) is told once
// and the scene still plays to the end.
TEST_F(Moulding, NumbersThatNameNoMouldOrFlavourAreToldAndTheScenePlaysOn) {
    struct Row {
        int mould, flavour;
        const char* told;
    };
    for (const Row row : {Row{1, -1, "selectedBowelFlavour"}, Row{3, 2, "selectedBowelmould"}}) {
        SCOPED_TRACE(row.told);
        choose(row.mould, row.flavour);
        open("jellycakemoulding");
        bool told = false;
        for (const auto& line : logs.lines())
            told = told ||
                   (line.level == LogLevel::Warn && line.text.find(row.told) != std::string::npos);
        EXPECT_TRUE(told);
        autoplay::Player p(e);
        EXPECT_EQ(autoplay::play_current_scene(a, p, 60), "jellyfreez");
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The players of both scenes: straight through, and after two minutes of random touches.
struct Played {
    const char* scene;
    const char* leads_to;
};
constexpr Played kPlayed[] = {{"jellyselection", "LoadingScene"},
                              {"jellycakemoulding", "jellyfreez"}};

TEST_F(Moulding, ThePlayersFinishTheirScenes) {
    for (const Played& s : kPlayed) {
        SCOPED_TRACE(s.scene);
        choose(1, 2);
        open(s.scene);
        autoplay::Player p(e);
        EXPECT_EQ(autoplay::play_current_scene(a, p, 60), s.leads_to);
    }
    EXPECT_TRUE(warnings().empty()) << warnings().front();
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Moulding, AfterTwoMinutesOfHammeringThePlayersStillFinish) {
    for (const Played& s : kPlayed) {
        SCOPED_TRACE(s.scene);
        choose(0, 3);
        open(s.scene);
        expect_finished_after_monkey(120, 300, s.leads_to);
    }
}

}  // namespace
}  // namespace jellymoulding_test
