#pragma once
// A recording of everything that drove a run from outside: finger and back-key events, scene
// loads, button presses and calls by name, each with the frame before which it came, plus what
// the run started from (seed, frame rate, first scene, stored settings). Feeding the same events
// at the same frames to a run that starts the same way gives the same run.
//
// The file is text, one line each:
//
//   cakegame-input 1
//   seed 42
//   fps 60
//   scene "Shop"
//   setting "music" int 1
//   12 down 640 360          (frame, screen pixels with the origin at the bottom left)
//   13 move 652.5 360
//   15 up
//   20 back
//   31 load "Main MenuE"
//   40 press "playbutton"
//   41 call "bowl" "addsugar" int 2      (none | int N | float X | bool B | string "s" | object
//   "path") end 120                   (the frame count when the recording stopped)
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/registry.hpp"
#include "platform/services/settings.hpp"

namespace engine {

// One thing that happened to the run between two frames.
struct TapeEvent {
    enum class Kind { Down, Move, Up, Back, Load, Press, Call };
    // Frames stepped before it: the event is fed just before frame `frame + 1` runs.
    std::uint64_t frame = 0;
    Kind kind = Kind::Down;
    Vec2 px{};           // down, move: screen pixels, origin bottom-left, y up
    std::string target;  // load: the scene; press, call: the object as it was named
    std::string method;  // call
    Arg::Kind arg_kind = Arg::Kind::None;  // call
    std::string arg;  // call: the value as text (a number, true/false, the string, an object path)

    bool operator==(const TapeEvent&) const = default;
};

class InputTape {
public:
    // The engine's random seed, the frame rate and the scene the run started with (empty: none).
    std::uint64_t seed = 1;
    double fps = 60;
    std::string start_scene;
    // The stored settings when the run started.
    Settings::Values settings;
    std::vector<TapeEvent> events;
    // Frames stepped when the recording stopped.
    std::uint64_t end_frame = 0;
    // False when the file had no end line (the recorded run was cut off); end_frame is then the
    // frame of the last event.
    bool complete = true;

    // The header lines (magic, seed, fps, scene, settings), each ending in a line break.
    std::string header_text() const;
    // One event as a line, without the line break.
    static std::string event_line(const TapeEvent& e);
    static std::string end_line(std::uint64_t end_frame);
    // The whole tape.
    void write(std::ostream& out) const;

    // Reads a tape; nothing (and the reason, with the line number, in `why`) when it is broken.
    static std::optional<InputTape> read(std::istream& in, std::string* why);
    static std::optional<InputTape> read_file(const std::filesystem::path& file, std::string* why);
};

}  // namespace engine
