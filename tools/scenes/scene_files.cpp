/*
 * Builds the JSON list of the pack files each scene needs, with their sizes, by matching strings
 * in the scene data against the pack's picture and sound names. read_pack loads those names first;
 * a Scanner then walks a scene file and its includes and collects the matches in a SceneUse, which
 * make_scene_files turns into pages, sounds, files and a byte total. What is needed everywhere is
 * gathered before the scenes, since every scene starts from a copy of it. Unreadable files are
 * noted in the shared `problems` list and the work goes on without them.
 */
#include "tools/scenes/scene_files.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace tools {
namespace {

using nlohmann::json;

std::optional<json> read_json(const fs::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(file.string() + ": cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value,
    // tested below.
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        problems.push_back(file.string() + ": not JSON");
        return std::nullopt;
    }
    return doc;
}

// A path inside the folder it is relative to (as the scene loader takes them).
bool safe_relative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    // Compares whole path components: `a/../b` is refused although it stays inside, while `a..b`
    // passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// Gives 0 on any error, so a missing file and an empty one look the same to the caller.
std::uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(file, ec);
    return ec ? 0 : n;
}

// The pack's names: every picture's page, every sound's file, every page's file.
struct PackNames {
    std::map<std::string, int> picture_page;
    std::map<std::string, std::string> sound_file;
    // Indexed by page number, in step with `page_folder`; the values of `picture_page` are
    // positions in both.
    std::vector<std::string> page_file;
    std::vector<std::string> page_folder;
};

PackNames read_pack(const fs::path& pack, std::vector<std::string>& problems) {
    PackNames names;
    if (std::optional<json> pictures = read_json(pack / "pictures.json", problems)) {
        for (const json& page : pictures->value("pages", json::array())) {
            // A malformed page still adds an empty entry to both lists, otherwise the numbers of
            // all later pages would shift.
            names.page_file.push_back(page.is_object() ? page.value("file", "") : "");
            names.page_folder.push_back(page.is_object() ? page.value("folder", "") : "");
        }
        // Kept in a named variable because items() only refers to the object it walks, and value()
        // returns a temporary.
        const json all = pictures->value("pictures", json::object());
        for (const auto& [name, picture] : all.items())
            if (picture.is_object() && picture.contains("page") &&
                picture["page"].is_number_integer())
                names.picture_page[name] = picture["page"].get<int>();
    }
    if (std::optional<json> sounds = read_json(pack / "sounds.json", problems)) {
        const json all = sounds->value("sounds", json::object());
        for (const auto& [name, sound] : all.items())
            if (sound.is_object() && sound.contains("file") && sound["file"].is_string())
                names.sound_file[name] = sound["file"].get<std::string>();
    }
    return names;
}

// Every string of a document.
void each_string(const json& node, const std::function<void(const std::string&)>& take) {
    if (node.is_string()) {
        take(node.get_ref<const std::string&>());
    } else if (node.is_array() || node.is_object()) {
        for (const json& child : node) each_string(child, take);
    }
}

class Scanner {
public:
    Scanner(const SceneFilesOptions& options, const PackNames& names,
            std::vector<std::string>& problems)
        : options_(options), names_(names), problems_(problems) {}

    // What the file (relative to the assets folder) and its includes name; `files` gets every
    // file read.
    void scan(const std::string& relative, SceneUse& use, std::set<std::string>& files,
              int depth = 0) {
        // The first file has depth 0, so a chain of includes may reach 16 levels below it.
        if (depth > 16 || !safe_relative(relative)) {
            problems_.push_back(relative + ": not a file the scenes may include");
            return;
        }
        // The name is entered before the file is read, so a cycle such as a, b, a stops at the
        // second a, and a file included twice is read once.
        if (!files.insert(relative).second) return;
        std::optional<json> doc = read_json(options_.assets / relative, problems_);
        if (!doc) return;
        if (doc->is_object())
            if (auto it = doc->find("include"); it != doc->end() && it->is_array())
                for (const json& inc : *it)
                    if (inc.is_string()) scan(inc.get<std::string>(), use, files, depth + 1);
        each_string(*doc, [&](const std::string& s) { take(s, use); });
    }

private:
    // Strings that name nothing in the pack are ignored. A name that is both a picture and a sound
    // counts as the picture.
    void take(const std::string& s, SceneUse& use) {
        if (auto p = names_.picture_page.find(s); p != names_.picture_page.end())
            use.pages.insert(p->second);
        else if (names_.sound_file.count(s))
            use.sounds.insert(s);
    }

