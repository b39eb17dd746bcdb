#pragma once
// The command line of cakegame: which backend, what drives it, where the data is.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace cake {

struct CommandLine {
    bool help = false;
    bool version = false;

    // ---- the headless backend and the automation door ----
    bool headless = false;
    std::string script;  // a file or "-" (standard input); empty: none
    double fps = 60;
    bool fps_given = false;
    std::optional<std::uint64_t> seed;
    std::filesystem::path record;  // empty: no recording
    std::filesystem::path replay;  // empty: no replay

    // ---- the game playing itself ----
    std::string autoplay;  // the cake to make and eat ("doll", ...); empty: a person plays
    std::optional<double> monkey_s;  // headless: hammer the scene with random touches that long
    std::optional<double> monkey_every_s;  // with monkey_s: seconds between checkpoints
    std::filesystem::path shots;           // headless autoplay: a folder for a picture every 2 s

    // ---- data and the first scene ----
    std::optional<std::filesystem::path> assets;  // the runtime pack folder
    std::optional<std::filesystem::path> scenes;  // the folder holding scenes/index.json
    std::string scene;                            // empty: build index 0

    // ---- the screen: the headless door's pictures and the window (points) ----
    std::optional<std::pair<int, int>> size;  // --size WxH; empty: 1280 x 720

    // ---- the window backend (platform/backend/sdl) ----
    bool fullscreen = false;
    bool windowed = false;
    bool mute = false;
    std::filesystem::path screenshot;  // empty: none
    // Headless: seconds to run (after the script); window: when to take the screenshot.
    std::optional<double> after_s;
};

// Reads argv; nothing (and the reason in `error`) when an option is unknown or malformed.
std::optional<CommandLine> parse_command_line(int argc, const char* const* argv,
                                              std::string& error);

// The text --help prints: every option, one line each.
std::string help_text();

}  // namespace cake
