/*
 * Parses the JSON list that ties scenes to pack files and measures how much of a scene has
 * arrived. open() hands the file's text to read(), which fills the map that find() searches.
 * fraction_here() and prepare() both go through find(), so an alias works there as a canonical
 * name does, and they pass the entry's file names to the source.
 */
#include "platform/assets/scene_files.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.hpp"

namespace engine {

bool SceneFiles::open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::warn("scene files: ", file.string(), " cannot be read; every scene counts as ready");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return read(text.str(), file.string());
}

bool SceneFiles::read(std::string_view text, std::string_view file_label) {
    using nlohmann::json;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != "cake-scene-files") {
        log::warn("scene files: ", file_label, " is not a list of scene files; ignored");
        return false;
    }
    // Cleared after the checks above, so a refused text leaves the previous list in place.
    // Pointers that find() gave out earlier are invalid from here on.
    scenes_.clear();
    order_.clear();
    start_.clear();
    int skipped = 0;
    // A named copy, because items() refers to its object and a temporary would be gone before the
    // loop ran.
    const json scenes = doc.value("scenes", json::object());
    for (const auto& [name, entry] : scenes.items()) {
        if (!entry.is_object()) {
            ++skipped;
            continue;
        }
        Entry e;
        for (const json& page : entry.value("pages", json::array()))
            if (page.is_number_integer()) e.pages.push_back(page.get<int>());
        for (const json& sound : entry.value("sounds", json::array()))
            if (sound.is_string()) e.sounds.push_back(sound.get<std::string>());
        for (const json& file : entry.value("files", json::array())) {
            // A bad pair is dropped whole, so files[i] and bytes[i] stay matched and total_bytes
            // remains their sum.
            if (!file.is_array() || file.size() != 2 || !file[0].is_string() ||
                !file[1].is_number_unsigned()) {
                ++skipped;
                continue;
            }
            e.files.push_back(file[0].get<std::string>());
            e.bytes.push_back(file[1].get<std::uint64_t>());
            e.total_bytes += e.bytes.back();
        }
        scenes_[name] = std::move(e);
    }
    for (const json& name : doc.value("order", json::array()))
        if (name.is_string()) order_.push_back(name.get<std::string>());
    for (const json& file : doc.value("start", json::array()))
        if (file.is_string()) start_.push_back(file.get<std::string>());
    if (skipped) log::warn("scene files: ", file_label, ": ", skipped, " broken entries skipped");
    return true;
}

const SceneFiles::Entry* SceneFiles::find(std::string_view scene) const {
    if (auto it = scenes_.find(scene); it != scenes_.end()) return &it->second;
    if (SceneProvider* p = engine_.scene_provider())
        if (std::optional<std::string> canonical = p->resolve(scene))
            if (auto it = scenes_.find(*canonical); it != scenes_.end()) return &it->second;
    return nullptr;
}

double SceneFiles::fraction_here(std::string_view scene) const {
    const Entry* e = source_ ? find(scene) : nullptr;
    // The zero test also prevents a division by zero. With files of 300 and 100 bytes and just the
    // first here, the result is 300 / 400 = 0.75; with both it is exactly 1, which all_here()
    // needs.
    if (!e || e->total_bytes == 0) return 1;
    std::uint64_t here = 0;
    for (std::size_t i = 0; i < e->files.size(); ++i)
        if (source_->here(e->files[i])) here += e->bytes[i];
    return double(here) / double(e->total_bytes);
}

void SceneFiles::prepare(std::string_view scene) {
    const Entry* e = find(scene);
    if (source_ && e) source_->fetch_first(e->files);
}

}  // namespace engine
