/*
 * Turns recipe text into a mono 16-bit WAV file at 44.1 kHz. Parsing goes line by line: tokenize
 * splits the words, and parse_line checks them and appends either one layer or some effects to the
 * Recipe. Rendering then writes each layer to its own file with sox, after espeak-ng for speech,
 * mixes these files by volume and runs the effects over the mix in their written order. Parsing
 * checks the ranges and names that rendering puts into the command lines, so a Recipe should come
 * from parse_recipe. The first failure ends either half with a message.
 */
#include "tools/sounds/recipe.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "tools/common/files.hpp"
#include "tools/common/process.hpp"

namespace tools {
namespace {

// Used for warnings only; a recipe above this limit still renders. Exactly 4000 Hz does not count
// as shrill.
constexpr double kShrillHz = 4000;

struct Token {
    std::string key, value;
};

// Splits a line into key=value words; values may be "quoted" with \" and \\ inside. A # outside
// quotes starts a comment. The first word (the directive) comes back with an empty value.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    // Example: say text="a \"b\"" gives {say, empty} and {text, a "b"}.
    size_t i = 0, n = line.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && space(line[i])) ++i;
        // A # also ends an unquoted word: length=1#x yields length=1, and the next pass stops
        // here.
        if (i >= n || line[i] == '#') break;
        Token t;
        while (i < n && !space(line[i]) && line[i] != '=' && line[i] != '#') t.key += line[i++];
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    // The character after a backslash is taken as it is, so \n gives the letter n,
                    // not a line break.
                    if (c == '\\' && i < n) c = line[i++];
                    t.value += c;
                }
                if (!closed) {
                    error = "a quoted value is not closed";
                    return false;
                }
            } else {
                while (i < n && !space(line[i]) && line[i] != '#') t.value += line[i++];
            }
            // This also refuses key="", so a key that reaches a setter has a non-empty value.
            if (t.value.empty()) {
                error = "'" + t.key + "=' has no value";
                return false;
            }
        } else if (!out.empty()) {
            error = "'" + t.key + "' needs a value (key=value)";
            return false;
        }
        if (t.key.empty()) {
            error = "a value without a key";
            return false;
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Accepts only text that is a number from end to end: 1e3 passes as 1000, while 5s and +5 fail.
// from_chars ignores the locale, so the decimal point is always a dot. It can also read inf and
// nan, hence the isfinite test. Both bounds are allowed values, and out changes only on success.
bool parse_number(const std::string& text, double lo, double hi, double& out, std::string& error) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) {
        error = "'" + text + "' is not a number";
        return false;
    }
    if (v < lo || v > hi) {
        error = "'" + text + "' is outside " + format_number(lo) + " .. " + format_number(hi);
        return false;
    }
    out = v;
    return true;
}

bool one_of(const std::string& v, std::initializer_list<const char*> allowed, std::string& error) {
    std::string list;
    for (const char* a : allowed) {
        if (v == a) return true;
        list += (list.empty() ? "" : ", ") + std::string(a);
    }
    error = "'" + v + "' is not one of " + list;
    return false;
}

// A key the directive accepts and what it does with the value.
using Setter = std::function<bool(const std::string&, std::string&)>;

// The setter holds a reference to the field, so it must not be used after the layer has been moved
// or destroyed.
Setter number(double& field, double lo, double hi) {
    return [&field, lo, hi](const std::string& v, std::string& e) {
        return parse_number(v, lo, hi, field, e);
    };
}

// The keys that tone, noise and say have in common; parse_line adds the ones of its directive to
// this map.
std::map<std::string, Setter> layer_keys(Layer& l) {
    return {
        {"volume", number(l.volume, 0, 4)},
        {"delay", number(l.delay_s, 0, 60)},
        {"fade_in", number(l.fade_in_s, 0, 60)},
        {"fade_out", number(l.fade_out_s, 0, 60)},
        {"lowpass", number(l.lowpass_hz, 20, 20000)},
        {"highpass", number(l.highpass_hz, 20, 20000)},
    };
}

