/*
 * Turns the JSON scene index into lookup tables and answers queries between scene names, aliases,
 * build numbers and file names. Loading from a file checks and reads the text, then hands it to
 * the string loader, which fills the scene table first because aliases and the build order are
 * checked against it. Each load starts by emptying the tables, so a failed one leaves an empty
 * index, while the list of problems keeps growing across loads. Queries only read the tables.
 */
#include "platform/assets/scene_index.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.hpp"

namespace engine {

namespace {
using Json = nlohmann::json;
// 1 MiB (1,048,576 bytes); a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxIndexBytes = 1 << 20;
}  // namespace

// Checks the text alone and never touches the disk. Only a whole ".." part is refused: "a/../b"
// fails, while "a..b" passes.
bool is_safe_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The <= lets a trailing slash yield one last empty part: for "a/" start reaches 2, the size,
    // where substr is still legal, and then 3 ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void SceneIndex::report(std::string message) {
    // Log first: the push_back below moves the text out of message.
    log::warn(message);
    problems_.push_back(std::move(message));
}

bool SceneIndex::load_file(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string label = file.generic_string();
    // The error_code overloads report failure without throwing; a directory is refused here too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        files_.clear(), aliases_.clear(), build_order_.clear();
        report(label + ": cannot read the scene index (no such file)");
        return false;
    }
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxIndexBytes) {
        files_.clear(), aliases_.clear(), build_order_.clear();
        report(label + ": the scene index is too large or unreadable");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a failed open. An empty file passes, since only the output stream records that
    // nothing was copied, and is then reported as malformed JSON.
    if (!in) {
        files_.clear(), aliases_.clear(), build_order_.clear();
        report(label + ": cannot read the scene index");
        return false;
    }
    return load_from_string(text.str(), label);
}

// Returns false only when the text does not parse or its top level is not an object. Bad entries
// are reported and skipped, and the result is still true.
bool SceneIndex::load_from_string(std::string_view json, std::string_view file_label) {
    files_.clear();
    aliases_.clear();
    build_order_.clear();
    const std::string file(file_label);
    Json doc;
    try {
        doc = Json::parse(json);
    } catch (const Json::parse_error& e) {
        report(file + ": malformed JSON: " + e.what());
        return false;
    }
    if (!doc.is_object()) {
        report(file + ": expected an object with \"build_order\", \"scenes\" and \"aliases\"");
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "build_order" && key != "scenes" && key != "aliases")
            report(file + ": unknown key '" + key + "'");

    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_object())
            report(file + ": \"scenes\" must map scene names to files");
        else
            for (auto& [name, value] : it->items()) {
                // The type test must come first, because get_ref throws on a value that is not a
                // string and only parse errors are caught here.
                const std::string* f =
                    value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
                if (!f || !is_safe_relative_path(*f))
                    report(file + ": scenes." + name +
                           ": expected a file name inside the scenes folder");
                else
                    files_.emplace(name, *f);
            }
    }
    if (auto it = doc.find("aliases"); it != doc.end()) {
        if (!it->is_object())
            report(file + ": \"aliases\" must map other spellings to scene names");
        else
            for (auto& [alias, value] : it->items()) {
                const std::string* target =
                    value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
                // Looks among scenes only, so an alias cannot point to another alias.
                if (!target || !files_.count(*target))
                    report(file + ": aliases." + alias + ": does not name a scene of \"scenes\"");
                else if (files_.count(alias))
                    report(file + ": aliases." + alias + ": is already a scene name");
                else
                    aliases_.emplace(alias, *target);
            }
    }
    if (auto it = doc.find("build_order"); it != doc.end()) {
        if (!it->is_array()) report(file + ": \"build_order\" must be a list of scene names");
        for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
            const Json& v = (*it)[i];
            // Aliases are accepted here but stored as the canonical name, so an alias listed after
            // its own scene counts as a duplicate.
            std::optional<std::string> canonical =
                v.is_string() ? resolve(v.get_ref<const std::string&>()) : std::nullopt;
            if (!canonical) {
                report(file + ": build_order[" + std::to_string(i) +
                       "]: does not name a scene of \"scenes\"");
            } else if (build_index_of(*canonical) >= 0) {
                report(file + ": build_order[" + std::to_string(i) + "]: '" + *canonical +
                       "' is listed twice");
            } else {
                // Skipped entries leave no gap: with ["splash", "nope", "selection"], "selection"
                // gets build index 1, though problems quote positions in the JSON list.
                build_order_.push_back(*canonical);
            }
        }
    }
    return true;
}

std::optional<std::string> SceneIndex::resolve(std::string_view name) const {
    if (auto it = files_.find(name); it != files_.end()) return it->first;
    if (auto it = aliases_.find(name); it != aliases_.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> SceneIndex::name_at(int build_index) const {
    if (build_index < 0 || build_index >= static_cast<int>(build_order_.size()))
        return std::nullopt;
    return build_order_[static_cast<std::size_t>(build_index)];
}

// Compares canonical names only, so pass an alias through resolve() first; otherwise the answer is
// -1.
int SceneIndex::build_index_of(std::string_view canonical) const {
    for (std::size_t i = 0; i < build_order_.size(); ++i)
        if (build_order_[i] == canonical) return static_cast<int>(i);
    return -1;
}

// The pointer refers into files_ and is invalid after the next load, which clears that map.
const std::string* SceneIndex::file_of(std::string_view canonical) const {
    auto it = files_.find(canonical);
    return it == files_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneIndex::scene_names() const {
    std::vector<std::string> out;
    for (auto& [name, file] : files_) out.push_back(name);
    return out;
}

}  // namespace engine
