#pragma once
// The desktop backend: the game in an SDL2 window with an OpenGL ES 2 context, SDL sound, mouse
// and touch as the one pointer, Escape and the phone's back key as the back key.
//
//   sdl::WindowOptions window;
//   window.mute = true;
//   return sdl::run(engine, window);  // until the window closes or the game quits
//
// The app sets the engine up first (scenes, settings, the pack given to the renderer's atlas and
// the mixer's bank); the backend owns the window, the context, the sound device and the events.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/backend/common/input_tape.hpp"
#include "platform/core/engine.hpp"

namespace engine::sdl {

struct WindowOptions {
    // Fill the screen (the desktop's resolution) instead of a window.
    bool fullscreen = false;
    // A window even where the default is the full screen (phones).
    bool windowed = false;
    // No sound device; the mixer still runs, silently.
    bool mute = false;
    // Window size in points when not fullscreen.
    int width = 1280;
    int height = 720;
    // The frame cap at start (--fps); the game may change it (AppControl). Empty: 60.
    std::optional<double> fps;
    // Save the frame drawn once after_s seconds of game time have passed as a PNG, then end.
    std::filesystem::path screenshot;
    std::optional<double> after_s;
    // Save a picture of the window into this folder every `shots_every_s` of game time and at
    // every new scene ("0001-Shop.png", ...), as drawn.
    std::filesystem::path shots;
    double shots_every_s = 2;
    // Asked after every frame: true ends the run (status 0), e.g. when a demo is over.
    std::function<bool()> done;
    // Record every input into this tape file (replayable headless). While recording, each
    // frame steps exactly 1 / fps of game time so that the replay is the same run.
    std::filesystem::path record;
    // What the run started from (seed, first scene, settings), for the tape's header.
    InputTape start;
    // Set (by a signal handler) to end the game after the current frame.
    const std::atomic<bool>* interrupt = nullptr;
};

// Runs the game in a window until it ends. Exit status: 0 done; 1 when the screenshot could not
// be written; 2 when the game could not start, after one line on stderr: no window (no display,
// no GLES 2 context; the line names what runs without one) or a tape that cannot be written.
int run(Engine& engine, const WindowOptions& options);

}  // namespace engine::sdl