// Starts at 1 because tokens[0] is the directive. Values are stored as they are read, so after an
// error the target may be half filled and must be dropped.
bool apply_keys(const std::vector<Token>& tokens, std::map<std::string, Setter> keys,
                const std::vector<std::string>& required, std::string& error) {
    std::set<std::string> seen;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        auto it = keys.find(t.key);
        if (it == keys.end()) {
            std::string list;
            for (const auto& [k, _] : keys) list += (list.empty() ? "" : ", ") + k;
            error = "'" + tokens[0].key + "' has no key '" + t.key + "' (it knows " + list + ")";
            return false;
        }
        // Repeats are found by key name only. Two names for one field, such as freq and from, have
        // to be checked by the caller.
        if (!seen.insert(t.key).second) {
            error = "'" + t.key + "' is given twice";
            return false;
        }
        std::string why;
        if (!it->second(t.value, why)) {
            error = t.key + ": " + why;
            return false;
        }
    }
    for (const auto& r : required) {
        if (!seen.count(r)) {
            error = "'" + tokens[0].key + "' needs " + r + "=";
            return false;
        }
    }
    return true;
}

// Needs at least one token. On failure, effects from earlier in the line may already be in the
// recipe; parse_recipe then discards the whole recipe.
bool parse_line(const std::vector<Token>& tokens, Recipe& recipe, std::string& error,
                std::vector<std::string>& warnings) {
    const std::string& what = tokens[0].key;
    if (what == "tone" || what == "noise" || what == "say") {
        Layer l;
        // The setters point into l, so l has to stay in place until apply_keys is done; only then
        // is it moved into the recipe.
        auto keys = layer_keys(l);
        std::vector<std::string> required;
        if (what == "tone") {
            l.kind = Layer::Kind::Tone;
            // The value is stored before it is checked. That does no harm, because a refused value
            // makes parse_line return before the layer is added.
            keys["wave"] = [&l](const std::string& v, std::string& e) {
                l.wave = v;
                return one_of(v, {"sine", "square", "triangle", "sawtooth", "trapezium"}, e);
            };
            keys["freq"] = number(l.from_hz, 20, 20000);
            // A copy of the same setter: both names write from_hz.
            keys["from"] = keys["freq"];
            keys["to"] = number(l.to_hz, 20, 20000);
            keys["sweep"] = [&l](const std::string& v, std::string& e) {
                l.sweep = v;
                return one_of(v, {"linear", "exp"}, e);
            };
            keys["length"] = number(l.length_s, 0.005, 120);
            required = {"length"};
        } else if (what == "noise") {
            l.kind = Layer::Kind::Noise;
            keys["color"] = [&l](const std::string& v, std::string& e) {
                l.color = v;
                return one_of(v, {"white", "pink", "brown"}, e);
            };
            keys["length"] = number(l.length_s, 0.005, 120);
            required = {"length"};
        } else {
            l.kind = Layer::Kind::Speech;
            keys["text"] = [&l](const std::string& v, std::string& e) {
                // size() counts bytes, so accented letters in UTF-8 use up the limit faster.
                if (v.size() > 500) {
                    e = "the text is longer than 500 characters";
                    return false;
                }
                l.text = v;
                return true;
            };
            keys["voice"] = [&l](const std::string& v, std::string& e) {
                // Allows 1 to 40 characters, such as en-us+f3. The first must be a letter or
                // digit, so the name cannot look like an option or an absolute path, and the test
                // for ".." keeps it from climbing out of a folder.
                static const std::regex voice(R"([A-Za-z0-9][A-Za-z0-9_+/-]{0,39})");
                if (!std::regex_match(v, voice) || v.find("..") != std::string::npos) {
                    e = "'" + v + "' is not a voice name (letters, digits, _ + - /)";
                    return false;
                }
                l.voice = v;
                return true;
            };
            keys["pitch"] = number(l.pitch, 0, 99);
            keys["speed"] = number(l.speed_wpm, 80, 450);
            required = {"text"};
        }
        // Without this test both keys would pass apply_keys, and the later one would silently
        // overwrite the other in from_hz.
        bool has_from = false, has_freq = false;
        for (const auto& t : tokens) {
            has_from |= t.key == "from";
            has_freq |= t.key == "freq";
        }
        if (has_from && has_freq) {
            error = "give either freq= or from=, not both";
            return false;
        }
        if (!apply_keys(tokens, keys, required, error)) return false;
        // Either end of a sweep counts: freq=3000 to=5000 warns, but adding lowpass=4000 silences
        // it. A lowpass of 0 means no filter.
        if (l.kind == Layer::Kind::Tone && (l.from_hz > kShrillHz || l.to_hz > kShrillHz) &&
            !(l.lowpass_hz > 0 && l.lowpass_hz <= kShrillHz))
            warnings.push_back("a tone above 4 kHz sounds shrill");
        if (l.kind == Layer::Kind::Noise && !(l.lowpass_hz > 0 && l.lowpass_hz <= kShrillHz))
            warnings.push_back("noise without lowpass=4000 or lower sounds shrill");
        recipe.layers.push_back(std::move(l));
        return true;
    }
    if (what == "effect") {
        if (tokens.size() < 2) {
            error = "'effect' needs at least one key=value";
            return false;
        }
        // Each effect with its lowest and highest value. For sox, gain and normalize are in
        // decibels and pitch is in cents, so 2400 is two octaves.
        static const std::map<std::string, std::tuple<Effect::Kind, double, double>> effects = {
            {"fade_in", {Effect::Kind::FadeIn, 0, 60}},
            {"fade_out", {Effect::Kind::FadeOut, 0, 60}},
            {"gain", {Effect::Kind::Gain, -60, 20}},
            {"normalize", {Effect::Kind::Normalize, -40, 0}},
            {"pitch", {Effect::Kind::Pitch, -2400, 2400}},
            {"reverb", {Effect::Kind::Reverb, 0, 100}},
            {"tail", {Effect::Kind::Tail, 0, 10}},
            {"lowpass", {Effect::Kind::Lowpass, 20, 20000}},
            {"highpass", {Effect::Kind::Highpass, 20, 20000}},
        };
        // Effects keep their written order, so the same key may come back later in a line.
        for (size_t i = 1; i < tokens.size(); ++i) {
            auto it = effects.find(tokens[i].key);
            if (it == effects.end()) {
                std::string list;
                for (const auto& [k, _] : effects) list += (list.empty() ? "" : ", ") + k;
                error = "'effect' has no key '" + tokens[i].key + "' (it knows " + list + ")";
                return false;
            }
            auto [kind, lo, hi] = it->second;
            Effect e{kind, 0};
            std::string why;
            if (!parse_number(tokens[i].value, lo, hi, e.value, why)) {
                error = tokens[i].key + ": " + why;
                return false;
            }
            recipe.effects.push_back(e);
        }
        return true;
    }
    error = "unknown line '" + what + "' (expected tone, noise, say or effect)";
    return false;
}