    const SceneFilesOptions& options_;
    const PackNames& names_;
    std::vector<std::string>& problems_;
};

}  // namespace

json make_scene_files(const SceneFilesOptions& options, std::vector<std::string>& problems) {
    const PackNames names = read_pack(options.pack, problems);
    Scanner scanner(options, names, problems);

    SceneUse everywhere;
    // The index is entered by hand because it is read directly below, not through the scanner.
    std::set<std::string> data_files{"scenes/index.json"};
    for (const std::string& file : options.everywhere_files)
        scanner.scan(file, everywhere, data_files);
    for (const std::string& folder : options.everywhere_folders) {
        bool found = false;
        // Several pages can carry the same folder name, so the loop doesn't stop at the first
        // match.
        for (std::size_t page = 0; page < names.page_folder.size(); ++page)
            if (names.page_folder[page] == folder) everywhere.pages.insert(int(page)), found = true;
        if (!found) problems.push_back("no page holds the folder '" + folder + "'");
    }

    std::vector<std::string> order;
    std::map<std::string, std::string> scene_file;
    if (std::optional<json> index = read_json(options.assets / "scenes/index.json", problems)) {
        const json files = index->value("scenes", json::object());
        for (const auto& [name, file] : files.items())
            if (file.is_string()) scene_file[name] = "scenes/" + file.get<std::string>();
        for (const json& name : index->value("build_order", json::array()))
            if (name.is_string() && scene_file.count(name.get<std::string>()))
                order.push_back(name.get<std::string>());
        // Scenes that `build_order` leaves out follow in name order: with scenes a, b, c, d and a
        // build order of c, a, the result is c, a, b, d.
        for (const auto& [name, file] : scene_file)
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    }

    json scenes = json::object();
    for (const std::string& name : order) {
        SceneUse use = everywhere;
        // Each scene needs its own empty set. If `data_files` were passed instead, an include
        // shared by two scenes would be skipped for the second, which would then lose the pages
        // and sounds named there.
        std::set<std::string> read;
        scanner.scan(scene_file[name], use, read);
        data_files.insert(read.begin(), read.end());
        json files = json::array();
        std::uintmax_t bytes = 0;
        auto add_file = [&](const std::string& file) {
            const std::uintmax_t n = size_of(options.pack / file);
            // The file stays in the list with size 0, so the problem doesn't drop it from the
            // scene.
            if (n == 0) problems.push_back(name + ": '" + file + "' is not in the pack");
            files.push_back(json::array({file, n}));
            bytes += n;
        };
        // Page numbers come from pictures.json unchecked; one outside the page list adds no file
        // here but remains in the scene's `pages`.
        for (int page : use.pages)
            if (page >= 0 && std::size_t(page) < names.page_file.size())
                add_file(names.page_file[std::size_t(page)]);
        // at() finds every name, since `take` only inserts sounds that are keys of this map.
        for (const std::string& sound : use.sounds) add_file(names.sound_file.at(sound));
        scenes[name] = {
            {"pages", use.pages}, {"sounds", use.sounds}, {"files", files}, {"bytes", bytes}};
    }

    // The files every start reads before any scene: the indexes, the scene files and what they
    // include, the build settings.
    json start = json::array();
    for (const char* index : {"pictures.json", "sounds.json"}) start.push_back(index);
    // The set has already merged includes shared between scenes, so each data file appears once.
    for (const std::string& file : data_files) start.push_back(file);
    std::error_code ec;
    // With the error code given, a pack without a `config` folder yields an empty loop instead of
    // an exception. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(options.pack / "config", ec))
        if (entry.is_regular_file(ec))
            start.push_back("config/" + entry.path().filename().string());

    return {{"format", "cake-scene-files"},
            {"version", 1},
            {"order", order},
            {"start", start},
            {"scenes", scenes}};
}

}  // namespace tools
