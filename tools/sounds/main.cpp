// cake_sounds: renders every recipe of the sounds folder (and copies every real sound file that
// replaces one) into the runtime pack, then writes sounds.json. See tools/README.md.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/common/files.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/sounds/recipe.hpp"

namespace tools {
namespace {

// An empty cache means that no cache folder was given. Once parse_args has returned a value,
// sounds and out are not empty.
struct Options {
    fs::path sounds, out, cache;
    bool strict = false;
};

// One sound and the files that can supply it. At least one of the three paths is set; an empty
// path means that no such file was found.
struct Source {
    std::string name;
    fs::path recipe, wav, ogg;
};

// The default value stands for failure: build_one returns {} and run then leaves the sound out of
// sounds.json.
struct Result {
    bool ok = false;
    std::string file;  // relative to the pack folder
    double duration_s = 0;
};

void usage() {
    std::cerr << "usage: cake_sounds --sounds DIR --out DIR [--cache DIR] [--strict]\n";
}

// Returns nothing on bad input. A path option in last place has no value left to take, so it fails
// the i + 1 < argc test and is refused like an unknown word. When an option is repeated, the later
// value wins.
std::optional<Options> parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--strict") {
            o.strict = true;
        } else if ((a == "--sounds" || a == "--out" || a == "--cache") && i + 1 < argc) {
            fs::path v = argv[++i];
            (a == "--sounds" ? o.sounds : a == "--out" ? o.out : o.cache) = v;
        } else {
            return std::nullopt;
        }
    }
    if (o.sounds.empty() || o.out.empty()) return std::nullopt;
    // Normalised here because run compares paths under out as plain path values when it looks for
    // stale files.
    o.sounds = fs::absolute(o.sounds).lexically_normal();
    o.out = fs::absolute(o.out).lexically_normal();
    if (!o.cache.empty()) o.cache = fs::absolute(o.cache).lexically_normal();
    return o;
}

// Groups the files by asset name, so a recipe and a real sound of the same name end up in one
// Source. Hidden files and other extensions are skipped. The map also hands the sources back
// sorted by name.
std::vector<Source> find_sources(const fs::path& root, Reporter& report) {
    std::map<std::string, Source> by_name;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
        end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& file = it->path();
        std::string fname = file.filename().string();
        if (!fname.empty() && fname[0] == '.') continue;
        std::string ext = lower_extension(file);
        if (ext != ".sound" && ext != ".wav" && ext != ".ogg") continue;
        Source& s = by_name[asset_name(root, file, 0)];
        (ext == ".sound" ? s.recipe : ext == ".wav" ? s.wav : s.ogg) = file;
    }
    // A walk that breaks off is reported, but the sources found before that are still returned.
    if (ec) report.problem("cannot read " + root.string() + ": " + ec.message());
    std::vector<Source> out;
    for (auto& [name, s] : by_name) {
        s.name = name;
        if (!s.wav.empty() && !s.ogg.empty())
            report.info(s.ogg.string() + ": " + s.wav.filename().string() +
                        " has the same name and is used instead");
        out.push_back(s);
    }
    return out;
}

bool copy_real_file(const fs::path& from, const fs::path& to, std::string& error) {
    auto bytes = read_file(from);
    if (!bytes) {
        error = "cannot read the file";
        return false;
    }
    // Identical bytes are not written again, so an up-to-date file in the pack stays untouched.
    if (auto old = read_file(to); old && *old == *bytes) return true;
    return write_file_atomic(to, *bytes, error);
}