// Filters and fades that a layer applies to itself, then its delay.
void layer_effects(const Layer& l, std::vector<std::string>& argv) {
    // One fade call covers both ends, so a fade-out alone still passes a fade-in of 0. The -0
    // tells sox to stop at the end of the audio: fade_in=0.1 fade_out=0.5 gives "fade t 0.1 -0
    // 0.5".
    if (l.fade_in_s > 0 || l.fade_out_s > 0) {
        argv.insert(argv.end(), {"fade", "t", format_number(l.fade_in_s)});
        if (l.fade_out_s > 0) argv.insert(argv.end(), {"-0", format_number(l.fade_out_s)});
    }
    // In sox, "sinc 200" keeps what lies above 200 Hz and "sinc -4000" keeps what lies below 4000
    // Hz; the minus sign makes the difference.
    if (l.highpass_hz > 0) argv.insert(argv.end(), {"sinc", format_number(l.highpass_hz)});
    if (l.lowpass_hz > 0) argv.insert(argv.end(), {"sinc", "-" + format_number(l.lowpass_hz)});
    // Comes last so that the fade-in shapes the sound itself and not the silence put before it.
    if (l.delay_s > 0) argv.insert(argv.end(), {"pad", format_number(l.delay_s)});
}

// Format of the layer files and the mix. sox can only mix inputs of one sample rate, so speech is
// brought to the same rate here. Rounding to 16 bits is left to the final step.
const std::vector<std::string> kFloatOut = {"-r", "44100",          "-c", "1",
                                            "-e", "floating-point", "-b", "32"};

