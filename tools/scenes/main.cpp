// cake_scene_files: lists the pages and sounds of every scene into the pack's scene-files.json.
// See tools/README.md ("Files by scene").
#include <iostream>
#include <optional>
#include <string>

#include "tools/common/files.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/scenes/scene_files.hpp"

namespace tools {
namespace {

// Only `list` reaches make_scene_files; `strict` changes nothing but the exit status in run.
struct Options {
    SceneFilesOptions list;
    bool strict = false;
};

void usage() {
    std::cerr << "usage: cake_scene_files --assets DIR --pack DIR [--everywhere FILE]... "
                 "[--everywhere-folder NAME]... [--strict]\n";
}

std::optional<Options> parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Tested before the check for a following argument because this switch takes no value. The
        // others need one, so a command line that ends in `--pack` gives nullopt, just as an
        // unknown switch does.
        if (a == "--strict") {
            o.strict = true;
        } else if (i + 1 >= argc) {
            return std::nullopt;
        } else if (a == "--assets") {
            o.list.assets = argv[++i];
        } else if (a == "--pack") {
            o.list.pack = argv[++i];
        } else if (a == "--everywhere") {
            o.list.everywhere_files.push_back(argv[++i]);
        } else if (a == "--everywhere-folder") {
            o.list.everywhere_folders.push_back(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    // Both folders are required, while the two `everywhere` lists may stay empty.
    if (o.list.assets.empty() || o.list.pack.empty()) return std::nullopt;
    return o;
}

int run(const Options& o) {
    std::vector<std::string> problems;
    const nlohmann::json list = make_scene_files(o.list, problems);
    for (const std::string& p : problems) std::cerr << "cake_scene_files: " << p << "\n";
    std::string error;
    // The list is written before `strict` is looked at, so a run that ends with 2 has still
    // produced its file. Status 1 means that the write itself failed.
    if (!write_file_atomic(o.list.pack / "scene-files.json", list.dump(1), error)) {
        std::cerr << "cake_scene_files: error: " << error << "\n";
        return 1;
    }
    return o.strict && !problems.empty() ? 2 : 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    return tools::tool_main("cake_scene_files", argc, argv, tools::parse_args, tools::run,
                            tools::usage);
}
