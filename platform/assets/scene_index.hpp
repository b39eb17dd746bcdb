#pragma once
// The index of scenes (assets/scenes/index.json): which file holds each scene, the other
// spellings that name the same scene (aliases) and the build order that numbers the scenes.
//
//   {
//     "build_order": ["splash", "Main MenuE", "selection"],
//     "scenes": { "splash": "splash.json", "Main MenuE": "main_menu.json",
//                 "selection": "selection.json" },
//     "aliases": { "Selection": "selection" }
//   }
//
// Scene files are named relative to the scenes folder. Every entry that does not fit is reported
// (problems()) and left out; the rest of the index stays usable.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneIndex {
public:
    // Reads an index file. False when it is missing, not a file, unreadable or not JSON: the
    // reason goes to `why` when given (the caller says it: it is neither logged nor a problem),
    // else it is logged and kept as one problem.
    bool load_file(const std::filesystem::path& file, std::string* why = nullptr);
    // Reads an index from text; file_label names it in the problems.
    bool load_from_string(std::string_view json, std::string_view file_label);

    // The canonical scene name for a scene name or an alias; nothing when neither is known.
    std::optional<std::string> resolve(std::string_view name) const;
    // The scene at that place of the build order.
    std::optional<std::string> name_at(int build_index) const;
    // The place of a canonical scene in the build order, or -1 when it is not in it.
    int build_index_of(std::string_view canonical) const;
    // The file of a canonical scene, relative to the scenes folder; nullptr when unknown.
    const std::string* file_of(std::string_view canonical) const;

    // Every canonical scene name, sorted (for checks that load them all).
    std::vector<std::string> scene_names() const;
    const std::vector<std::string>& build_order() const { return build_order_; }
    // Everything that did not fit, one line each, naming the index file.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void report(std::string message);
    bool read_text(std::string_view json, std::string_view file_label, std::string* why);
    bool fail(std::string_view file_label, const std::string& reason, std::string* why);

    std::map<std::string, std::string, std::less<>> files_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::vector<std::string> build_order_;
    std::vector<std::string> problems_;
};

// True for a path that stays inside the folder it is relative to: not empty, not absolute, no
// ".." part, no backslash or NUL. Scene data names files only this way.
bool is_safe_relative_path(std::string_view path);

}  // namespace engine
