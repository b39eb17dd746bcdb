// The window backend under a private X server: synthetic SDL mouse, finger, key and window
// events go through the real event pump into the game, and the real window draws and reads back.
// Built when the test program links platform_sdl (CAKE_HAVE_SDL); skipped when no X server
// can be started.
#if defined(CAKE_HAVE_SDL)

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/audio/audio_mixer.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/backend/common/input_tape.hpp"
#include "platform/backend/sdl/sdl_game.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/settings_store.hpp"
#include "tests/sdl/png_file.hpp"
#include "tests/sdl/x_server.hpp"

namespace sdl_test {
namespace {

using namespace engine;
using cake_test::PngFile;
using cake_test::TempDir;
using cake_test::XServer;

// Counts the touches its object hears.
struct TouchCounter : Component {
    int begins = 0, moves = 0, ends = 0;
    void on_touch_begin() override { ++begins; }
    void on_touch_move() override { ++moves; }
    void on_touch_end() override { ++ends; }
};

// Asks the application to quit in its first update.
struct Quitter : Component {
    void update() override { Engine::current().subsystem<AppControl>().request_quit(); }
};

// Asks for a frame rate and for the screen to stay awake, as the game's screen components do.
struct ScreenSetter : Component {
    int fps = 60;
    bool awake = false;
    void update() override {
        AppControl& app = Engine::current().subsystem<AppControl>();
        app.set_target_frame_rate(fps);
        app.set_keep_awake(awake);
    }
};

class Window : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    static void SetUpTestSuite() {
        server_ = new XServer();
        if (!server_->start(&no_server_)) return;
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        // A sound device that plays into nothing at the real rate: the queue is really drained.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!no_server_.empty()) GTEST_SKIP() << "no X server for the window tests: " << no_server_;
        GameObject& cam = e.create_object("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().set_position({0, 0, -10});
        camera = &cam.add_component<Camera>();  // half-height 5: 24 px per unit at 240 px
    }

    // A 2 × 2 unit box at the middle of the screen that counts its touches.
    TouchCounter& cake() {
        GameObject& o = e.create_object("cake");
        o.add_component<BoxCollider>().size = {2, 2, 1};
        return o.add_component<TouchCounter>();
    }

    void open(sdl::WindowOptions options = {}) {
        options.width = kWidth;
        options.height = kHeight;
        std::string message;
        game = SdlGame::open(e, options, &message);
        ASSERT_TRUE(game) << message;
        // The X server's own pointer starts in the middle of the screen, over the window: it is
        // moved away and the events of the window's first moments are let through, so that only
        // the test's events drive the pointer.
        SDL_WarpMouseGlobal(0, 0);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until && !game->ended()) game->frame_unpaced();
    }

    void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.windowID = game->window().id();
            ev.motion.which = which;
            ev.motion.state = SDL_BUTTON_LMASK;
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.windowID = game->window().id();
            ev.button.which = which;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = x;
            ev.button.y = y;
        }
        push(ev);
    }
    void finger(Uint32 type, float x, float y, SDL_TouchID touch = 7, SDL_FingerID id = 1) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = touch;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        ev.tfinger.pressure = 1;
        ev.tfinger.windowID = game->window().id();
        push(ev);
    }
    void window_event(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = game->window().id();
        ev.window.event = what;
        push(ev);
    }
    void key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = game->window().id();
        ev.key.state = SDL_PRESSED;
        ev.key.repeat = repeat ? 1 : 0;
        ev.key.keysym.sym = sym;
        push(ev);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game->frame_unpaced());
    }
    Input& input() { return e.subsystem<Input>(); }

    static XServer* server_;
    static std::string no_server_;

    Engine e{7};
    Camera* camera = nullptr;
    std::unique_ptr<SdlGame> game;
};

XServer* Window::server_ = nullptr;
std::string Window::no_server_;

