/*
 * Turns the JSON index into three lookups: scene name to file, alias to scene name, and a numbered
 * list of scenes. Both loaders end in read_text(), which fills them in that order because aliases
 * are checked against the scenes and build_order entries are resolved through both. A file that
 * can't be read or parsed empties the index through fail(), while a single bad entry just goes to
 * report(). Callers with a name of unknown spelling pass it through resolve() first, since
 * build_index_of() and file_of() take canonical names.
 */
#include "platform/assets/scene_index.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.hpp"

namespace engine {

namespace {
using Json = nlohmann::json;
// 1 << 20 is 1048576 bytes; a file of exactly that size is still accepted.
constexpr std::uintmax_t kMaxIndexBytes = 1 << 20;
}  // namespace

bool is_safe_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Compares whole parts between slashes, so "a/../b" is refused but "a..b" passes. The <= lets
    // a path ending in '/' run once more with an empty part, which is where substr() may still
    // start.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void SceneIndex::report(std::string message) {
    log::warn(message);
    problems_.push_back(std::move(message));
}

bool SceneIndex::fail(std::string_view file_label, const std::string& reason, std::string* why) {
    // Drops the results of an earlier load too, so a failed load never leaves old scenes behind.
    // problems_ is kept.
    files_.clear(), aliases_.clear(), build_order_.clear();
    if (why)
        *why = reason;
    else
        report(std::string(file_label) + ": " + reason);
    return false;
}

bool SceneIndex::load_file(const std::filesystem::path& file, std::string* why) {
    namespace fs = std::filesystem;
    const std::string label = file.generic_string();
    // The caller's message says what this is; the log line says it too.
    auto cannot_read = [&](const std::string& reason) {
        return why ? fail(label, reason, why)
                   : fail(label, "cannot read the scene index (" + reason + ")", nullptr);
    };
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before ec, since a missing file may set ec as well and would then get the system's
    // message instead of this one.
    if (status.type() == fs::file_type::not_found) return cannot_read("no such file");
    if (ec) return cannot_read(ec.message());
    if (status.type() == fs::file_type::directory) return cannot_read("it is a folder, not a file");
    if (status.type() != fs::file_type::regular) return cannot_read("it is not a regular file");
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return cannot_read(ec.message());
    if (size > kMaxIndexBytes)
        return cannot_read("it is " + std::to_string(size) + " bytes, more than an index can be");
    // Reset so that an error left by an earlier call isn't blamed on this open; the value is saved
    // at once because later calls may change it.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    const int open_error = errno;
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a failed open. An empty file gets past this and is refused by read_text() as
    // malformed JSON.
    if (!in) return cannot_read(open_error ? std::strerror(open_error) : "it cannot be read");
    return read_text(text.str(), label, why);
}

bool SceneIndex::load_from_string(std::string_view json, std::string_view file_label) {
    return read_text(json, file_label, nullptr);
}

bool SceneIndex::read_text(std::string_view json, std::string_view file_label, std::string* why) {
    files_.clear();
    aliases_.clear();
    build_order_.clear();
    const std::string file(file_label);
    Json doc;
    try {
        doc = Json::parse(json);
    } catch (const Json::parse_error& e) {
        return fail(file, std::string("malformed JSON: ") + e.what(), why);
    }
    if (!doc.is_object())
        return fail(file, "expected an object with \"build_order\", \"scenes\" and \"aliases\"",
                    why);
    for (auto& [key, value] : doc.items())
        if (key != "build_order" && key != "scenes" && key != "aliases")
            report(file + ": unknown key '" + key + "'");

    // A missing or mistyped section doesn't fail the load. Without scenes, though, each alias and
    // build_order entry below is reported, as there is nothing for it to name.
    if (auto it = doc.find("scenes"); it != doc.end()) {
        if (!it->is_object())
            report(file + ": \"scenes\" must map scene names to files");
        else
            for (auto& [name, value] : it->items()) {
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
                // The target must be a scene itself, not another alias, so resolve() needs just
                // one step. An alias equal to a scene name is refused below because resolve()
                // looks at scenes first and would never reach it.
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
        // The is_array() test in the condition ends the loop at once for a mistyped value;
        // indexing an object by number would throw.
        for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
            const Json& v = (*it)[i];
            std::optional<std::string> canonical =
                v.is_string() ? resolve(v.get_ref<const std::string&>()) : std::nullopt;
            if (!canonical) {
                report(file + ": build_order[" + std::to_string(i) +
                       "]: does not name a scene of \"scenes\"");
            } else if (build_index_of(*canonical) >= 0) {
                report(file + ": build_order[" + std::to_string(i) + "]: '" + *canonical +
                       "' is listed twice");
            } else {
                // Stores the canonical name even when the entry is an alias, which is how the test
                // above finds a scene listed under two spellings. Skipped entries leave no gap: in
                // ["splash", "nope", "selection"], with "nope" unknown, "selection" gets number 1,
                // not 2.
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
    // The negative test must come before the cast to an unsigned type; it also turns the -1 of
    // build_index_of() into no name.
    if (build_index < 0 || build_index >= static_cast<int>(build_order_.size()))
        return std::nullopt;
    return build_order_[static_cast<std::size_t>(build_index)];
}

int SceneIndex::build_index_of(std::string_view canonical) const {
    for (std::size_t i = 0; i < build_order_.size(); ++i)
        if (build_order_[i] == canonical) return static_cast<int>(i);
    return -1;
}

// The pointer leads into files_, so it lasts until the next load clears the map. An alias gives
// nullptr here.
const std::string* SceneIndex::file_of(std::string_view canonical) const {
    auto it = files_.find(canonical);
    return it == files_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneIndex::scene_names() const {
    std::vector<std::string> out;
    // The map's own order does the sorting; it compares characters by value, so "Main MenuE" comes
    // before "selection".
    for (auto& [name, file] : files_) out.push_back(name);
    return out;
}

}  // namespace engine
