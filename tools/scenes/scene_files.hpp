#pragma once
// Which atlas pages and sounds each scene uses, worked out from the scene files: every string in
// a scene file (and in the files it includes) that names a picture or a sound of the pack. The
// list lets the game upload the next scene's pages ahead and lets the browser fetch each scene's
// files when it is about to need them (tools/README.md, "Files by scene").
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace tools {

namespace fs = std::filesystem;

struct SceneFilesOptions {
    fs::path assets;  // holds scenes/index.json and what the scenes include
    fs::path pack;    // holds pictures.json and sounds.json (the files it names give the sizes)
    // Files (relative to assets) whose objects live for the whole run once loaded: what they
    // name is needed in every scene.
    std::vector<std::string> everywhere_files;
    // Picture folders that the game's code draws from in any scene.
    std::vector<std::string> everywhere_folders;
};

struct SceneUse {
    std::set<int> pages;
    std::set<std::string> sounds;
    std::set<std::string> missing;  // names in the shape of an asset that the pack lacks
};

// scene-files.json for that pack: per canonical scene its pages, sounds and files (with their
// sizes in bytes), in the build order. Problems (unreadable files, unsafe includes) go to
// `problems`, one line each; what could be read is listed all the same.
nlohmann::json make_scene_files(const SceneFilesOptions& options,
                                std::vector<std::string>& problems);

}  // namespace tools
