#pragma once
// The browser backend: the game on the page's canvas (#canvas) with WebGL 1, Web Audio, touch,
// mouse, Escape and the phone's back button (through the page history) as the back key.
//
//   web::PageOptions page;
//   page.mute = true;
//   web::run(game->engine(), page);  // returns at once; the browser calls the frames from then on
//
// The app sets the engine up first (scenes, settings, the pack given to the renderer's atlas and
// the mixer's bank) and keeps it alive for the life of the page: run() returns while the frames
// go on, and they go on until the page closes or the game quits.
//
// The page (platform/backend/web/site/index.html) holds the canvas and the test door
// `window.cake`, whose questions are answered by the functions of web_door.cpp.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.hpp"

namespace engine::web {

struct PageOptions {
    // No sound output; the mixer still runs, silently.
    bool mute = false;
    // Engine frames per shown frame: 1 plays in real time, N plays N times faster (each frame of
    // the same length, so the game plays as it would, only sooner). Clamped to 1..64.
    int speed = 1;
    // The drawing buffer stays at the screen's full resolution (screenshots, comparisons)
    // instead of following what the GPU manages (see web_game.hpp).
    bool full_resolution = false;
    // The state of the game playing itself, for the test door (null when it does not).
    std::function<nlohmann::json()> autoplay_state;
    // More questions the test door answers (cake.ask(name) in the page), from the game's layers
    // above this one, e.g. "gate": the adult's question on screen.
    std::map<std::string, std::function<nlohmann::json()>, std::less<>> questions;
};

// Opens the WebGL context on #canvas, the sound and the page's events, and starts the frames.
// False, with the reason in `why`, when there is no WebGL 1 context to draw with.
bool run(Engine& engine, PageOptions options, std::string* why);

// Sends every log line to the browser's console from now on, prefixed as on the desktop
// ("[info] ", "[warn] ", "[error] "): errors to console.error, warnings to console.warn.
void log_to_console();

}  // namespace engine::web