// Picks the input in the order WAV, Ogg, recipe. A real file with a readable duration ends the
// search; an unreadable one falls back to the recipe if there is one. Runs on several threads at
// once, with index telling the calls apart.
Result build_one(const Options& opt, const Source& src, Reporter& report, size_t index) {
    Result result;
    const fs::path real = !src.wav.empty() ? src.wav : src.ogg;
    if (!real.empty()) {
        if (auto duration = audio_duration_s(real)) {
            // The copy may take the place of an earlier render: that render is no longer cached.
            std::error_code ec;
            // Example: beep.sound was rendered to sounds/beep.wav and its key stored, then a real
            // beep.wav is copied over it. If the real file is deleted later, a leftover key would
            // still match the recipe, and the copy would pass for the render.
            if (!opt.cache.empty()) fs::remove(opt.cache / (src.name + ".key"), ec);
            result.file = "sounds/" + src.name + lower_extension(real);
            std::string error;
            if (!copy_real_file(real, opt.out / result.file, error)) {
                report.problem(real.string() + ": " + error);
                return {};
            }
            result.duration_s = *duration;
            result.ok = true;
            return result;
        }
        if (src.recipe.empty()) {
            report.problem(real.string() + ": not a readable WAV or Ogg Vorbis file; left out");
            return {};
        }
        report.problem(real.string() + ": not a readable WAV or Ogg Vorbis file; using " +
                       src.recipe.filename().string() + " instead");
    }

    auto text = read_file(src.recipe);
    if (!text) {
        report.problem(src.recipe.string() + ": cannot read the file");
        return {};
    }
    RecipeError error;
    std::vector<RecipeError> warnings;
    auto recipe = parse_recipe(*text, error, warnings);
    for (const auto& w : warnings)
        report.info(src.recipe.string() + ":" + std::to_string(w.line) + ": warning: " + w.message);
    if (!recipe) {
        report.problem(src.recipe.string() + ":" + std::to_string(error.line) + ": " +
                       error.message + "; the sound is left out");
        return {};
    }

    result.file = "sounds/" + src.name + ".wav";
    const fs::path output = opt.out / result.file;
    // The key covers the recipe text and the tool fingerprint, so a change in either one forces a
    // new render.
    const std::string key = content_hash(*text + tool_fingerprint());
    fs::path key_file;
    if (!opt.cache.empty()) {
        key_file = opt.cache / (src.name + ".key");
        auto cached = read_file(key_file);
        auto duration = audio_duration_s(output);
        // A matching key is not enough: the output must also still be there and readable, or the
        // sound is rendered again.
        if (cached && *cached == key + "\n" && duration) {
            result.duration_s = *duration;
            result.ok = true;
            return result;
        }
    }
    // The process id and the source index keep parallel renders, and other runs that share the
    // folder, out of each other's work files.
    const fs::path work = (opt.cache.empty() ? fs::temp_directory_path() : opt.cache) /
                          ("work-" + std::to_string(getpid()) + "-" + std::to_string(index));
    std::string why;
    bool rendered = render_recipe(*recipe, work, output, why);
    std::error_code ec;
    fs::remove_all(work, ec);
    auto duration = rendered ? audio_duration_s(output) : std::nullopt;
    if (!duration) {
        report.problem(src.recipe.string() + ": " + (rendered ? "the render is unreadable" : why) +
                       "; the sound is left out");
        return {};
    }
    // Stored only after the render has been read back, so a failed render leaves no new key. An
    // error here is not reported; the price is another render next time.
    if (!key_file.empty()) write_file_atomic(key_file, key + "\n", why);
    result.duration_s = *duration;
    result.ok = true;
    return result;
}

// Removes files under <out>/sounds that no source makes any more.
void remove_stale(const fs::path& out, const std::set<fs::path>& keep) {
    std::error_code ec;
    fs::path dir = out / "sounds";
    std::vector<fs::path> stale;
    // Paths are collected first and deleted afterwards, so the folder does not change under the
    // iterator. Folders left empty stay.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && !keep.count(it->path().lexically_normal()))
            stale.push_back(it->path());
    }
    for (const auto& p : stale) fs::remove(p, ec);
}

// Returns 1 when the folders or the index cannot be used, 2 when --strict is set and problems were
// reported, otherwise 0. A sound that fails does not stop the others.
int run(const Options& opt) {
    Reporter report("cake_sounds");
    std::error_code ec;
    if (!fs::is_directory(opt.sounds, ec)) {
        report.problem(opt.sounds.string() + " is not a folder of sounds");
        return 1;
    }
    fs::create_directories(opt.out / "sounds", ec);
    if (ec) {
        report.problem("cannot make " + (opt.out / "sounds").string() + ": " + ec.message());
        return 1;
    }
    const std::vector<Source> sources = find_sources(opt.sounds, report);
    // Sized before the threads start: each task writes only its own slot, so the results need no
    // lock and stay in source order.
    std::vector<Result> results(sources.size());
    // hardware_concurrency may return 0, which becomes 1 thread; 2 stays 2, and 16 is cut to 4.
    unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    parallel_for(sources.size(), threads,
                 [&](size_t i) { results[i] = build_one(opt, sources[i], report, i); });

    nlohmann::json entries = nlohmann::json::object();
    std::set<fs::path> keep;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!results[i].ok) continue;
        entries[sources[i].name] = {{"file", results[i].file},
                                    {"duration_s", results[i].duration_s}};
        keep.insert((opt.out / results[i].file).lexically_normal());
    }
    // A sound that failed this time is not in keep, so its file from an earlier run is removed too
    // and the pack matches the index.
    remove_stale(opt.out, keep);
    nlohmann::json index = {{"format", "cake-sounds"}, {"version", 1}, {"sounds", entries}};
    std::string error;
    if (!write_file_atomic(opt.out / "sounds.json", index.dump(1) + "\n", error)) {
        report.problem(error);
        return 1;
    }
    report.info("made " + std::to_string(entries.size()) + " sounds" +
                (report.problems() ? ", " + std::to_string(report.problems()) + " problem(s)"
                                   : std::string()));
    return opt.strict && report.problems() > 0 ? 2 : 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    return tools::tool_main("cake_sounds", argc, argv, tools::parse_args, tools::run, tools::usage);
}
