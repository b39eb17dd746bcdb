#pragma once
// The scene loader: turns a scene file (JSON) into objects and components, for the engine's
// scene switches (it is the engine's SceneProvider) and for tests and tools.
//
// A scene file:
//
//   {
//     "scene": "Shop",                                   (informative)
//     "camera": { "position": [0, 0, -10], "size": 5, "background": "#FFE9F2" },
//     "include": ["prefabs/feedback.json"],              (relative to the assets folder)
//     "paths": { "cartpath": [[0, 0], [2, 1, 0]] },      (handed to on_path)
//     "objects": [ object, ... ]
//   }
//
// An object: "name", "tag", "active", "position" ([x, y] or [x, y, z], local), "rotation"
// (Euler degrees; a number is z), "scale" (a number or a list), "persistent" (roots only),
// "children" (objects), "components" ([{ "type": "T", "enabled": false, "fields": {...} }]) and
// shorthand keys for the engine parts ("sprite": { fields of SpriteRenderer }, or a list of such
// objects for several). An "enabled" key among the fields of a type that has no field of that
// name switches the component off or on. Field values follow the FieldTraits of the member;
// objects are referred to as "@name" (the first object of that name in the load, includes
// first, depth first) or "@root/child" (a path from a root object).
//
// An included file has the same shape (its own includes come first, then its camera, paths and
// objects); its objects come before those of the file that includes it.
//
// Loading runs in two passes inside one engine batch: every object and component is created
// first, then every field is set, so references reach objects anywhere in the load; awake and
// on_enable run when the batch ends, in creation order, with all fields already set.
//
// Every problem is logged at warn level and kept in problems(), naming the file and the object
// path; whatever is sound still loads.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/scene_index.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace engine {

// Bounds that keep a broken or hostile file from eating the machine.
struct SceneLimits {
    std::size_t max_file_bytes = 16u << 20;
    int max_json_depth = 256;     // nesting of lists and objects in the text
    int max_object_depth = 64;    // nesting of children
    int max_objects = 50000;      // per load, includes counted
    int max_components = 200000;  // per load
    int max_include_depth = 16;
    int max_problems = 500;  // listed per load; the rest are counted in one last line
};

// The shorthand object keys and the engine part type each stands for.
std::map<std::string, std::string, std::less<>> default_scene_shorthands();

struct SceneLoaderOptions {
    // Whether a picture / sound of that name exists; empty = not checked.
    std::function<bool(std::string_view)> picture_exists;
    std::function<bool(std::string_view)> sound_exists;
    // Receives each named path of "paths" (the tween system keeps them for follow-path tweens).
    std::function<void(std::string name, std::vector<Vec3> points)> on_path;
    // Shorthand key → registered type name.
    std::map<std::string, std::string, std::less<>> shorthands = default_scene_shorthands();
    SceneLimits limits;
};

class SceneLoader : public SceneProvider {
public:
    // assets_root holds scenes/ (the index's files) and everything the scenes include.
    SceneLoader(std::filesystem::path assets_root, SceneIndex index,
                SceneLoaderOptions options = {});
    // As above, reading the index from <assets_root>/scenes/index.json (its problems are kept).
    explicit SceneLoader(std::filesystem::path assets_root, SceneLoaderOptions options = {});

    std::optional<std::string> resolve(std::string_view name) const override;
    // Whether the index names a file for the scene and that file is there.
    bool available(std::string_view canonical) const override;
    std::optional<std::string> name_at(int build_index) const override;
    int build_index_of(std::string_view canonical) const override;
    // Loads the canonical scene's file; false when it could not be read at all.
    bool build(Engine& engine, Scene& scene, const std::string& canonical) override;

    // Loads a file given relative to the assets root ("scenes/shop.json").
    bool load_file(Engine& engine, Scene& scene, std::string_view relative_path);
    // Loads scene text (tests, tools); file_label names it in the problems. Includes are read
    // from the assets root.
    // NOTE: objects go to the engine's active scene, which is `scene` when the engine builds.
    bool load_from_string(Engine& engine, Scene& scene, std::string_view json,
                          std::string_view file_label);

    // Every problem reported since construction (or the last clear), one line each.
    const std::vector<std::string>& problems() const { return problems_; }
    void clear_problems() { problems_.clear(); }

    const SceneIndex& index() const { return index_; }
    SceneLoaderOptions& options() { return options_; }
    const std::filesystem::path& assets_root() const { return root_; }

private:
    struct Session;
    friend struct Session;
    void report(std::string message);

    std::filesystem::path root_;
    SceneIndex index_;
    SceneLoaderOptions options_;
    std::vector<std::string> problems_;
};

}  // namespace engine
