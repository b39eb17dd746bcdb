#pragma once
// Where the running game finds its data without being told: the runtime pack (pictures and
// sounds, built next to the binary, or installed in PREFIX/share/cakegame beside PREFIX/bin) and
// the scene folder (scenes/index.json, the scene files and the prefabs they include). The same
// search serves the game, the tools and the tests, so none of them depends on where the source tree
// was when it was built.
#include <filesystem>
#include <optional>

namespace engine {

// The running program's own file (from /proc/self/exe, else argv0).
std::filesystem::path running_binary(const char* argv0);

// The folder that holds scenes/index.json: `pack` when the pack carries the scenes (an installed
// game's pack holds copies, a build folder's pack links to the sources), else the first assets/
// folder found next to the binary or in a folder above it (a build folder inside the source
// tree). Nothing when there is none.
std::optional<std::filesystem::path> find_scene_root(const std::filesystem::path& binary,
                                                     const std::filesystem::path& pack);

}  // namespace engine
