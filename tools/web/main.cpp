// cake_webpack: the site's data folder made from the runtime pack, for the browser build. The
// atlas pages stay .cakepix (the smallest main-thread cost of the formats measured; table in
// tools/README.md, "The web pack"), the sounds become Ogg Vorbis, and scene-files.json lists each
// scene's files as the site serves them, so that the page fetches every scene's files by itself.
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/common/files.hpp"
#include "tools/common/process.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/scenes/scene_files.hpp"

namespace tools {
namespace {

using nlohmann::json;

struct Options {
    fs::path pack, out, cache;
    SceneFilesOptions list;  // its everywhere_* options; assets and pack are set in run()
};

void usage() {
    std::cerr << "usage: cake_webpack --pack DIR --out DIR [--cache DIR] [--everywhere FILE]... "
                 "[--everywhere-folder NAME]...\n";
}

std::optional<Options> parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string v = argv[++i];
        if (a == "--pack")
            o.pack = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--cache")
            o.cache = v;
        else if (a == "--everywhere")
            o.list.everywhere_files.push_back(v);
        else if (a == "--everywhere-folder")
            o.list.everywhere_folders.push_back(v);
        else
            return std::nullopt;
    }
    if (o.pack.empty() || o.out.empty()) return std::nullopt;
    o.pack = fs::absolute(o.pack).lexically_normal();
    o.out = fs::absolute(o.out).lexically_normal();
    if (!o.cache.empty()) o.cache = fs::absolute(o.cache).lexically_normal();
    return o;
}

bool copy_file(const fs::path& from, const fs::path& to, std::string& error) {
    std::optional<std::string> bytes = read_file(from);
    if (!bytes) {
        error = from.string() + ": cannot be read";
        return false;
    }
    return write_file_atomic(to, *bytes, error);
}

// A sound as Ogg Vorbis (quality 3: a click is a few hundred bytes, the menu tune a tenth of its
// WAV), through the cache when there is one. Returns the file relative to the out folder.
std::optional<std::string> to_ogg(const Options& o, const std::string& file, Reporter& report) {
    const fs::path from = o.pack / file;
    fs::path rel = file;
    if (lower_extension(rel) == ".ogg") {
        std::string error;
        if (!copy_file(from, o.out / rel, error)) return report.problem(error), std::nullopt;
        return rel.generic_string();
    }
    rel.replace_extension(".ogg");
    std::optional<std::string> wav = read_file(from);
    if (!wav) return report.problem(from.string() + ": cannot be read"), std::nullopt;
    const std::string key = content_hash(*wav + tool_fingerprint());
    const fs::path cached = o.cache.empty() ? fs::path() : o.cache / (key + ".ogg");
    std::string error;
    std::error_code ec;
    if (!cached.empty() && fs::exists(cached, ec)) {
        if (!copy_file(cached, o.out / rel, error)) return report.problem(error), std::nullopt;
        return rel.generic_string();
    }
    const fs::path made = o.out / (rel.string() + ".part.ogg");
    fs::create_directories(made.parent_path(), ec);
    const std::vector<std::string> argv = {"sox", from.string(), "-C", "3", made.string()};
    const ProcessResult r = run_program(argv);
    if (!r.ok()) {
        report.problem(describe_failure(argv, r));
        fs::remove(made, ec);
        return std::nullopt;
    }
    fs::rename(made, o.out / rel, ec);
    if (ec) return report.problem(made.string() + ": " + ec.message()), std::nullopt;
    if (!cached.empty()) {
        fs::create_directories(o.cache, ec);
        copy_file(o.out / rel, cached, error);
    }
    return rel.generic_string();
}

int run(Options o) {
    Reporter report("cake_webpack");
    std::optional<std::string> pictures_text = read_file(o.pack / "pictures.json");
    std::optional<std::string> sounds_text = read_file(o.pack / "sounds.json");
    const json pictures = pictures_text ? json::parse(*pictures_text, nullptr, false) : json();
    json sounds = sounds_text ? json::parse(*sounds_text, nullptr, false) : json();
    if (!pictures.is_object() || !sounds.is_object()) {
        std::cerr << "cake_webpack: error: " << o.pack.string() << " is not a runtime pack\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    std::set<std::string> written;  // every file the data folder holds now

    // The scenes, prefabs and build settings (the native pack links them), the house-ad
    // sample, the pages as they are.
    for (const char* folder : {"scenes", "prefabs", "config", "house-ads"}) {
        for (const auto& e : fs::recursive_directory_iterator(
                 o.pack / folder, fs::directory_options::follow_directory_symlink, ec)) {
            if (!e.is_regular_file(ec)) continue;
            const fs::path rel = e.path().lexically_relative(o.pack);
            std::string error;
            if (copy_file(e.path(), o.out / rel, error))
                written.insert(rel.generic_string());
            else
                report.problem(error);
        }
    }
    for (const json& page : pictures.value("pages", json::array())) {
        const std::string file = page.is_object() ? page.value("file", "") : "";
        std::string error;
        if (file.empty() || !copy_file(o.pack / file, o.out / file, error))
            report.problem(file.empty() ? "a page without a file" : error);
        else
            written.insert(file);
    }
    std::string error;
    if (!write_file_atomic(o.out / "pictures.json", *pictures_text, error)) report.problem(error);
    written.insert("pictures.json");

    // The sounds, a few at a time.
    json& all = sounds["sounds"];
    std::vector<std::string> names;
    for (auto it = all.begin(); it != all.end(); ++it) names.push_back(it.key());
    std::vector<std::optional<std::string>> made(names.size());
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    parallel_for(names.size(), threads, [&](std::size_t i) {
        const json& s = all[names[i]];
        if (s.is_object() && s.contains("file") && s["file"].is_string())
            made[i] = to_ogg(o, s["file"].get<std::string>(), report);
    });
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (made[i]) {
            all[names[i]]["file"] = *made[i];
            written.insert(*made[i]);
        } else {
            all.erase(names[i]);  // told above; the game plays it as a missing sound
        }
    }
    if (!write_file_atomic(o.out / "sounds.json", sounds.dump(1) + "\n", error))
        report.problem(error);
    written.insert("sounds.json");

    // Every scene's files as the site serves them.
    o.list.assets = o.out;
    o.list.pack = o.out;
    std::vector<std::string> problems;
    const json list = make_scene_files(o.list, problems);
    for (const std::string& p : problems) report.problem(p);
    if (!write_file_atomic(o.out / "scene-files.json", list.dump(1) + "\n", error)) {
        std::cerr << "cake_webpack: error: " << error << "\n";
        return 1;
    }
    written.insert("scene-files.json");

    // What no pack file makes any more goes.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(o.out, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) &&
            !written.count(it->path().lexically_relative(o.out).generic_string()))
            stale.push_back(it->path());
    for (const fs::path& f : stale) fs::remove(f, ec);
    report.info("wrote " + std::to_string(written.size()) + " files into " + o.out.string());
    return report.problems() ? 2 : 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    return tools::tool_main("cake_webpack", argc, argv, tools::parse_args, tools::run,
                            tools::usage);
}
