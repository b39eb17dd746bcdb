#pragma once
// The automation script language: one command a line, run against an Automation.
//
//   load SCENE                         replace the scene (name or alias of the scene index)
//   wait SECONDS                       run simulated time
//   tap OBJECT                         finger down on the object (a UI element's middle, else
//                                      its collider's centre, else its position), a frame, up,
//                                      a frame
//   drag OBJECT (OBJECT|X,Y) [SECONDS] finger from the object to the other object or the point,
//                                      one step per frame (default 0.5 s)
//   down X,Y · move X,Y · up · back    raw finger (world units) and back-key events, taken by
//                                      the next frame
//   press OBJECT                       press a UI button (its press handlers run) without a
//                                      finger; fails when it is off or not interactable
//   call OBJECT METHOD [ARG]           call an operation by name on every component of the
//                                      object; ARG: 12, 1.5, true, false, "a string", word, @object
//   dump OBJECT                        print the object's state as one JSON line
//   globals                            print the registered process-wide values as one JSON line
//   scene                              print the current scene's name
//   shot FILE                          draw the current frame to a PNG file
//   quit                               stop here
//
// OBJECT is a name ("bowl"), a path from a root ("shop/cart/wheel") or @Type, the first active
// object that carries a component of that type. Names with spaces go in double quotes; commands
// that take only one OBJECT or SCENE also take the rest of the line as it stands. Blank lines and
// lines starting with # are skipped. A line that fails prints "script line N: why" on the error
// stream and the script goes on with the next line. When the game itself quits (AppControl),
// the script ends there, as the app would.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/common/automation.hpp"
#include "platform/backend/common/script_words.hpp"

namespace engine {

class ScriptRunner {
public:
    // Runs lines against `automation`; what they print goes to `out`, their errors to `err`.
    ScriptRunner(Automation& automation, std::ostream& out, std::ostream& err);

    // Runs one line. False when it failed; the reason went to the error stream.
    bool run_line(std::string_view line, int number);
    // Runs lines until the end of `in` or a quit; returns how many lines failed.
    int run(std::istream& in);

    // What `shot FILE` does: draws the current frame to the file; false when it could not.
    // Without one, shot lines fail with a message.
    void set_shot(std::function<bool(const std::string&)> shot) { shot_ = std::move(shot); }

    // A quit line has been run.
    bool quit_requested() const { return quit_; }
    // Lines that failed so far.
    int failures() const { return failures_; }

private:
    Status execute(std::string_view line, const std::vector<ScriptWord>& words);
    Status parse_arg(const ScriptWord& word, Arg& out) const;

    Automation& automation_;
    std::ostream& out_;
    std::ostream& err_;
    std::function<bool(const std::string&)> shot_;
    bool quit_ = false;
    int failures_ = 0;
};

}  // namespace engine
