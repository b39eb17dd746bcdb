/*
 * Finds the program's own file and, starting from it, the folder with the scene index. File system
 * errors count as "not found".
 */
#include "platform/backend/common/data_folders.hpp"

#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {
bool has_index(const fs::path& root) {
    std::error_code ec;
    return fs::is_regular_file(root / "scenes" / "index.json", ec);
}
}  // namespace

fs::path running_binary(const char* argv0) {
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !binary.empty()) return binary;
    if (argv0 && *argv0) {
        fs::path p = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
        if (!ec && !p.empty()) return p;
    }
    return fs::current_path(ec) / "cakegame";
}

std::optional<fs::path> find_scene_root(const fs::path& binary, const fs::path& pack) {
    if (!pack.empty() && has_index(pack)) return pack;
    // A build folder sits inside (or next to) the source tree: look upwards for assets/.
    fs::path dir = binary.parent_path();
    // Looks in at most eight folders: for /src/build/bin/game these begin with
    // /src/build/bin/assets, /src/build/assets and /src/assets. The root folder is its own parent,
    // which ends the walk early.
    for (int up = 0; up < 8 && !dir.empty(); ++up) {
        if (has_index(dir / "assets")) return (dir / "assets").lexically_normal();
        fs::path parent = dir.parent_path();
        if (parent == dir) break;
        dir = parent;
    }
    return std::nullopt;
}

}  // namespace engine
