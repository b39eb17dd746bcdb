/*
 * Converts recorded input to and from text with one item per line: a magic line, header lines,
 * events and an end line. The writing functions are separate so that a live recording can send
 * each line as it happens, while write() puts out a whole tape. read() walks the lines once, with
 * flags for what it has seen, and stops at the first line that breaks the format. It guarantees
 * that event frames never go backwards and that call arguments fit their kinds, which replaying
 * depends on.
 */
#include "platform/backend/common/input_tape.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "platform/backend/common/script_words.hpp"

namespace engine {
namespace {

constexpr const char* kMagic = "cakegame-input";
// read() takes only this exact number, so raising it makes every tape with the earlier number
// unreadable.
constexpr int kVersion = 1;

// These words are part of the tape format. Reading goes through this function as well, so the two
// directions cannot disagree.
const char* kind_word(Arg::Kind k) {
    switch (k) {
        case Arg::Kind::None:
            return "none";
        case Arg::Kind::Int:
            return "int";
        case Arg::Kind::Float:
            return "float";
        case Arg::Kind::Bool:
            return "bool";
        case Arg::Kind::String:
            return "string";
        case Arg::Kind::Object:
            return "object";
    }
    return "none";
}

std::optional<Arg::Kind> kind_of_word(std::string_view w) {
    // A new argument kind must be added to this list too, or tapes that contain it are refused on
    // reading.
    for (Arg::Kind k : {Arg::Kind::None, Arg::Kind::Int, Arg::Kind::Float, Arg::Kind::Bool,
                        Arg::Kind::String, Arg::Kind::Object})
        if (w == kind_word(k)) return k;
    return std::nullopt;
}

// Checks that a call argument's text is what its kind says.
bool arg_text_fits(Arg::Kind k, const std::string& text) {
    switch (k) {
        case Arg::Kind::None:
            return text.empty();
        case Arg::Kind::Int: {
            auto v = parse_integer(text);
            // The limits are those of a 32-bit int, since a replay narrows the value to int.
            return v && *v >= -2147483648LL && *v <= 2147483647LL;
        }
        case Arg::Kind::Float:
            return parse_number(text).has_value();
        case Arg::Kind::Bool:
            return text == "true" || text == "false";
        case Arg::Kind::String:
            return true;
        case Arg::Kind::Object:
            // Only an empty path is refused here; whether the object exists can be known only when
            // the call is replayed.
            return !text.empty();
    }
    return false;
}

}  // namespace

std::string InputTape::header_text() const {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    out += "seed " + std::to_string(seed) + "\n";
    out += "fps " + format_number(fps) + "\n";
    out += "scene " + quote_word(start_scene) + "\n";
    // The kind is written out so that the string "5" comes back as a string and not as the number
    // 5.
    for (const auto& [key, value] : settings) {
        out += "setting " + quote_word(key);
        if (const int* i = std::get_if<int>(&value))
            out += " int " + std::to_string(*i) + "\n";
        else
            out += " string " + quote_word(std::get<std::string>(value)) + "\n";
    }
    return out;
}

// Gives the line without its line break, which the callers add. Releasing the finger at frame 90
// is "90 up".
std::string InputTape::event_line(const TapeEvent& e) {
    std::string out = std::to_string(e.frame) + " ";
    switch (e.kind) {
        case TapeEvent::Kind::Down:
            return out + "down " + format_number(e.px.x) + " " + format_number(e.px.y);
        case TapeEvent::Kind::Move:
            return out + "move " + format_number(e.px.x) + " " + format_number(e.px.y);
        case TapeEvent::Kind::Up:
            return out + "up";
        case TapeEvent::Kind::Back:
            return out + "back";
        case TapeEvent::Kind::Load:
            return out + "load " + quote_word(e.target);
        case TapeEvent::Kind::Press:
            return out + "press " + quote_word(e.target);
        case TapeEvent::Kind::Call:
            out += "call " + quote_word(e.target) + " " + quote_word(e.method) + " " +
                   kind_word(e.arg_kind);
            // The space is appended by itself: " " + quote_word(...) makes g++ 12 at -O3 warn
            // falsely of an overlapping copy (-Wrestrict).
            if (e.arg_kind != Arg::Kind::None) out += ' ';
            // Strings and object paths may hold spaces, so they are quoted to stay one word;
            // numbers and true or false never need it.
            if (e.arg_kind == Arg::Kind::String || e.arg_kind == Arg::Kind::Object)
                out += quote_word(e.arg);
            else if (e.arg_kind != Arg::Kind::None)
                out += e.arg;
            return out;
    }
    return out;
}

std::string InputTape::end_line(std::uint64_t end_frame) {
    return "end " + std::to_string(end_frame);
}

void InputTape::write(std::ostream& out) const {
    out << header_text();
    for (const TapeEvent& e : events) out << event_line(e) << "\n";
    // Without the end line the tape reads back as incomplete, so its state survives a round trip.
    if (complete) out << end_line(end_frame) << "\n";
}

std::optional<InputTape> InputTape::read(std::istream& in, std::string* why) {
    InputTape tape;
    // Stays false until an end line is read, which is how a recording that was cut off is told
    // from a finished one.
    tape.complete = false;
    std::string line;
    int number = 0;
    bool have_magic = false, have_seed = false, have_fps = false, have_scene = false;
    bool ended = false;
    // Captures the line counter by reference, so each message names the line being read at that
    // moment.
    auto fail = [&](const std::string& message) -> std::optional<InputTape> {
        if (why) *why = "input tape line " + std::to_string(number) + ": " + message;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string split_error;
        auto words = split_words(line, &split_error);
        if (!words) return fail(split_error);
        // Lines without words are skipped before every other check, so they may stand anywhere,
        // even above the magic line or after the end.
        if (words->empty()) continue;
        const std::vector<ScriptWord>& w = *words;
        // Does no range check, so each use must first make sure that the line has enough words.
        auto word = [&](std::size_t i) -> const std::string& { return w[i].text; };
        if (ended) return fail("nothing may follow the end line");
        if (!have_magic) {
            if (w.size() != 2 || word(0) != kMagic)
                return fail("not an input tape (it must start with \"cakegame-input 1\")");
            if (word(1) != std::to_string(kVersion))
                return fail("tape version " + word(1) + " is not one this build reads (" +
                            std::to_string(kVersion) + ")");
            have_magic = true;
            continue;
        }
        const std::string& head = word(0);
        if (head == "seed") {
            std::uint64_t v = 0;
            // With the wrong number of words t points at the word "seed" itself, which keeps the
            // parse valid until the test below refuses the line.
            const std::string& t = w.size() == 2 ? word(1) : head;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // Requiring the parse to stop at the end of the word refuses text such as "12x". The
            // unsigned type refuses a minus sign.
            if (w.size() != 2 || ec != std::errc() || end != t.data() + t.size())
                return fail("seed needs one whole number");
            tape.seed = v;
            have_seed = true;
            continue;
        }
        if (head == "fps") {
            auto v = w.size() == 2 ? parse_number(word(1)) : std::nullopt;
            if (!v || *v < 1 || *v > 1000) return fail("fps needs a number from 1 to 1000");
            tape.fps = *v;
            have_fps = true;
            continue;
        }
        if (head == "scene") {
            if (w.size() != 2) return fail("scene needs one name (\"\" for none)");
            tape.start_scene = word(1);
            have_scene = true;
            continue;
        }
        if (head == "setting") {
            if (w.size() != 4) return fail("setting needs a key, int or string, and a value");
            if (word(2) == "int") {
                auto v = parse_integer(word(3));
                if (!v || *v < -2147483648LL || *v > 2147483647LL)
                    return fail("setting '" + word(1) + "': not a 32-bit integer");
                // A key that appears twice keeps its last value.
                tape.settings[word(1)] = static_cast<int>(*v);
            } else if (word(2) == "string") {
                tape.settings[word(1)] = word(3);
            } else {
                return fail("setting '" + word(1) + "': the kind must be int or string");
            }
            continue;
        }
        if (head == "end") {
            auto v = w.size() == 2 ? parse_integer(word(1)) : std::nullopt;
            if (!v || *v < 0) return fail("end needs one frame number");
            std::uint64_t end = static_cast<std::uint64_t>(*v);
            // An end equal to the last event's frame is allowed.
            if (!tape.events.empty() && end < tape.events.back().frame)
                return fail("the end frame comes before the last event");
            tape.end_frame = end;
            tape.complete = true;
            ended = true;
            continue;
        }
        // An event: FRAME KIND ...
        auto frame = parse_integer(head);
        // Header words have all been dealt with above, so whatever is left must start with a frame
        // number.
        if (!frame || *frame < 0)
            return fail("unknown line '" + head +
                        "' (expected seed, fps, scene, setting, end "
                        "or an event starting with its frame number)");
        // Seed, rate and scene may come in any order, but all three must stand before the first
        // event.
        if (!have_seed || !have_fps || !have_scene)
            return fail("events come after the seed, fps and scene lines");
        if (w.size() < 2) return fail("an event needs a kind after its frame number");
        TapeEvent e;
        e.frame = static_cast<std::uint64_t>(*frame);
        // Equal frames are fine, since several events may share one and keep their order in the
        // file. Going back is refused because a replay can only run forward.
        if (!tape.events.empty() && e.frame < tape.events.back().frame)
            return fail("frame " + head + " comes before the frame of the line above");
        const std::string& kind = word(1);
        auto want = [&](std::size_t n) { return w.size() == n; };
        if (kind == "down" || kind == "move") {
            // The count is tested before the word is touched, so a short line gives the error
            // below instead of a read past its end.
            auto x = want(4) ? parse_number(word(2)) : std::nullopt;
            auto y = want(4) ? parse_number(word(3)) : std::nullopt;
            if (!x || !y) return fail(kind + " needs two numbers: x and y in screen pixels");
            e.kind = kind == "down" ? TapeEvent::Kind::Down : TapeEvent::Kind::Move;
            e.px = {float(*x), float(*y)};
        } else if (kind == "up" || kind == "back") {
            if (!want(2)) return fail(kind + " takes nothing more");
            e.kind = kind == "up" ? TapeEvent::Kind::Up : TapeEvent::Kind::Back;
        } else if (kind == "load" || kind == "press") {
            if (!want(3)) return fail(kind + " needs one name");
            e.kind = kind == "load" ? TapeEvent::Kind::Load : TapeEvent::Kind::Press;
            e.target = word(2);
        } else if (kind == "call") {
            if (w.size() < 5 || w.size() > 6)
                return fail("call needs an object, a method, an argument kind and its value");
            e.kind = TapeEvent::Kind::Call;
            e.target = word(2);
            e.method = word(3);
            auto k = kind_of_word(word(4));
            if (!k) return fail("unknown argument kind '" + word(4) + "'");
            e.arg_kind = *k;
            if (w.size() == 6) e.arg = word(5);
            // The kind none must have five words and every other kind six: "90 call bowl stir
            // none" fits, and so does "90 call bowl add int 3", but leaving out the 3 does not.
            if ((*k == Arg::Kind::None) != (w.size() == 5) || !arg_text_fits(*k, e.arg))
                return fail("the argument does not fit its kind " + word(4));
        } else {
            return fail("unknown event '" + kind + "'");
        }
        tape.events.push_back(std::move(e));
    }
    if (!have_magic) {
        // No line number is given, because there may have been no line at all. A file with only
        // blank lines also ends up here.
        if (why) *why = "input tape: it is empty";
        return std::nullopt;
    }
    if (!have_seed || !have_fps || !have_scene)
        return fail("the tape lacks its seed, fps or scene line");
    // A tape that was cut off has no end line, so its last event's frame serves as its length.
    if (!tape.complete && !tape.events.empty()) tape.end_frame = tape.events.back().frame;
    return tape;
}

std::optional<InputTape> InputTape::read_file(const std::filesystem::path& file, std::string* why) {
    std::error_code ec;
    // On Linux a folder can be opened as a stream and then yields nothing, which would be reported
    // as an empty tape.
    if (std::filesystem::is_directory(file, ec)) {
        // A named string, not a temporary after the literal: g++ 12 at -O3 warns falsely of an
        // overlapping copy (-Wrestrict) in "'" + file.string().
        const std::string name = file.string();
        if (why) *why = "'" + name + "' is a folder, not an input tape";
        return std::nullopt;
    }
    // Cleared so that an older error is not given as the reason. If opening leaves it at 0, the
    // message goes without a reason.
    errno = 0;
    std::ifstream in(file);
    if (!in) {
        if (why)
            *why = "cannot open the input tape '" + file.string() + "'" +
                   (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return std::nullopt;
    }
    auto tape = read(in, why);
    if (!tape && why) *why = file.string() + ": " + *why;
    return tape;
}

}  // namespace engine