TEST_F(Window, MouseAndFingerReachTheSameHandlersOnceEach) {
    TouchCounter& c = cake();
    open();
    // The mouse: down in the middle, a move, up.
    mouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2);
    frames(1);
    mouse(SDL_MOUSEMOTION, kWidth / 2 + 3, kHeight / 2);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, kWidth / 2 + 3, kHeight / 2);
    frames(2);
    EXPECT_EQ(c.begins, 1);
    EXPECT_EQ(c.ends, 1);
    const int mouse_moves = c.moves;
    EXPECT_EQ(mouse_moves, 1);

    // A finger, with the mouse copies SDL makes of a touch just before each finger event.
    mouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    frames(1);
    mouse(SDL_MOUSEMOTION, kWidth / 2 + 3, kHeight / 2, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, 0.51f, 0.5f);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, kWidth / 2 + 3, kHeight / 2, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 0.51f, 0.5f);
    frames(2);
    EXPECT_EQ(c.begins, 2);
    EXPECT_EQ(c.ends, 2);
    EXPECT_EQ(c.moves, 2) << "the finger's touch moved as the mouse's did";

    // The copies alone touch nothing: SDL's mouse copy of a touch, and its touch copy of a click.
    mouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, SDL_MOUSE_TOUCHID, 0);
    frames(1);
    EXPECT_FALSE(input().pointer_held());
    mouse(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 2, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 0.5f, 0.5f, SDL_MOUSE_TOUCHID, 0);
    frames(2);
    EXPECT_EQ(c.begins, 2);
    EXPECT_EQ(c.ends, 2);
}

TEST_F(Window, PositionsArePixelsFromTheBottomLeft) {
    open();
    struct Row {
        const char* what;
        bool is_finger;
        float x, y;  // window points or fractions
        Vec2 px;
    };
    for (Row r :
         {Row{"mouse near the top left", false, 10, 20, {10.5f, kHeight - 20.5f}},
          Row{"mouse near the bottom right", false, kWidth - 1, kHeight - 1, {kWidth - 0.5f, 0.5f}},
          Row{"finger a quarter in", true, 0.25f, 0.75f, {kWidth * 0.25f, kHeight * 0.25f}},
          Row{"finger at the top", true, 1.0f, 0.0f, {float(kWidth), float(kHeight)}}}) {
        SCOPED_TRACE(r.what);
        if (r.is_finger)
            finger(SDL_FINGERDOWN, r.x, r.y);
        else
            mouse(SDL_MOUSEBUTTONDOWN, int(r.x), int(r.y));
        frames(1);
        EXPECT_TRUE(input().pointer_held());
        EXPECT_NEAR(input().pointer_position().x, r.px.x, 1e-3);
        EXPECT_NEAR(input().pointer_position().y, r.px.y, 1e-3);
        if (r.is_finger)
            finger(SDL_FINGERUP, r.x, r.y);
        else
            mouse(SDL_MOUSEBUTTONUP, int(r.x), int(r.y));
        frames(1);
        EXPECT_FALSE(input().pointer_held());
    }
}

TEST_F(Window, OneFingerAtATime) {
    TouchCounter& c = cake();
    open();
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7, 1);
    frames(1);
    // A second finger, and the mouse, come and go while the first is down: nothing happens.
    finger(SDL_FINGERDOWN, 0.9f, 0.9f, 7, 2);
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    frames(1);
    finger(SDL_FINGERUP, 0.9f, 0.9f, 7, 2);
    mouse(SDL_MOUSEBUTTONUP, 5, 5);
    frames(1);
    EXPECT_TRUE(input().pointer_held());
    EXPECT_EQ(c.ends, 0);
    finger(SDL_FINGERUP, 0.5f, 0.5f, 7, 1);
    frames(1);
    EXPECT_EQ(c.begins, 1);
    EXPECT_EQ(c.ends, 1);
    EXPECT_FALSE(input().pointer_held());
}

TEST_F(Window, EscapeAndThePhoneBackKeyAreTheBackKey) {
    open();
    struct Row {
        SDL_Keycode key;
        bool repeat;
        bool back;
    };
    for (Row r : {Row{SDLK_ESCAPE, false, true}, Row{SDLK_AC_BACK, false, true},
                  Row{SDLK_ESCAPE, true, false}, Row{SDLK_SPACE, false, false}}) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(r.key) << (r.repeat ? " (repeat)" : ""));
        key(r.key, r.repeat);
        frames(1);
        EXPECT_EQ(input().back_pressed_this_frame(), r.back);
        frames(1);
        EXPECT_FALSE(input().back_pressed_this_frame());
    }
}

