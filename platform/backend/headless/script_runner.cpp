/*
 * Runs a line-based command script against an Automation. run reads lines and hands each to
 * run_line, which splits it into words and lets execute choose the command; execute turns the
 * operands into names, points, numbers or an Arg and forwards them. Failures travel back as a
 * Status, and run_line alone counts and prints them, so a bad line does not stop the script. What
 * ends it early is a quit line, an interruption or the game quitting.
 */
#include "platform/backend/headless/script_runner.hpp"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace {

constexpr const char* kCommands =
    "load, wait, tap, drag, down, move, up, back, press, call, dump, globals, scene, shot, quit";

// "X,Y" in world units.
std::optional<Vec2> parse_point(const ScriptWord& w) {
    // A quoted word is never a point, so an object whose name looks like "1,2" can still be given
    // to drag by quoting it.
    if (w.quoted) return std::nullopt;
    std::size_t comma = w.text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // "1.5,-2" splits at offset 3 into 1.5 and -2. A second comma ends up in the y part, which
    // then fails to parse as a number.
    auto x = parse_number(std::string_view(w.text).substr(0, comma));
    auto y = parse_number(std::string_view(w.text).substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Vec2{float(*x), float(*y)};
}

// The one operand of a command: a single word, or the rest of the line when it is several
// unquoted words (so that `tap bowl clr-1` names the object "bowl clr-1").
std::optional<std::string> single_operand(std::string_view line, const std::vector<ScriptWord>& w) {
    if (w.size() < 2) return std::nullopt;
    if (w.size() == 2) return w[1].text;
    // With several words a quoted one makes it unclear where the name ends, so the line is
    // refused.
    for (std::size_t i = 1; i < w.size(); ++i)
        if (w[i].quoted) return std::nullopt;
    // Cutting from the line itself keeps the inner spacing as typed: in `tap bowl clr-1` the cut
    // runs from offset 4 to 14. A trailing comment is not a word and so stays out.
    return std::string(line.substr(w[1].begin, w.back().end - w[1].begin));
}

}  // namespace

ScriptRunner::ScriptRunner(Automation& automation, std::ostream& out, std::ostream& err)
    : automation_(automation), out_(out), err_(err) {}

int ScriptRunner::run(std::istream& in) {
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // script.
        ++number;
        run_line(line, number);
        if (automation_.interrupted()) break;
        if (automation_.game_quit()) {
            log::info("the game quit at script line ", number, "; the lines after it do not run");
            break;
        }
    }
    out_.flush();
    // The count is a running total: it includes failures from earlier calls of run and run_line on
    // this runner.
    return failures_;
}

bool ScriptRunner::run_line(std::string_view line, int number) {
    std::string why;
    auto words = split_words(line, &why);
    // A line without words succeeds and never reaches execute, which relies on w[0] being there.
    Status s = words ? (words->empty() ? Status::ok() : execute(line, *words)) : Status::fail(why);
    if (!s) {
        ++failures_;
        err_ << "script line " << number << ": " << s.error() << std::endl;
    }
    return bool(s);
}

Status ScriptRunner::parse_arg(const ScriptWord& w, Arg& out) const {
    if (w.quoted) {
        out = Arg::of(w.text);
        return Status::ok();
    }
    const std::string& t = w.text;
    if (t == "true" || t == "false") {
        out = Arg::of(t == "true");
        return Status::ok();
    }
    if (t.size() > 1 && t[0] == '@') {
        // An object by name or path first; failing that, by component type.
        std::string why;
        GameObject* o = automation_.find(std::string_view(t).substr(1), &why);
        // This second try keeps the '@'. It passes no place for a reason, so a failure reports the
        // one from the first try.
        if (!o) o = automation_.find(t, nullptr);
        if (!o) return Status::fail("argument " + t + ": " + why);
        out = Arg::of(*o);
        return Status::ok();
    }
    if (auto i = parse_integer(t)) {
        // parse_integer yields a long long, so the range of a 32-bit int is checked before the
        // cast; 3000000000 is refused here rather than cut down.
        if (*i < -2147483648LL || *i > 2147483647LL)
            return Status::fail("argument " + t + " is too large for an integer");
        out = Arg::of(int(*i));
        return Status::ok();
    }
    if (auto f = parse_number(t)) {
        out = Arg::of(float(*f));
        return Status::ok();
    }
    out = Arg::of(t);
    return Status::ok();
}

