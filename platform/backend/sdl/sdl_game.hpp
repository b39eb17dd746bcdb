#pragma once
// One game in one window: opens the window and the sound, pumps the events, runs the frames
// (engine step, draw, swap, sound, frame cap) and follows the application's lifecycle.
//
// Going to the background (minimised, hidden, or the phone's home key) lifts a held pointer,
// pauses the sound and the game, and makes the stored settings durable; coming back resumes.
// While in the background no frame runs and the loop sleeps in SDL's event wait.
#include <SDL.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/common/automation.hpp"
#include "platform/backend/common/frame_pacer.hpp"
#include "platform/backend/sdl/pointer_mapper.hpp"
#include "platform/backend/sdl/sdl_audio.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"
#include "platform/backend/sdl/sdl_window.hpp"
#include "platform/render/image_file.hpp"

namespace engine {

class AudioMixer;
class Renderer;
class AppControl;

class SdlGame {
public:
    // Opens the window, its context and the sound for `engine`. Nothing when no window can be
    // made: `message` then holds the one line to show, naming what runs without a display.
    static std::unique_ptr<SdlGame> open(Engine& engine, const sdl::WindowOptions& options,
                                         std::string* message);
    // Saves the settings and frees the GL objects while the context still exists.
    ~SdlGame();
    SdlGame(const SdlGame&) = delete;
    SdlGame& operator=(const SdlGame&) = delete;

    // Runs frames until the game ends; the exit status (see sdl::run).
    int run();
    // One turn of the loop: the events, then (unless in the background) a frame and the wait
    // of the frame cap. False once the game has ended.
    bool frame();
    // As frame, without the frame cap's wait (tests run frames back to back).
    bool frame_unpaced();

    bool in_background() const { return background_; }
    bool ended() const { return ended_; }
    int status() const { return status_; }
    SdlWindow& window() { return *window_; }
    SdlAudio& audio() { return audio_; }

private:
    SdlGame(Engine& engine, const sdl::WindowOptions& options);
    bool turn(bool paced);
    void handle(const SDL_Event& event);
    void deliver(const std::vector<PointerEvent>& events);
    void update_size();
    void enter_background(const char* why);
    void leave_background(const char* why);
    void flush_settings();
    void end(int status);
    void take_screenshot();
    void take_shot();
    RgbaImage window_pixels();
    bool start_recording(std::string* why);
    double now_s() const;

    Engine& engine_;
    sdl::WindowOptions options_;
    std::unique_ptr<SdlWindow> window_;
    SdlAudio audio_;
    PointerMapper pointer_;
    FramePacer pacer_;
    AudioMixer* mixer_ = nullptr;
    Renderer* renderer_ = nullptr;
    AppControl* control_ = nullptr;
    std::vector<PointerEvent> events_;

    // Recording: the automation steps fixed frames and writes the tape as it goes.
    // NOTE: declared before automation_, which writes its end line into them when it goes.
    InputTape tape_;
    std::ofstream tape_file_;
    std::unique_ptr<Automation> automation_;

    double start_time_s_ = 0;  // the engine's unscaled time when the window opened
    bool first_frame_shown_ = false;
    std::optional<PictureSeries> pictures_;  // --shots
    bool background_ = false;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace engine
