/*
 * Turns the program's arguments into a CommandLine and holds the text that --help prints. The loop
 * in parse_command_line splits each argument into a name and perhaps an inline value, checks the
 * value through the two number readers or a test of its own, and stores it. The first error ends
 * the parse with its reason in `error`. Rules that tie options together wait until the loop is
 * over, so they do not depend on the order in which the options were typed. No file is opened
 * here, so a path that leads nowhere still parses.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "shell/scene_flow.hpp"

namespace cake {
namespace {

// Reads the whole text as a finite decimal number, or gives nothing. from_chars ignores the locale
// and skips no white space, so "0.5" and "1e3" are read while " 5" and "+5" are not.
std::optional<double> to_number(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end test refuses trailing text: "30fps" stops at the f. The isfinite test matters to the
    // callers, because from_chars accepts "nan", and a NaN would pass range checks written as n <
    // low or n > high.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads the whole text as decimal digits. A minus sign is refused, since from_chars takes none for
// an unsigned type, and a value beyond 64 bits gives nothing instead of wrapping round.
std::optional<std::uint64_t> to_unsigned(std::string_view s) {
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// Kept by hand beside the parser: a new option, range or default has to be written here as well,
// because nothing ties this text to parse_command_line or to the defaults in CommandLine.
std::string help_text() {
    return "usage: cakegame [options]\n"
           "\n"
           "  --help                 this list\n"
           "  --version              the game's version\n"
           "\n"
           "Running without a window (tests, tools, bug reports):\n"
           "  --headless             no window and no sound; simulated time as fast as the\n"
           "                         machine allows\n"
           "  --script FILE|-        run an automation script (- reads standard input)\n"
           "  --fps N                simulated frames per second (default 60)\n"
           "  --seed N               seed of the game's random numbers (default: the clock)\n"
           "  --record FILE          keep every input with its frame number in FILE\n"
           "  --replay FILE          replay a recorded FILE exactly (its seed, frame rate and\n"
           "                         first scene win over the options above)\n"
           "  --after SECONDS        headless: run that long (after the script, if any), then\n"
           "                         end; with --screenshot: when to take it\n"
           "\n"
           "The game playing itself:\n"
           "  --autoplay CAKE        play a cake (doll, strawberry, tree, jelly) from the\n"
           "                         splash to twenty bites and home, through the same\n"
           "                         touches a child makes; headless: ends there (status 0\n"
           "                         when the cake was made and eaten)\n"
           "  --autoplay ads         the ad tour: the splash pictures and banners in the menu,\n"
           "                         the loading scene's interstitial (a house ad's picture\n"
           "                         tapped as far as the adult's question), the shop skipped\n"
           "                         with a rewarded video; ends in the mixing bowl\n"
           "  --shots DIR            with --autoplay: save a picture of the game every 2\n"
           "                         seconds of game time and at every new scene into DIR\n"
           "                         (in the window: the run ends when the autoplay does)\n"
           "  --monkey SECONDS       headless: random taps, holds and drags on the scene for\n"
           "                         that many game seconds; from the state reached at every\n"
           "                         checkpoint and at the end, the scene's scripted player\n"
           "                         must finish it into its own next scene (status 0 when it\n"
           "                         always did, with no error or unexpected warning logged)\n"
           "  --monkey-every SECONDS with --monkey: seconds between checkpoints (default 10;\n"
           "                         0: the end only, which plays one checkpoint again)\n"
           "\n"
           "Data and the first scene:\n"
           "  --assets DIR           the runtime pack (pictures and sounds); default: pack/\n"
           "                         next to the program\n"
           "  --scenes DIR           the folder holding scenes/index.json; default: found next\n"
           "                         to the pack or the program\n"
           "  --scene NAME           start in this scene instead of the first of the build order\n"
           "  --size WxH             the screen in pixels (default 1280x720): the headless\n"
           "                         pictures' size, the window's size in points\n"
           "\n"
           "The window:\n"
           "  --fullscreen           fill the screen\n"
           "  --windowed             run in a window\n"
           "  --mute                 no sound\n"
           "  --screenshot FILE      save the screen as a PNG after --after SECONDS, then end\n"
           "\n"
           "Script commands (one a line; OBJECT is a name, a path a/b, or @Type):\n"
           "  load SCENE | wait SECONDS | tap OBJECT | drag OBJECT (OBJECT|X,Y) [SECONDS]\n"
           "  down X,Y | move X,Y | up | back | press OBJECT | call OBJECT METHOD [ARG]\n"
           "  dump OBJECT | globals | scene | quit\n"
           "\n"
           "Files:\n"
           "  settings               $XDG_DATA_HOME/cakegame/settings.txt, or without it\n"
           "                         ~/.local/share/cakegame/settings.txt (what the game\n"
           "                         remembers: unlocked buttons, the adult's consent)\n"
           "  game data              installed: PREFIX/share/cakegame/ beside the program's\n"
           "                         folder (PREFIX/bin or PREFIX/games); in a build folder:\n"
           "                         pack/ beside the program\n";
}

std::optional<CommandLine> parse_command_line(int argc, const char* const* argv,
                                              std::string& error) {
    CommandLine cl;
    // Sets the reason and gives the empty result in one expression, so a check can end the parse
    // with a single return. On success `error` keeps whatever the caller had in it.
    auto fail = [&](std::string why) {
        error = std::move(why);
        return std::optional<CommandLine>();
    };
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg, inline_value;
        bool has_inline = false;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so "--record=a=b.txt" gives the name "--record" and the
            // value "a=b.txt". An argument without the two dashes is never split.
            if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inline_value = arg.substr(eq + 1);
                has_inline = true;
            }
        }
        // The value of an option that takes one: --name=VALUE or --name VALUE.
        auto value = [&](std::string_view& out) -> bool {
            // Tests has_inline and not the text, because "--script=" does carry a value, an empty
            // one. Falling through would swallow the next argument as the value.
            if (has_inline) {
                out = inline_value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option. It is taken
            // as it stands, even with a leading dash: "-" can name standard input, and "--fps -5"
            // reaches the range check and gets its message.
            out = args[++i];
            return true;
        };
        // Like value, this sets `error` itself, so the callers return nothing without going
        // through fail. "--mute=0" is refused here; otherwise it would switch the sound off.
        auto flag = [&](bool& out) -> bool {
            if (has_inline) {
                error = std::string(name) + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        std::string_view v;
        if (name == "--help" || name == "-h") {
            if (!flag(cl.help)) return std::nullopt;
        } else if (name == "--version") {
            if (!flag(cl.version)) return std::nullopt;
        } else if (name == "--headless") {
            if (!flag(cl.headless)) return std::nullopt;
        } else if (name == "--fullscreen") {
            if (!flag(cl.fullscreen)) return std::nullopt;
        } else if (name == "--windowed") {
            if (!flag(cl.windowed)) return std::nullopt;
        } else if (name == "--mute") {
            if (!flag(cl.mute)) return std::nullopt;
        } else if (name == "--script") {
            if (!value(v)) return std::nullopt;
            // An empty value must not get through: an empty script, path, scene or autoplay means
            // "not given" in CommandLine, and the rules after the loop test for exactly that.
            if (v.empty()) return fail("--script needs a file name or -");
            cl.script = v;
        } else if (name == "--fps") {
            if (!value(v)) return std::nullopt;
            auto n = to_number(v);
            if (!n || *n < 1 || *n > 1000)
                return fail("--fps needs a number from 1 to 1000, not '" + std::string(v) + "'");
            cl.fps = *n;
            // Lets the user of the result tell a typed 60 from the default 60.
            cl.fps_given = true;
        } else if (name == "--seed") {
            if (!value(v)) return std::nullopt;
            auto n = to_unsigned(v);
            if (!n) return fail("--seed needs a whole number, not '" + std::string(v) + "'");
            cl.seed = *n;
        } else if (name == "--record" || name == "--replay" || name == "--assets" ||
                   name == "--scenes" || name == "--screenshot" || name == "--shots") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return fail(std::string(name) + " needs a path");
            std::filesystem::path p(v);
            if (name == "--record")
                cl.record = p;
            else if (name == "--replay")
                cl.replay = p;
            else if (name == "--assets")
                cl.assets = p;
            else if (name == "--scenes")
                cl.scenes = p;
            else if (name == "--shots")
                cl.shots = p;
            else
                cl.screenshot = p;
        } else if (name == "--scene") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return fail("--scene needs a scene name");
            cl.scene = v;
        } else if (name == "--autoplay") {
            if (!value(v)) return std::nullopt;
            // The check goes by shell::kCakes, but the message below and the help name the cakes
            // by hand, so a change to that list has to be made in both texts too.
            if (v != "ads" &&
                std::find(shell::kCakes.begin(), shell::kCakes.end(), v) == shell::kCakes.end())
                return fail(
                    "--autoplay needs a cake (doll, strawberry, tree or jelly) or ads, not '" +
                    std::string(v) + "'");
            cl.autoplay = v;
        } else if (name == "--monkey") {
            if (!value(v)) return std::nullopt;
            auto n = to_number(v);
            if (!n || *n <= 0 || *n > 24 * 60 * 60)
                return fail("--monkey needs seconds above 0 and up to 86400, not '" +
                            std::string(v) + "'");
            cl.monkey_s = *n;
        } else if (name == "--monkey-every") {
            if (!value(v)) return std::nullopt;
            auto n = to_number(v);
            // Zero is allowed here, unlike for --monkey, because it asks for a checkpoint at the
            // end only. The upper limit is one day, 24 * 60 * 60 = 86400 seconds.
            if (!n || *n < 0 || *n > 24 * 60 * 60)
                return fail("--monkey-every needs seconds from 0 to 86400, not '" + std::string(v) +
                            "'");
            cl.monkey_every_s = *n;
        } else if (name == "--after") {
            if (!value(v)) return std::nullopt;
            auto n = to_number(v);
            if (!n || *n < 0 || *n > 24 * 60 * 60)
                return fail("--after needs seconds from 0 to 86400, not '" + std::string(v) + "'");
            cl.after_s = *n;
        } else if (name == "--size") {
            // WIDTHxHEIGHT in pixels, each from 64 to 8192 (upright screens too).
            if (!value(v)) return std::nullopt;
            // Splits at the first small x: "1024x768" has it at index 4, giving 1024 and 768. With
            // no x, both halves are empty results. "x768" fails on its empty left half, and
            // "800x600x2" fails because "600x2" is not all digits.
            const std::size_t x = v.find('x');
            const auto w = x == std::string_view::npos ? std::nullopt : to_unsigned(v.substr(0, x));
            const auto h =
                x == std::string_view::npos ? std::nullopt : to_unsigned(v.substr(x + 1));
            if (!w || !h || *w < 64 || *w > 8192 || *h < 64 || *h > 8192)
                return fail(
                    "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192 (such as "
                    "1024x768), not '" +
                    std::string(v) + "'");
            // The range check above has to come first: it keeps both 64-bit values small enough
            // for int.
            cl.size = std::pair{int(*w), int(*h)};
        } else {
            // Stray words without dashes end up here too. The message quotes the whole argument,
            // with any "=value" part.
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    // Returns before the rules below, so "--help --fullscreen --windowed" still gives the help.
    // The loop has already run to its end, though, so an unknown or malformed option beside --help
    // is still an error.
    if (cl.help || cl.version) return cl;
    if (cl.fullscreen && cl.windowed) return fail("--fullscreen and --windowed exclude each other");
    if (!cl.headless && (!cl.script.empty() || !cl.replay.empty()))
        return fail("--script and --replay run only with --headless");
    if (cl.monkey_s && !cl.headless) return fail("--monkey runs only with --headless");
    // Tests whether the options were given, not their values: an optional holding 0 counts as
    // true, so "--monkey-every 0" without --monkey is refused as well.
    if (cl.monkey_every_s && !cl.monkey_s) return fail("--monkey-every goes with --monkey");
    if (!cl.shots.empty() && cl.autoplay.empty()) return fail("--shots goes with --autoplay");
    if (cl.monkey_s && !cl.autoplay.empty())
        return fail("--monkey and --autoplay exclude each other");
    if ((cl.monkey_s || !cl.autoplay.empty()) && (!cl.script.empty() || !cl.replay.empty()))
        return fail("--autoplay and --monkey play by themselves: no --script or --replay");
    // "--after 0" is enough here, since only the presence of a time is asked for.
    if (!cl.screenshot.empty() && !cl.after_s)
        return fail("--screenshot needs --after SECONDS (when to take it)");
    if (!cl.record.empty() && !cl.replay.empty() &&
        std::filesystem::absolute(cl.record) == std::filesystem::absolute(cl.replay))
        return fail("--record would write over the tape being replayed");
    // A caller that gets past help and version can rely on the rules above: a script, a replay or
    // a monkey run implies headless, shots imply autoplay, a screenshot has its time, and at most
    // one of monkey and autoplay is set, without a script or replay beside it.
    return cl;
}

}  // namespace cake