// Each branch checks the number of words before it indexes into w, since w[0] is all that is
// certain on entry. A new command also belongs in kCommands, which the final error message lists.
Status ScriptRunner::execute(std::string_view line, const std::vector<ScriptWord>& w) {
    const std::string& cmd = w[0].text;
    auto usage = [&](const char* form) { return Status::fail("usage: " + std::string(form)); };
    // Leaves v untouched on failure. The index i must already be known to be within w.
    auto number_of = [&](std::size_t i, const char* what, double& v) -> Status {
        auto n = w[i].quoted ? std::nullopt : parse_number(w[i].text);
        if (!n)
            return Status::fail(std::string(what) + " must be a number, not '" + w[i].text + "'");
        v = *n;
        return Status::ok();
    };
    // A quoted first word is most likely an object name whose command was forgotten, so it is
    // refused even if its text matches a command.
    if (w[0].quoted) return Status::fail("a command is not quoted; got \"" + cmd + "\"");

    if (cmd == "load") {
        auto name = single_operand(line, w);
        if (!name) return usage("load SCENE");
        return automation_.load(*name);
    }
    if (cmd == "wait") {
        if (w.size() != 2) return usage("wait SECONDS");
        double s = 0;
        if (Status st = number_of(1, "the time to wait", s); !st) return st;
        return automation_.wait(s);
    }
    if (cmd == "tap" || cmd == "press" || cmd == "dump") {
        auto name = single_operand(line, w);
        if (!name) return usage((cmd + " OBJECT").c_str());
        if (cmd == "tap") return automation_.tap(*name);
        if (cmd == "press") return automation_.press(*name);
        nlohmann::json j;
        if (Status st = automation_.dump(*name, j); !st) return st;
        out_ << json_io::dump(j) << std::endl;
        return Status::ok();
    }
    if (cmd == "drag") {
        if (w.size() != 3 && w.size() != 4) return usage("drag OBJECT (OBJECT|X,Y) [SECONDS]");
        double seconds = Automation::default_drag_s;
        if (w.size() == 4)
            if (Status st = number_of(3, "the drag time", seconds); !st) return st;
        // The target is tried as a point first; anything that does not parse as one is taken as an
        // object name.
        if (auto p = parse_point(w[2])) return automation_.drag(w[1].text, *p, seconds);
        return automation_.drag(w[1].text, w[2].text, seconds);
    }
    if (cmd == "down" || cmd == "move") {
        std::optional<Vec2> p = w.size() == 2 ? parse_point(w[1]) : std::nullopt;
        if (!p) return usage((cmd + " X,Y   (world units, no space after the comma)").c_str());
        return cmd == "down" ? automation_.down(*p) : automation_.move(*p);
    }
    if (cmd == "up" || cmd == "back" || cmd == "globals" || cmd == "scene" || cmd == "quit") {
        if (w.size() != 1) return Status::fail(cmd + " takes nothing more");
        if (cmd == "up") return automation_.up();
        if (cmd == "back") {
            automation_.back();
        } else if (cmd == "globals") {
            out_ << json_io::dump(automation_.globals()) << std::endl;
        } else if (cmd == "scene") {
            out_ << automation_.scene() << std::endl;
        } else {
            // Only sets the flag; the loop in run sees it before it reads another line.
            quit_ = true;
        }
        return Status::ok();
    }
    if (cmd == "shot") {
        auto file = single_operand(line, w);
        if (!file) return usage("shot FILE");
        // An empty std::function throws when called, so a runner without a shot handler must be
        // caught here.
        if (!shot_) return Status::fail("this run cannot draw (no screenshot support)");
        if (!shot_(*file)) return Status::fail("could not draw the frame to '" + *file + "'");
        return Status::ok();
    }
    if (cmd == "call") {
        if (w.size() != 3 && w.size() != 4) return usage("call OBJECT METHOD [ARG]");
        // Without a fourth word the default Arg goes to the call as it is.
        Arg arg;
        if (w.size() == 4)
            if (Status st = parse_arg(w[3], arg); !st) return st;
        return automation_.call(w[1].text, w[2].text, arg);
    }
    return Status::fail("unknown command '" + cmd + "' (commands: " + kCommands + ")");
}

}  // namespace engine
