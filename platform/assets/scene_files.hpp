#pragma once
// Which pack pages and sounds each scene uses (the pack's scene-files.json, made at build time by
// cake_scene_files; tools/README.md, "Files by scene"), and whether a scene's files are here.
//
// On the desktop every file is on disk from the start. In the browser the files arrive while the
// game runs: a Source says which are here and fetches the ones asked for first. The loading scene
// asks for its destination (prepare) and fills its bar no faster than they come; a scene switch
// waits, the old scene running on, until the new scene's files are all here (the engine's gate,
// installed by the game's start-up), so nothing is ever drawn before its page has come.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"

namespace engine {

class SceneFiles : public Subsystem {
public:
    explicit SceneFiles(Engine& engine) : engine_(engine) {}

    // One scene's share of the pack.
    struct Entry {
        std::vector<int> pages;            // pack page numbers
        std::vector<std::string> sounds;   // sound names
        std::vector<std::string> files;    // page and sound files, relative to the pack
        std::vector<std::uint64_t> bytes;  // each file's size
        std::uint64_t total_bytes = 0;
    };

    // Where the files come from while the game runs (the browser's fetches).
    class Source {
    public:
        virtual ~Source() = default;
        // Whether the file (relative to the pack) has come.
        virtual bool here(const std::string& file) const = 0;
        // These files are needed next: fetch them before the others still to come.
        virtual void fetch_first(const std::vector<std::string>& files) = 0;
    };

    // Reads the list; false (with a log line) when it is missing or not one. Without a list
    // every scene counts as ready and has no pages to prepare.
    bool open(const std::filesystem::path& file);
    // Reads the list from its text; file_label names it in log lines.
    bool read(std::string_view json, std::string_view file_label);

    // The scene's entry, by canonical name or alias (through the engine's scene provider);
    // nullptr when the list does not know it.
    const Entry* find(std::string_view scene) const;
    // The scenes in the order the game meets them first (the build order).
    const std::vector<std::string>& order() const { return order_; }
    // What every start reads before any scene: the indexes, scene files, prefabs and settings.
    const std::vector<std::string>& start_files() const { return start_; }

    // The source stays the caller's; nullptr: every file is here.
    void set_source(Source* source) { source_ = source; }
    // The part of the scene's bytes that is here, 0..1 (1 for a scene the list does not know).
    double fraction_here(std::string_view scene) const;
    bool all_here(std::string_view scene) const { return fraction_here(scene) >= 1; }
    // The scene comes next: its files are fetched before any other.
    void prepare(std::string_view scene);

private:
    Engine& engine_;
    std::map<std::string, Entry, std::less<>> scenes_;
    std::vector<std::string> order_;
    std::vector<std::string> start_;
    Source* source_ = nullptr;
};

}  // namespace engine
