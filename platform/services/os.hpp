#pragma once
// The operating system around the game: opening a web or store address, the screen, keeping the
// screen awake, the frame rate and quitting.
//
// Opening an address never goes through a shell: the opener program (xdg-open) is started with
// posix_spawn and gets the address as its one argument. Only https addresses made of plain URL
// characters are opened; anything else is refused with a log line.
//
// By default addresses are only recorded (and logged), never opened: tests and headless runs
// must not send anything beyond this machine. The window backend turns real opening on with
// set_open_mode(OpenMode::System). Recorded addresses can be read back (opened_addresses()).
// In the browser, System mode opens a new tab (window.open with noopener), which browsers allow
// only in the player's tap: the web backend runs a tap's frame inside the touch event.
//
// The screen, keep-awake, frame-rate and quit calls go to the current engine's AppControl and
// Screen, which the backend reads every frame.
#include <string>
#include <string_view>
#include <vector>

namespace engine::os {

// What open_address does with an address that passed the checks.
enum class OpenMode {
    RecordOnly,  // log and record it; nothing starts (tests, headless runs)
    System,      // record it and hand it to the opener program
};

// Chooses how addresses are opened from now on (process-wide).
void set_open_mode(OpenMode mode);
OpenMode open_mode();

// The program given the address in System mode (found through PATH when it has no slash).
// "xdg-open" unless changed (a test can point it at a script of its own).
void set_opener_program(std::string program);
const std::string& opener_program();

// True for "https://host/..." with a host of letters, digits, dots and dashes and nothing but
// printable URL characters after it (no spaces, quotes, backslashes or control bytes), at most
// 2048 bytes.
bool is_safe_https_address(std::string_view address);

// True for an application identifier: 1 to 255 letters, digits, dots and underscores.
bool is_valid_app_identifier(std::string_view id);

// Opens (or, in RecordOnly mode, records) an https address. False, with a log line, when the
// address is refused or the opener could not be started.
bool open_address(std::string_view address);

// Every address open_address accepted since the start (or the last clear), oldest first.
const std::vector<std::string>& opened_addresses();
void clear_opened_addresses();

// The screen of the current engine.
struct ScreenInfo {
    int width_px = 0;
    int height_px = 0;
    // Taller than wide.
    bool portrait() const { return height_px > width_px; }
};
ScreenInfo screen_info();

// True: the screen never dims or sleeps while the game runs; false: the device's own setting.
void set_keep_awake(bool on);
// The frame rate the backend aims for.
void set_target_frame_rate(int fps);
// Asks the backend to end the game after this frame.
void request_quit();

}  // namespace engine::os