TEST_F(Window, AResizeReachesTheScreenAndThePointer) {
    open();
    EXPECT_EQ(e.screen().width_px, kWidth);
    EXPECT_EQ(e.screen().height_px, kHeight);
    SDL_SetWindowSize(game->window().handle(), 400, 300);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (e.screen().width_px != 400 && std::chrono::steady_clock::now() < until) frames(1);
    EXPECT_EQ(e.screen().width_px, 400);
    EXPECT_EQ(e.screen().height_px, 300);
    // The camera sees the new aspect, and a finger in the middle is at the new middle.
    EXPECT_NEAR(camera->half_width(), 5.0f * 400 / 300, 1e-4);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    frames(1);
    EXPECT_NEAR(input().pointer_position().x, 200, 1e-3);
    EXPECT_NEAR(input().pointer_position().y, 150, 1e-3);
}

// Going away lifts the finger, pauses sound and game and saves the settings; coming back
// resumes. `window_event`: away/back are SDL_WINDOWEVENT kinds, else SDL event types.
class Lifecycle : public Window {
protected:
    void round_trip(bool window_event, Uint32 away, Uint32 back) {
        TempDir dir;
        Settings& settings = e.subsystem<SettingsStore>().open(dir.path() / "settings.txt");
        TouchCounter& c = cake();
        open();
        AudioMixer& mixer = e.subsystem<AudioMixer>();
        auto send = [&](Uint32 what) {
            if (window_event) return window_event_of(Uint8(what));
            SDL_Event ev{};
            ev.type = what;
            push(ev);
        };

        // A finger is down and a setting was changed outside a frame when the app goes away.
        finger(SDL_FINGERDOWN, 0.5f, 0.5f);
        frames(1);
        EXPECT_EQ(c.begins, 1);
        settings.set_int("sugar", 3);
        ASSERT_TRUE(settings.dirty());
        send(away);
        frames(1);
        EXPECT_TRUE(game->in_background());
        EXPECT_TRUE(mixer.paused());
        EXPECT_TRUE(game->audio().paused());
        EXPECT_TRUE(e.subsystem<AppControl>().in_background());
        EXPECT_FALSE(settings.dirty());
        EXPECT_EQ(Settings(dir.path() / "settings.txt").get_int("sugar"), 3);

        // Away, no frame runs: the game clock stands still.
        const double t = e.time().unscaled_time_s;
        const std::uint64_t frame = e.time().frame;
        SDL_Event nudge{};
        nudge.type = SDL_USEREVENT;
        push(nudge);
        frames(1);
        EXPECT_EQ(e.time().frame, frame);
        EXPECT_EQ(e.time().unscaled_time_s, t);
        EXPECT_EQ(c.ends, 0);

        // Back: sound and game go on, and the finger that was down has been lifted.
        send(back);
        frames(2);
        EXPECT_FALSE(game->in_background());
        EXPECT_FALSE(mixer.paused());
        EXPECT_FALSE(game->audio().paused());
        EXPECT_FALSE(e.subsystem<AppControl>().in_background());
        EXPECT_GT(e.time().frame, frame);
        EXPECT_LT(e.time().unscaled_time_s - t, 0.5) << "the time away was not stepped";
        EXPECT_EQ(c.ends, 1);
        EXPECT_FALSE(input().pointer_held());
    }
    void window_event_of(Uint8 what) { window_event(what); }
};

TEST_F(Lifecycle, MinimisedAndRestored) {
    round_trip(true, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED);
}

TEST_F(Lifecycle, ThePhonesHomeKeyAndBack) {
    round_trip(false, SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND);
}

