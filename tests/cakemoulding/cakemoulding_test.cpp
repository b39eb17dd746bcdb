// The strawberry- and tree-cake mouldings as a player meets them: the bowl and the mould slide in,
// the bowl is dragged onto the mould and pours with its member's timing, the next button shows
// only when the mould's batter is full and leads straight to the oven, and nothing can be poured
// twice. The pour runs for each of the three members, the strawberry scene's other variant put in
// its place as a scene author would. Then the scenes' scripted players, also after the monkey.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "autoplay/scene_player.hpp"
#include "autoplay/self_play.hpp"
#include "platform/tween/ease.hpp"
#include "steps/shaping/strawberymoiuldingcollidio.hpp"
#include "steps/shaping/strawberymouldingcollision.hpp"
#include "tests/cakemoulding/cakemoulding_fixture.hpp"
#include "toolkit/drag/dollbowldrag.hpp"

namespace cakemoulding_test {
namespace {

// What a member does, as the player sees it. Times are seconds from the end of the bowl's tilt.
struct Member {
    const char* name;  // the pour on the mould
    const char* scene;
    int shape;         // the cake chosen in the selection
    const char* drag;  // the bowl's drag component
    Vec3 bowl_home, mould_at;
    double shrink_delay_s, shrink_s;  // the bowl's batter, to 0.8
    double grow_delay_s, grow_s;      // the mould's batter, to full size
    bool sound;                       // "Liquiddroping" runs while pouring
    bool burst;                       // particles_1 as the next button shows
    const char* next;
};

const Member kMembers[] = {
    {"strawberymoiuldingcollidio",
     "strawberycakemoulding",
     2,
     "strawberybowldragnew",
     {1.4f, 0.8f, 0},
     {0.02f, -2.35f, 0},
     4,
     7,
     1,
     4,
     true,
     true,
     "strawberybaking"},
    {"strawberymouldingcollision",
     "strawberycakemoulding",
     2,
     "dollbowldrag",
     {1.4f, 0.8f, 0},
     {0.02f, -2.35f, 0},
     4,
     15,
     2,
     5,
     true,
     true,
     "strawberybaking"},
    {"treemouldingcollision",
     "treecakemoulding",
     3,
     "dollbowldrag",
     {0.33f, 3, 0},
     {0.15f, -3.11f, 0},
     4,
     15,
     2,
     10,
     false,
     false,
     "treebaking"},
};

void PrintTo(const Member& m, std::ostream* os) {
    *os << m.name;
}

class Pour : public CakeMouldingTest, public ::testing::WithParamInterface<Member> {
public:
    void SetUp() override {
        const Member& m = GetParam();
        choose(m.shape);
        load(m.scene);
        if (std::string(m.name) == "strawberymouldingcollision") use_dollbowldrag_variant();
        tick();
    }

    // The strawberry scene as its author would make it for a bowl dragged with dollbowldrag:
    // that pour on the mould, that drag component on the bowl, and the mould's collider on from
    // the start (nothing else switches it on).
    void use_dollbowldrag_variant() {
        GameObject& mould = obj("mould");
        auto* scene_pour = mould.get_component<strawberymoiuldingcollidio>();
        ASSERT_TRUE(scene_pour);
        auto& variant = mould.add_component<strawberymouldingcollision>();
        variant.partical = scene_pour->partical;
        variant.mouldinner = scene_pour->mouldinner;
        variant.bowlinner = scene_pour->bowlinner;
        variant.bowl = scene_pour->bowl;
        variant.necxtbut = scene_pour->necxtbut;
        mould.remove_component(*scene_pour);
        mould.get_component<BoxCollider>()->set_enabled(true);
        GameObject& bowl = obj("bowl0");
        bowl.remove_component(*bowl.get_component("strawberybowldragnew"));
        bowl.add_component<dollbowldrag>();
    }