bool run_step(const std::vector<std::string>& argv, std::string_view input, std::string& error) {
    ProcessResult r = run_program(argv, input, 60.0);
    if (r.ok()) return true;
    error = describe_failure(argv, r);
    return false;
}

}  // namespace

// Stops at the first error and returns nothing; warnings from earlier lines stay in the list. Line
// numbers start at 1.
std::optional<Recipe> parse_recipe(std::string_view text, RecipeError& error,
                                   std::vector<RecipeError>& warnings) {
    Recipe recipe;
    int line_no = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        // Checked before the line is split, so no key or value can hold a NUL, which would cut a
        // program argument short.
        if (line.find('\0') != std::string_view::npos) {
            error = {line_no, "the line holds a NUL byte"};
            return std::nullopt;
        }
        std::vector<Token> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            error = {line_no, why};
            return std::nullopt;
        }
        if (tokens.empty()) continue;
        std::vector<std::string> line_warnings;
        if (!parse_line(tokens, recipe, why, line_warnings)) {
            error = {line_no, why};
            return std::nullopt;
        }
        for (auto& w : line_warnings) warnings.push_back({line_no, w});
    }
    if (recipe.layers.empty()) {
        error = {line_no, "the recipe has no tone, noise or say line"};
        return std::nullopt;
    }
    if (recipe.layers.size() > 16) {
        error = {line_no, "more than 16 layers"};
        return std::nullopt;
    }
    return recipe;
}