TEST_F(Window, KeepAwakeFollowsTheGame) {
    ScreenSetter& setter = e.create_object("screen").add_component<ScreenSetter>();
    open();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the device's own sleep setting by default";
    setter.awake = true;
    frames(1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    setter.awake = false;
    frames(1);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

// The cap the game asks for holds the loop back (Xvfb's swaps do not wait for a display).
TEST_F(Window, TheGamesFrameRateCapsTheLoop) {
    ScreenSetter& setter = e.create_object("screen").add_component<ScreenSetter>();
    setter.fps = 25;  // 40 ms a frame
    open();
    ASSERT_TRUE(game->frame());  // the cap takes effect from this frame on
    const auto start = std::chrono::steady_clock::now();
    const int n = 10;
    for (int i = 0; i < n; ++i) ASSERT_TRUE(game->frame());
    const double took_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lower bound only: a busy machine may be slower, never faster.
    EXPECT_GE(took_s, (n - 1) * 0.040);
    EXPECT_EQ(e.subsystem<AppControl>().target_frame_rate(), 25);
}

TEST_F(Window, TheGamesQuitRequestEndsTheLoop) {
    e.create_object("quitter").add_component<Quitter>();
    open();
    EXPECT_FALSE(game->frame_unpaced());
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->status(), 0);
    EXPECT_FALSE(game->frame_unpaced()) << "an ended game runs no more frames";
}

TEST_F(Window, ClosingTheWindowEndsTheLoop) {
    open();
    frames(2);
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    push(ev);
    const std::uint64_t frame = e.time().frame;
    EXPECT_FALSE(game->frame_unpaced());
    EXPECT_EQ(e.time().frame, frame) << "no frame runs after the window closed";
    EXPECT_EQ(game->status(), 0);
}

TEST_F(Window, AScreenshotIsTheDrawnFrameAfterThatMuchGameTime) {
    camera->background = Color{1.0f, 0.8f, 0.9f, 1};  // pink
    Renderer& renderer = e.subsystem<Renderer>();
    // Made at its size, not grown by inserts (which g++ 12 at -O3 takes for an overflow).
    std::vector<std::uint8_t> blue(4 * 4, 0);
    for (std::size_t i = 2; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 255;
    const int page = renderer.atlas().add_page(2, 2, blue);
    ASSERT_GE(page, 0);
    ASSERT_TRUE(
        renderer.atlas().add_picture(Picture::named("test/blue"), page, 0, 0, 2, 2, {2, 2}));
    GameObject& cake_object = e.create_object("cake");
    cake_object.add_component<SpriteRenderer>().picture = Picture::named("test/blue");

    TempDir dir;
    sdl::WindowOptions options;
    options.screenshot = dir.path() / "shots" / "window.png";
    options.after_s = 0.25;
    open(options);
    EXPECT_EQ(game->run(), 0);
    EXPECT_GE(e.time().unscaled_time_s, 0.25);
    EXPECT_LT(e.time().unscaled_time_s, 0.25 + FramePacer::kMaxStep_s + 0.01);

    PngFile png(options.screenshot);
    ASSERT_EQ(png.w, kWidth);
    ASSERT_EQ(png.h, kHeight);
    // The middle is the blue sprite (2 units = 48 px wide), the corners the pink background,
    // and every pixel is opaque.
    const unsigned char* mid = png.at(kWidth / 2, kHeight / 2);
    EXPECT_LT(mid[0], 10);
    EXPECT_LT(mid[1], 10);
    EXPECT_GT(mid[2], 245);
    const unsigned char* corner = png.at(2, 2);
    EXPECT_GT(corner[0], 245);
    EXPECT_NEAR(corner[1], 204, 3);
    EXPECT_NEAR(corner[2], 230, 3);
    for (std::size_t i = 3; i < png.rgba.size(); i += 4) ASSERT_EQ(png.rgba[i], 255);
    // The sprite's edge is where the camera puts it: 24 px from the middle.
    EXPECT_GT(png.at(kWidth / 2 + 22, kHeight / 2)[2], 245);
    EXPECT_LT(png.at(kWidth / 2 + 26, kHeight / 2)[2], 240);
}

TEST_F(Window, AScreenshotThatCannotBeWrittenEndsWithStatusOne) {
    TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    sdl::WindowOptions options;
    options.screenshot = dir.path() / "file" / "under-a-file.png";
    options.after_s = 0;
    open(options);
    EXPECT_EQ(game->run(), 1);
}

TEST_F(Window, SoundIsQueuedALittleAheadFromTheMainThread) {
    open();
    ASSERT_TRUE(game->audio().is_open()) << "SDL's dummy sound device should open";
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    clip->samples.assign(4410, 0.25f);  // 0.1 s
    VoiceId voice = mixer.play(clip, 1, false);
    ASSERT_TRUE(mixer.is_alive(voice));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(game->frame());
        EXPECT_LE(game->audio().queued_s(), SdlAudio::kLead_s + 0.001);
    }
    EXPECT_GT(game->audio().queued_s(), SdlAudio::kLead_s / 2);
    // The device plays in real time: the clip is through within its length and the lead.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer.is_alive(voice) && std::chrono::steady_clock::now() < until) frames(1);
    EXPECT_FALSE(mixer.is_alive(voice));
}

TEST_F(Window, MutedTheGameOpensNoDeviceAndSoundsStillEndInGameTime) {
    sdl::WindowOptions options;
    options.mute = true;
    open(options);
    EXPECT_FALSE(game->audio().is_open());
    AudioMixer& mixer = e.subsystem<AudioMixer>();
    EXPECT_TRUE(mixer.muted());
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    clip->samples.assign(4410, 0.25f);  // 0.1 s
    VoiceId voice = mixer.play(clip, 1, false);
    const double start = e.time().unscaled_time_s;
    while (mixer.is_alive(voice) && e.time().unscaled_time_s - start < 1.0)
        ASSERT_TRUE(game->frame());
    EXPECT_FALSE(mixer.is_alive(voice));
    EXPECT_NEAR(e.time().unscaled_time_s - start, 0.1, 0.05);
}

// A window run with --record leaves a tape that replays headless to the same touches.
TEST_F(Window, ARecordedWindowRunReplaysHeadless) {
    TouchCounter& c = cake();
    TempDir dir;
    sdl::WindowOptions options;
    options.record = dir.path() / "run.tape";
    options.fps = 60;
    options.start.seed = 7;
    open(options);
    const std::uint64_t settled = e.time().frame;  // frames open() let run
    frames(2);
    mouse(SDL_MOUSEBUTTONDOWN, kWidth / 2, kHeight / 2);
    frames(3);
    mouse(SDL_MOUSEMOTION, kWidth / 2 + 30, kHeight / 2);
    frames(3);
    mouse(SDL_MOUSEBUTTONUP, kWidth / 2 + 30, kHeight / 2);
    frames(2);
    // Every recorded frame stepped exactly 1/60 s.
    EXPECT_NEAR(e.time().unscaled_time_s, double(settled + 10) / 60, 1e-9);
    const int begins = c.begins, moves = c.moves, ends = c.ends;
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    const Vec2 last = input().pointer_position();
    game.reset();  // the end line is written

    std::string why;
    auto tape = InputTape::read_file(options.record, &why);
    ASSERT_TRUE(tape) << why;
    EXPECT_TRUE(tape->complete);
    EXPECT_EQ(tape->seed, 7u);
    EXPECT_EQ(tape->end_frame, settled + 10);

    Engine replayed(7);
    replayed.screen() = Screen{kWidth, kHeight};
    GameObject& cam = replayed.create_object("Main Camera");
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>();
    GameObject& o = replayed.create_object("cake");
    o.add_component<BoxCollider>().size = {2, 2, 1};
    TouchCounter& again = o.add_component<TouchCounter>();
    Automation automation(replayed, tape->fps);
    ASSERT_TRUE(automation.replay(*tape));
    EXPECT_EQ(again.begins, begins);
    EXPECT_EQ(again.moves, moves);
    EXPECT_EQ(again.ends, ends);
    EXPECT_EQ(replayed.subsystem<Input>().pointer_position(), last);
}

}  // namespace
}  // namespace sdl_test

#endif  // CAKE_HAVE_SDL