    bool slid_in() {
        const Member& m = GetParam();
        return distance(pos("bowl0"), m.bowl_home) < 1e-3f &&
               distance(pos("mould"), m.mould_at) < 1e-3f && standing("mould");
    }
};

std::string member_name(const ::testing::TestParamInfo<Member>& info) {
    return info.param.name;
}

TEST_P(Pour, OnTimeThenTheNextButtonStraightToTheOven) {
    const Member& m = GetParam();
    const double t0 = now() - kFrame_s;  // the slides began with the first frame
    const double tolerance_s = 2.5 * kFrame_s;
    const auto bowl_in = watch([&] { return distance(pos("bowl0"), m.bowl_home) < 1e-3f; });
    const auto mould_in = watch([&] { return distance(pos("mould"), m.mould_at) < 1e-3f; });
    to(t0 + 0.45);
    EXPECT_FALSE(sound_playing("iteminsound")) << "the bowl slides in without a sound";
    ASSERT_TRUE(until([&] { return slid_in(); }, 3));
    ASSERT_TRUE(bowl_in->at && mould_in->at);
    EXPECT_NEAR(*bowl_in->at - t0, 0.5, tolerance_s);
    EXPECT_NEAR(*mould_in->at - t0, 1.0, tolerance_s) << "the mould comes once the bowl is in";
    EXPECT_FALSE(button_shown());
    EXPECT_FALSE(pouring());

    const std::optional<double> contact = pour(m.drag);
    ASSERT_TRUE(contact) << "the mould did not take the bowl";
    const double tilted = *contact + 1;
    EXPECT_FALSE(collider_on("bowl0")) << "nothing of the bowl is left to touch";

    const auto stream_on = watch([this] { return emitting("partical"); });
    const auto sound_on = watch([&] { return m.sound && sound_playing("Liquiddroping"); });
    const auto full = watch([this] { return local_scale("mouldinner").x == 1; });
    const auto shown = watch([this] { return button_shown(); });
    const auto stream_off =
        watch([this, stream_on] { return stream_on->at && !emitting("partical"); });
    const auto sound_off =
        watch([&, sound_on] { return sound_on->at && !sound_playing("Liquiddroping"); });
    const auto burst = watch([this] { return emitting("particles_set_1"); });
    const auto grows = watch([this] { return local_scale("mouldinner").x > kMouldBatterStart; });
    const auto shrinks = watch([this] { return local_scale("bowlinner").x < 1; });
    const auto shrunk =
        watch([this] { return std::abs(local_scale("bowlinner").x - 0.8f) < 1e-6f; });
    // Gone: come to rest on its way towards kBowlAway, past the largest view.
    const auto gone = watch([this, last = Vec3{}]() mutable {
        const Vec3 p = pos("bowl0");
        const bool still = distance(p, last) < 1e-4f;
        last = p;
        const Vec2 half = toolkit::kLargestHalfView;
        return still && (std::fabs(p.x) > half.x || std::fabs(p.y) > half.y);
    });

    // The tilt: 60 degrees in a second; then the stream, and each batter after its delay.
    to(tilted + kTwoFrames_s);
    EXPECT_NEAR(tilt_deg(), 60, 0.01);
    // Halfway through the growth, on the chained style's own curve.
    const double full_s = m.grow_delay_s + m.grow_s;
    to(tilted + m.grow_delay_s + m.grow_s / 2);
    const float start = kMouldBatterStart;
    EXPECT_NEAR(local_scale("mouldinner").x, start + (1 - start) * ease(Ease::OutQuad, 0.5f), 0.01);
    to(tilted + full_s - kTwoFrames_s);
    EXPECT_FALSE(button_shown()) << "hidden until the mould's batter is full";

    to(tilted + std::max(full_s + 1, m.shrink_delay_s + m.shrink_s) + kTwoFrames_s);
    ASSERT_TRUE(stream_on->at && full->at && shown->at && stream_off->at && shrunk->at && gone->at);
    EXPECT_NEAR(*stream_on->at - tilted, 0, tolerance_s);
    EXPECT_NEAR(*full->at - tilted, full_s, tolerance_s);
    EXPECT_EQ(*shown->at, *full->at);
    EXPECT_EQ(*stream_off->at, *full->at);
    EXPECT_NEAR(*shrunk->at - tilted, m.shrink_delay_s + m.shrink_s, tolerance_s);
    EXPECT_NEAR(*gone->at - *full->at, 1 + kFrame_s, tolerance_s) << "(seen still a frame later)";
    EXPECT_NEAR(tilt_deg(), 0, 0.01);
    EXPECT_EQ(m.sound, sound_on->at.has_value());
    if (m.sound) {
        ASSERT_TRUE(sound_off->at);
        EXPECT_NEAR(*sound_on->at - tilted, 0, tolerance_s);
        EXPECT_EQ(*sound_off->at, *full->at);
    }
    EXPECT_EQ(m.burst, burst->at.has_value());
    if (m.burst) {
        EXPECT_EQ(*burst->at, *full->at);
    }

    // No second pour: where the bowl was there is nothing to pick up, and the mould stays full.
    drag_world(m.bowl_home, m.mould_at);
    a.wait(1);
    expect_sent_away("bowl0", kBowlAway, "the bowl stays away");
    EXPECT_FALSE(emitting("partical"));
    EXPECT_EQ(local_scale("mouldinner").x, 1);
    EXPECT_TRUE(button_shown());

    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
    LoadingScene::SceneNumber = 42;
    EXPECT_TRUE(a.tap("necxtbut"));
    EXPECT_EQ(scene(), m.next);
    EXPECT_EQ(LoadingScene::SceneNumber, 42) << "straight there, not through the loading scene";
}

// A bowl dropped beside the mould goes back to where it waits, on the screen; anything but
// "bowl0" in the mould is ignored.
TEST_P(Pour, MissesAndStrangersPourNothing) {
    const Member& m = GetParam();
    ASSERT_TRUE(until([&] { return slid_in(); }, 3));
    drag_world(touch_point("bowl0"), {-6, 2.5f, 0});
    expect_at(pos("bowl0"), m.bowl_home, "back home after a miss");
    EXPECT_TRUE(draggable(m.drag));

    GameObject& stranger = e.create_object("spoon");
    stranger.transform().set_position({8, 3, 0});
    stranger.add_component<BoxCollider>();
    tick();
    stranger.transform().set_position(pos("mould"));
    for (int i = 0; i < 30; ++i) tick();
    expect_at(stranger.transform().position(), m.mould_at, "the stranger is not taken");
    EXPECT_FALSE(pouring());
    EXPECT_TRUE(draggable(m.drag));
    EXPECT_TRUE(pour(m.drag)) << "the real bowl still pours";
}

// The scripted player pours with whichever drag component the scene gave the bowl.
TEST_P(Pour, ThePlayerFinishesIt) {
    autoplay::Player p(e);
    EXPECT_EQ(autoplay::play_current_scene(a, p, 120), GetParam().next);
    EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(Members, Pour, ::testing::ValuesIn(kMembers), member_name);

// The tree bowl comes without a drag component: a finger on it while it slides in, moved over
// to where the mould arrives and lifted after, moves nothing and pours nothing.
TEST_F(CakeMouldingTest, TreeATouchBeforeTheMouldComesDoesNothing) {
    choose(3);
    open("treecakemoulding");
    const Vec3 home{0.33f, 3, 0}, mould_at{0.15f, -3.11f, 0};
    to(0.45);
    const Vec3 grabbed = touch_point("bowl0");
    ASSERT_LT(grabbed.x, -1) << "the bowl is still on its way";
    EXPECT_TRUE(a.down(grabbed.xy()));
    const double lift = 1.2;
    while (now() < lift) {
        const float k = float((now() - 0.45) / (lift - 0.45));
        EXPECT_TRUE(a.move((grabbed + (mould_at - grabbed) * k).xy()));
        tick();
        if (now() < 0.5 - kTwoFrames_s) {
            EXPECT_FALSE(draggable("dollbowldrag")) << now();
        }
        if (now() > 0.5 + kTwoFrames_s) {
            EXPECT_TRUE(draggable("dollbowldrag")) << "once the mould starts to come";
            expect_at(pos("bowl0"), home, "it ignores that finger");
        }
    }
    EXPECT_TRUE(a.up());
    tick();
    expect_at(pos("bowl0"), home, "the bowl stays home");
    expect_at(pos("mould"), mould_at, "the mould has slid in");
    EXPECT_FALSE(pouring());
    EXPECT_TRUE(pour("dollbowldrag")) << "a fresh touch pours";
}

// The strawberry mould's collider is off until the bowl is first touched: the bowl held over it
// without a touch pours nothing; a touch of the bowl opens it, and from then on it pours.
TEST_F(CakeMouldingTest, StrawberryMouldOpensAtTheFirstTouchOfTheBowl) {
    choose(2);
    open("strawberycakemoulding");
    ASSERT_TRUE(until([&] { return standing("mould") && pos("mould").x < 1; }, 3));
    EXPECT_FALSE(collider_on("mould"));
    GameObject& stand = obj("bowlstand");
    const Vec3 home = stand.transform().position();
    stand.transform().set_position(home + (pos("mould") - pos("bowl0")));
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_FALSE(pouring()) << "the closed mould took the bowl";
    EXPECT_TRUE(draggable("strawberybowldragnew"));
    stand.transform().set_position(home);
    tick();

    EXPECT_TRUE(a.tap("bowl0"));
    EXPECT_TRUE(collider_on("mould"));
    expect_at(pos("bowl0"), {1.4f, 0.8f, 0}, "a tap leaves the bowl where it waits");
    EXPECT_FALSE(pouring());
    EXPECT_TRUE(pour("strawberybowldragnew"));
}

// The scenes' scripted players finish them, cleanly, from the start and after two simulated
// minutes of random taps, holds and drags.
TEST_F(CakeMouldingTest, ThePlayersFinishBothScenesAlsoAfterTheMonkey) {
    struct Row {
        const char* scene;
        const char* cake;
        const char* next;
    };
    for (Row r : {Row{"strawberycakemoulding", "strawberry", "strawberybaking"},
                  Row{"treecakemoulding", "tree", "treebaking"}}) {
        SCOPED_TRACE(r.scene);
        autoplay::choose_cake(r.cake);
        open(r.scene);
        logs.clear();
        autoplay::Player p(e);
        EXPECT_EQ(autoplay::play_current_scene(a, p, 120), r.next);
        EXPECT_EQ(logs.count(LogLevel::Warn), 0) << logs.lines().front().text;

        open(r.scene);
        expect_finished_after_monkey(120, 300, r.next);
    }
}

}  // namespace
}  // namespace cakemoulding_test