// Needs a work_dir that no other render is using, and leaves its files there for the caller to
// delete. The output is replaced only in the last step, so a failure leaves an earlier file as it
// was.
bool render_recipe(const Recipe& recipe, const std::filesystem::path& work_dir,
                   const std::filesystem::path& output, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(work_dir, ec);
    if (ec) {
        error = "cannot make " + work_dir.string() + ": " + ec.message();
        return false;
    }
    std::vector<fs::path> layers;
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& l = recipe.layers[i];
        fs::path file = work_dir / ("layer-" + std::to_string(i) + ".wav");
        // -R makes sox repeatable: its random numbers start from a fixed seed, so noise comes out
        // the same on every run.
        std::vector<std::string> argv = {"sox", "-R"};
        if (l.kind == Layer::Kind::Speech) {
            fs::path spoken = work_dir / ("spoken-" + std::to_string(i) + ".wav");
            // The words go on standard input, so they can never be read as an option.
            std::vector<std::string> speak = {"espeak-ng",
                                              "-v",
                                              l.voice,
                                              "-p",
                                              std::to_string(std::lround(l.pitch)),
                                              "-s",
                                              std::to_string(std::lround(l.speed_wpm)),
                                              "-w",
                                              spoken.string(),
                                              "--stdin"};
            if (!run_step(speak, l.text + "\n", error)) return false;
            argv.push_back(spoken.string());
            argv.insert(argv.end(), kFloatOut.begin(), kFloatOut.end());
            argv.push_back(file.string());
        } else {
            // -n means no input file; synth makes the samples and its length sets the duration.
            argv.push_back("-n");
            argv.insert(argv.end(), kFloatOut.begin(), kFloatOut.end());
            argv.insert(argv.end(), {file.string(), "synth", format_number(l.length_s)});
            if (l.kind == Layer::Kind::Noise) {
                argv.push_back(l.color + "noise");
            } else {
                argv.push_back(l.wave);
                std::string freq = format_number(l.from_hz);
                // The separator selects the sweep: 440:880 rises linearly, 440/880 exponentially.
                // A to= value is at least 20, so 0 can stand for a steady tone.
                if (l.to_hz > 0) freq += (l.sweep == "exp" ? "/" : ":") + format_number(l.to_hz);
                argv.push_back(freq);
            }
        }
        // sox reads effects after the output path, so these go at the end, behind synth where
        // there is one.
        layer_effects(l, argv);
        if (!run_step(argv, {}, error)) return false;
        layers.push_back(file);
    }

    fs::path mix = work_dir / "mix.wav";
    std::vector<std::string> argv = {"sox", "-R"};
    // sox refuses to mix fewer than two inputs, so a single layer is just passed through with its
    // volume. Each -v applies to the file named after it, and giving volumes also stops sox from
    // scaling the inputs down by their number.
    if (layers.size() > 1) argv.push_back("-m");
    for (size_t i = 0; i < layers.size(); ++i)
        argv.insert(argv.end(), {"-v", format_number(recipe.layers[i].volume), layers[i].string()});
    argv.insert(argv.end(), kFloatOut.begin(), kFloatOut.end());
    argv.push_back(mix.string());
    if (!run_step(argv, {}, error)) return false;
    auto length = audio_duration_s(mix);
    if (!length) {
        error = "sox made an unreadable mix";
        return false;
    }

    // Fades get an explicit end: sox loses track of the length after some effects (reverb).
    double length_s = *length;
    // The temporary file sits beside the output, so the rename stays on one file system and
    // readers do not see a half-written sound. Its name ends in .tmp, which is why the command has
    // to state the type with -t wav.
    fs::path tmp = output;
    tmp += ".tmp";
    argv = {"sox", "-R", mix.string(), "-r",  "44100",     "-c", "1", "-e", "signed-integer",
            "-b",  "16", "-t",         "wav", tmp.string()};
    for (const Effect& e : recipe.effects) {
        std::string v = format_number(e.value);
        switch (e.kind) {
            case Effect::Kind::FadeIn:
                argv.insert(argv.end(), {"fade", "t", v});
                break;
            case Effect::Kind::FadeOut:
                argv.insert(argv.end(), {"fade", "t", "0", format_number(length_s), v});
                break;
            case Effect::Kind::Gain:
                argv.insert(argv.end(), {"gain", v});
                break;
            case Effect::Kind::Normalize:
                // Scales the peak to the given level at this point of the chain; effects written
                // later can still change it.
                argv.insert(argv.end(), {"gain", "-n", v});
                break;
            case Effect::Kind::Pitch:
                argv.insert(argv.end(), {"pitch", v});
                break;
            case Effect::Kind::Reverb:
                argv.insert(argv.end(), {"reverb", v});
                break;
            case Effect::Kind::Tail:
                argv.insert(argv.end(), {"pad", "0", v});
                // Keeps later fades at the true end. With a 2 s mix, tail=1 fade_out=0.5 gives
                // "fade t 0 3 0.5", which starts at 2.5 s; in the reverse order the fade ends at 2
                // s and the silence follows.
                length_s += e.value;
                break;
            case Effect::Kind::Lowpass:
                argv.insert(argv.end(), {"sinc", "-" + v});
                break;
            case Effect::Kind::Highpass:
                argv.insert(argv.end(), {"sinc", v});
                break;
        }
    }
    // The result is not checked here: if the folder is missing, sox cannot write its file and the
    // next step fails.
    fs::create_directories(output.parent_path(), ec);
    if (!run_step(argv, {}, error)) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, output, ec);
    if (ec) {
        // The message is built first because the remove call overwrites ec.
        error = "cannot rename " + tmp.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace tools
