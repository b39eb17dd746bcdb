// Screen set-up and the menu: the aspect ratio, the canvas weights on tall screens, the consent
// and frame-rate component, the menu's bouncing entrance and the back key.
#include <vector>

#include "platform/render/frame_animation.hpp"
#include "platform/tween/ease.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "shell/AspectRatio.hpp"
#include "shell/CameraMultiResolution.hpp"
#include "shell/ParentalGate.hpp"
#include "shell/PotraitKroScreneko.hpp"
#include "shell/QuitAPP.hpp"
#include "shell/scene_flow.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {

// Stands in for the house-ad manager of the advertising layer: only what the back key reads.
struct StandInHouseAds : Component {
    bool InterstitialShowed = false;
    static void describe(Schema<StandInHouseAds>& s) {
        s.field("InterstitialShowed", &StandInHouseAds::InterstitialShowed);
    }
};
// The registered string differs from the C++ type name and equals the name of the object that the
// back-key test puts the component on.
ENGINE_REGISTER_AS(StandInHouseAds, "CP_AdsManager", StandInHouseAds);

namespace {

using Screens = ShellFixture;

TEST(AspectRatio, ReducesScreenSizesToSmallWholeRatios) {
    struct Row {
        int w, h;
        float rw, rh;
    };
    // Each expected pair is the size divided by its greatest common divisor: 2340 and 1080 share
    // 180, giving 13 and 6; 2960 and 1440 share 80, giving 37 and 18. Width stays first, so a
    // portrait size gives 9 to 16.
    for (auto [w, h, rw, rh] : {Row{1920, 1080, 16, 9}, Row{2340, 1080, 13, 6},
                                Row{1024, 768, 4, 3}, Row{1280, 720, 16, 9}, Row{1080, 1920, 9, 16},
                                Row{2960, 1440, 37, 18}, Row{800, 800, 1, 1}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Vec2 r = AspectRatio::GetAspectRatio(w, h);
        EXPECT_EQ(r.x, rw);
        EXPECT_EQ(r.y, rh);
    }
    // The capture starts after the table, so the count of two below covers just the two bad sizes,
    // one warning for each. A zero or negative side yields 1 to 1 instead of a division.
    log::Capture logs;
    EXPECT_EQ(AspectRatio::GetAspectRatio(0, 1080), (Vec2{1, 1}));
    EXPECT_EQ(AspectRatio::GetAspectRatio(1920, -4), (Vec2{1, 1}));
    EXPECT_EQ(logs.count(LogLevel::Warn), 2);
}

TEST_F(Screens, TallScreensOfTheKnownShapesScaleTheCanvasesWithTheHeight) {
    struct Row {
        int w, h;
        bool both_to_height;
    };
    // As width over height, the changed rows are 0.6, 0.75, about 0.667 and about 0.59. The 1080 x
    // 1920 row, 0.5625, is also portrait yet must leave the canvases alone, so being taller than
    // wide is not enough.
    for (auto [w, h, changed] :
         {Row{1080, 1800, true}, Row{1080, 1920, false}, Row{1536, 2048, true},
          Row{1280, 1920, true}, Row{1920, 1080, false}, Row{1440, 2440, true}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        e.screen() = Screen{w, h};
        GameObject& a = e.create_object("canvas a");
        GameObject& b = e.create_object("canvas b");
        auto& sa = a.add_component<CanvasScaler>();
        auto& sb = b.add_component<CanvasScaler>();
        // A start halfway between 0 and 1 lets the checks tell a scaler that was set to 1 from one
        // that was left untouched.
        sa.match = sb.match = 0.5f;
        auto& fit = e.create_object("fit").add_component<CameraMultiResolution>();
        fit.canvas1 = sa;
        fit.canvas2 = sb;
        fit.isGamePlay = changed;  // either way, the screen sleep follows it
        frames(1);
        EXPECT_EQ(sa.match, changed ? 1.0f : 0.5f);
        EXPECT_EQ(sb.match, changed ? 1.0f : 0.5f);
        EXPECT_EQ(e.subsystem<AppControl>().keep_awake(), changed);
    }
    // One canvas left empty is fine.
    e.screen() = Screen{1080, 1800};
    GameObject& only = e.create_object("only");
    auto& s = only.add_component<CanvasScaler>();
    // Here canvas1 stays unset, and the second canvas must still be scaled. The logged ratio is
    // 1080 / 1800 = 0.6.
    e.create_object("fit one").add_component<CameraMultiResolution>().canvas2 = s;
    frames(1);
    EXPECT_EQ(s.match, 1.0f);
    EXPECT_TRUE(logs.contains("screen ratio 0.6"));
}

TEST_F(Screens, PortraitSetUpShowsConsentUntilAcceptedAndFitsTheCamera) {
    e.screen() = Screen{1920, 1080};
    // Starting from 30 proves that the 60 expected below was set by the component.
    e.subsystem<AppControl>().set_target_frame_rate(30);
    GameObject& consent = e.create_object("consent");
    GameObject& next = e.create_object("next");
    consent.set_active(false);
    next.set_active(false);
    GameObject& holder = e.create_object("screen");
    // The holder stays inactive while its fields are filled in, so the set-up cannot run on a
    // half-configured component.
    holder.set_active(false);
    auto& p = holder.add_component<PotraitKroScreneko>();
    p.isConsent = true;
    p.consentObj = consent;
    p.consentNext = next;
    p.sleepTime_On = true;

    // The results are checked with no frame in between, so the set-up has to happen during
    // activation itself and not in a later update.
    holder.set_active(true);
    EXPECT_TRUE(consent.active_self());
    EXPECT_FALSE(next.active_self());
    EXPECT_EQ(e.subsystem<AppControl>().target_frame_rate(), 60);
    EXPECT_TRUE(e.subsystem<AppControl>().keep_awake());
    EXPECT_FLOAT_EQ(shell::requested_camera_aspect(), 16.0f / 9.0f);

    // Each time the object comes back: consent given meanwhile.
    holder.set_active(false);
    // The stored flag, the screen size and the sleep setting all change while the holder is
    // inactive. The second activation must read each of them again: the two consent objects swap,
    // the screen may sleep, and the aspect becomes 2340 / 1080 = 13 / 6.
    e.subsystem<SettingsStore>().get().set_int("Accepted", 1);
    e.screen() = Screen{2340, 1080};
    p.sleepTime_On = false;
    holder.set_active(true);
    EXPECT_FALSE(consent.active_self());
    EXPECT_TRUE(next.active_self());
    EXPECT_FALSE(e.subsystem<AppControl>().keep_awake());
    EXPECT_FLOAT_EQ(shell::requested_camera_aspect(), 13.0f / 6.0f);
}

// Samples the uniform scale of the menu's pictures every frame of the entrance.
TEST_F(Screens, TheMenuEntranceBouncesTheCakesInOneAfterAnotherThenTitleAndPlayButton) {
    open("Main MenuE");
    frames(1);  // start: the entrance begins now
    // Delays are measured from here, after the first frame has run the start code, and not from
    // the opening of the scene.
    const double t0 = e.time().time_s;
    struct Track {
        const char* name;
        float target;
        double delay_s, duration_s;
        std::vector<std::pair<double, float>> samples;  // seconds since the start, x scale
    };
    // The values are final scale, delay and duration in seconds. Each cake starts as the one
    // before it ends: strawberrycake runs from 0.5 to 1.0, treecake from 1.0 to 1.5. The play
    // button takes two seconds, from 3 to 5.
    std::vector<Track> tracks{{"strawberycake", 1, 0.5, 0.5, {}}, {"treecake", 1, 1, 0.5, {}},
                              {"dollcake", 1, 1.5, 0.5, {}},      {"jellycake", 1, 2, 0.5, {}},
                              {"title", 0.8f, 2.5, 0.5, {}},      {"playbutton", 1.5f, 3, 2, {}}};
    auto animator = [&](const char* name) {
        return e.find(name)->get_component<FrameAnimation>()->enabled();
    };
    bool title_anim_early = false, play_anim_early = false;
    // The last tween ends at 5 seconds, so half a second remains in which to sample the settled
    // scales.
    while (e.time().time_s - t0 < 5.5) {
        frames(1);
        const double t = e.time().time_s - t0;
        for (Track& tr : tracks) {
            const Vec3 s = e.find(tr.name)->transform().local_scale();
            EXPECT_TRUE(s.x == s.y && s.y == s.z) << tr.name << " at " << t;
            tr.samples.emplace_back(t, s.x);
        }
        // The title's tween ends at 2.5 + 0.5 = 3.0 and the play button's at 3 + 2 = 5.0. Until
        // then their frame animations must be off; the 0.02 allows for the end falling between two
        // frames. The flag gathers any early start over the whole loop.
        if (t < 3.0 - 0.02) title_anim_early |= animator("title");
        if (t < 5.0 - 0.02) play_anim_early |= animator("playbutton");
    }
    for (const Track& tr : tracks) {
        SCOPED_TRACE(tr.name);
        int turns = 0;
        float previous = 0, step = 0;
        for (auto [t, x] : tr.samples) {
            // Until its delay has passed a picture must be at exactly zero scale, so it is
            // invisible and not merely small.
            if (t < tr.delay_s - 0.02) {
                EXPECT_EQ(x, 0) << t;
            }
            if (t > tr.delay_s + tr.duration_s + 0.02) {
                EXPECT_FLOAT_EQ(x, tr.target) << t;
            }
            // In-out bounce: the value turns back several times on the way.
            const float d = x - previous;
            // Frames without change are skipped, so the waits before and after the tween neither
            // count as turns nor erase the last direction. Samples 0, 0.1, 0.05, 0.3 move up,
            // down, up and give two turns; the first movement has no earlier one to differ from.
            if (d != 0) {
                if (step != 0 && (d > 0) != (step > 0)) ++turns;
                step = d;
            }
            previous = x;
        }
        EXPECT_GE(turns, 2);
    }
    EXPECT_FALSE(title_anim_early);
    EXPECT_FALSE(play_anim_early);
    EXPECT_TRUE(animator("title"));
    EXPECT_TRUE(animator("playbutton"));
    EXPECT_TRUE(e.subsystem<AppControl>().keep_awake());
    EXPECT_FALSE(input().multi_touch_enabled);
}

TEST_F(Screens, TheBackKeyQuitsOnlyWithTheHouseAdManagerAndNoInterstitialUp) {
    struct Row {
        bool manager, interstitial, gate, quits, can_quit;
    };
    // The last row is a page in a browser: it cannot end itself, so the key does nothing there.
    for (auto [manager, interstitial, gate, quits, can_quit] :
         {Row{false, false, false, false, true}, Row{true, true, false, false, true},
          Row{true, false, true, false, true}, Row{true, false, false, true, true},
          Row{true, false, false, false, false}}) {
        SCOPED_TRACE(std::to_string(manager) + std::to_string(interstitial) + std::to_string(gate) +
                     std::to_string(can_quit));
        // A new engine for each row keeps an earlier row's quit request, manager object or key
        // press out of the next one.
        Engine fresh;
        fresh.screen() = Screen{1280, 720};
        fresh.subsystem<AppControl>().set_quit_available(can_quit);
        GameObject& menu = fresh.create_object("menu");
        menu.add_component<QuitAPP>();
        if (manager) {
            GameObject& ads = fresh.create_object("CP_AdsManager");
            ads.add_component<StandInHouseAds>().InterstitialShowed = interstitial;
            fresh.dont_destroy_on_load(ads);
        }
        fresh.step(1.0 / 60);
        // The gate is requested after a first step, once the menu component is running, and gets
        // another step before the key is pressed. Its callback is empty because only its being
        // open matters here.
        if (gate) ParentalGate::request([] {});
        fresh.step(1.0 / 60);
        // Nothing happens without the key.
        EXPECT_FALSE(fresh.subsystem<AppControl>().quit_requested());
        // The key press is only queued as input here; the step that follows is what lets the
        // components react to it.
        fresh.subsystem<Input>().back_key();
        fresh.step(1.0 / 60);
        EXPECT_EQ(fresh.subsystem<AppControl>().quit_requested(), quits);
        // The back key closed the gate instead.
        if (gate) {
            // One press has a single effect: it closes the gate, and the same press must not also
            // quit, as the expectation above checks for this row.
            EXPECT_EQ(ParentalGate::showing(), nullptr);
        }
    }
}

}  // namespace
}  // namespace shell_test
