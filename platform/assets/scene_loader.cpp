/*
 * Loads scene JSON into the engine in two passes, wrapped in one engine batch. Pass one scans and
 * parses the text, follows includes depth first, creates objects and components, and queues a
 * pointer to each block of component fields. Pass two hands those blocks to the field readers,
 * which call back into the session to find objects by name or path, so a field may refer to an
 * object that comes later in the text. The session owns the parsed documents, file labels, lookup
 * maps and counters that both passes share. Problems are reported and the load goes on around
 * them, within the limits from the options.
 */
#include "platform/assets/scene_loader.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.hpp"
#include "platform/core/registry.hpp"

namespace engine {

// Maps a key of a scene object to a registered component type name. The type is looked up only
// when a scene uses the key, so an entry whose type is not registered costs nothing until then.
// Both "sound" and "sounds" lead to AudioSource, and either takes one object or a list.
std::map<std::string, std::string, std::less<>> default_scene_shorthands() {
    return {
        {"camera", "Camera"},
        {"sprite", "SpriteRenderer"},
        {"mask", "SpriteMask"},
        {"line", "LineRenderer"},
        {"particles", "ParticleSystem"},
        {"animation", "FrameAnimation"},
        {"collider", "BoxCollider"},
        {"collider2d", "BoxCollider2D"},
        {"sound", "AudioSource"},
        {"sounds", "AudioSource"},
        {"canvas", "Canvas"},
        {"rect", "RectLayout"},
        {"image", "Image"},
        {"button", "Button"},
        {"scroll", "ScrollRect"},
    };
}

namespace {

// Both parts count from 1, and the column counts bytes, so a two-byte character moves it by two.
struct TextPos {
    std::size_t line = 1, column = 1;
};

std::string describe(TextPos p) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

TextPos position_of(std::string_view text, std::size_t byte) {
    TextPos p;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// A bounded copy of outside text for a message.
// At most max_bytes of s, cut at a character boundary, with "…" when cut.
std::string clipped(std::string_view s, std::size_t max_bytes) {
    if (s.size() <= max_bytes) return std::string(s);
    // Reading s[n] is in range because s is longer than max_bytes here. Stepping back over
    // continuation bytes (10xxxxxx) keeps a UTF-8 character whole: "aé" with max_bytes 2 starts on
    // the second byte of "é", backs up to 1 and gives "a…".
    std::size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n)) + "…";
}

// A bounded copy of outside text for a message.
std::string in_quotes(std::string_view s) {
    // A named string, not a temporary after the literal: g++ 12 at -O3 warns falsely of an
    // overlapping copy (-Wrestrict) in "'" + clipped(...).
    const std::string text = clipped(s, 80);
    return "'" + text + "'";
}

// "root/child" with every name clipped, so that a message about an object with a huge name
// stays small however many problems it has.
std::string short_path(const GameObject& obj) {
    std::string path = clipped(obj.name(), 64);
    // Climbs from the object to its root and puts each parent's name in front, so the root ends up
    // first.
    for (const Transform* p = obj.transform().parent(); p; p = p->parent())
        path = clipped(p->game_object().name(), 64) + "/" + path;
    return path;
}

// What the text holds before it is parsed: nesting deeper than allowed (the position of the
// first bracket too many), and keys given twice in one object (the parser keeps the last
// silently, so an author would never learn that half an object was lost).
struct Scan {
    std::optional<TextPos> too_deep;
    struct Duplicate {
        TextPos at;
        std::string key;
    };
    std::vector<Duplicate> duplicates;
};

// Goes over the text once without recursion, so deep nesting costs heap frames and not call stack.
// It does not check the grammar; broken text just has to pass through without harm, because the
// parser reports it afterwards. Keys are compared as written between the quotes.
Scan prescan(std::string_view s, int max_depth) {
    constexpr std::size_t kMaxDuplicates = 100;
    // Up to this many keys a plain search through the list is used. The 33rd distinct key copies
    // the whole list into the hash set, and from then on a non-empty set is the sign to use it
    // alone. This keeps an object with a great many keys from taking quadratic time.
    constexpr std::size_t kLinearKeys = 32;
    struct Frame {
        bool object = false;
        bool expect_key = false;
        // The views point into s, so they hold only while the text lives; a duplicate that is
        // reported gets its own copy of the key.
        std::vector<std::string_view> keys;
        std::unordered_set<std::string_view> many;  // used once an object has many keys
    };
    Scan out;
    std::vector<Frame> stack;
    // Depth counts the open brackets, and stack[depth - 1] is the innermost one. The stack itself
    // never shrinks.
    std::size_t depth = 0, line = 1, line_start = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '"') {
            const std::size_t start = i + 1;
            // Skips the whole string, so brackets, commas and line breaks inside it are not
            // counted. A backslash also skips the byte after it, so an escaped quote does not end
            // the string.
            for (++i; i < n && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            if (i >= n) break;  // unterminated: the parser says where
            if (depth == 0) continue;
            Frame& f = stack[depth - 1];
            // Only a string in key position counts. An opening brace or a comma in an object sets
            // expect_key and the key clears it, so a string value after the colon is not taken for
            // a key.
            if (!f.object || !f.expect_key) continue;
            f.expect_key = false;
            const std::string_view key = s.substr(start, i - start);
            bool seen;
            if (!f.many.empty()) {
                seen = !f.many.insert(key).second;
            } else {
                seen = std::find(f.keys.begin(), f.keys.end(), key) != f.keys.end();
                if (!seen) {
                    f.keys.push_back(key);
                    if (f.keys.size() > kLinearKeys) f.many.insert(f.keys.begin(), f.keys.end());
                }
            }
            // With start one past the opening quote, start - line_start is the quote's column
            // counted from 1. In {"a":1,"a":2} the second key's quote is at index 7, start is 8,
            // and the column is 8.
            if (seen && out.duplicates.size() < kMaxDuplicates)
                out.duplicates.push_back({{line, start - line_start}, std::string(key)});
        } else if (c == '{' || c == '[') {
            // Exactly max_depth levels are allowed. With a limit of 2, the text "[[[" stops at the
            // third bracket and gives column 3. The scan ends here, since a text this deep is
            // refused anyway.
            if (++depth > static_cast<std::size_t>(max_depth)) {
                out.too_deep = TextPos{line, i - line_start + 1};
                return out;
            }
            // A frame left by an earlier bracket at this depth is used again, which keeps the
            // memory of its key list. Its old keys must be cleared, or two sibling objects with
            // the same key would look like one object with a duplicate.
            if (stack.size() < depth) stack.emplace_back();
            Frame& f = stack[depth - 1];
            f.object = c == '{';
            f.expect_key = f.object;
            f.keys.clear();
            if (!f.many.empty()) f.many = {};
        } else if (c == '}' || c == ']') {
            // A closing bracket too many is ignored, so depth cannot wrap below zero; the parser
            // rejects such text.
            if (depth > 0) --depth;
        } else if (c == ',') {
            if (depth > 0 && stack[depth - 1].object) stack[depth - 1].expect_key = true;
        } else if (c == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return out;
}

// A finite number that fits a float.
bool to_float(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    const float f = static_cast<float>(d);
    // Both values are tested because 1e39 is finite as a double but infinite as a float. On
    // failure out keeps its old value, which callers use to hold a default.
    if (!std::isfinite(d) || !std::isfinite(f)) return false;
    out = f;
    return true;
}

// [x, y] or [x, y, z] (z defaults to `z`).
bool to_vec3(const Json& j, Vec3& out, float z = 0) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    // The z slot is filled beforehand and overwritten only by a third element: [1, 2] with z = -10
    // gives (1, 2, -10). The result is copied to out only after all elements pass, so a bad array
    // leaves out as it was.
    float v[3] = {0, 0, z};
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!to_float(j[i], v[i])) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

enum class ReadResult { Ok, Missing, TooLarge, Unreadable };

ReadResult read_file(const std::filesystem::path& path, std::size_t max_bytes, std::string& out) {
    std::error_code ec;
    // A directory, or a path whose state cannot be queried, also counts as missing. The error_code
    // overloads keep file system errors from being thrown.
    if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Missing;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return ReadResult::Unreadable;
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > max_bytes) return ReadResult::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Unreadable;
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Fewer bytes than the size promised, as when the file shrinks between the two steps, is a
    // failure, so a half-read text is not parsed. An empty file passes here and fails later in the
    // parser.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return ReadResult::Unreadable;
    return ReadResult::Ok;
}

// The limit is needed only for the wording of TooLarge. Ok has no reason and gives an empty text.
std::string why(ReadResult r, std::size_t max_bytes) {
    switch (r) {
        case ReadResult::Missing:
            return "no such file";
        case ReadResult::TooLarge:
            return "larger than " + std::to_string(max_bytes) + " bytes";
        case ReadResult::Unreadable:
            return "cannot be read";
        case ReadResult::Ok:
            break;
    }
    return "";
}

// Mixes one name into the hash of the path above it. The result depends on the order, so names
// must be added from the root down. It is used for lookups within one load only, since std::hash
// need not give the same values in another run.
std::uint64_t hash_step(std::uint64_t h, std::string_view part) {
    h ^= std::hash<std::string_view>{}(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// The hash of the empty path. Creation and lookup must both start from it, or no path would be
// found.
constexpr std::uint64_t kPathSeed = 0x51ed270b27ee1a3dull;

// The keys of a "camera" block that add_camera uses up itself. Pass two skips them, as they are
// not meant as fields of the Camera component.
bool is_camera_block_key(std::string_view k) {
    return k == "position" || k == "rotation" || k == "listener";
}

}  // namespace

// One load: the parsed files, the objects made so far and what pass two still has to set.
struct SceneLoader::Session final : FieldContext {
    // One block of fields waiting for pass two. It owns nothing: fields points into a document
    // held by docs and file into files, so both must last until set_fields is done.
    struct Pending {
        Component* component;
        const Json* fields;
        const std::string* file;
        bool camera_block;
    };

    SceneLoader& loader;
    Engine& engine;
    const SceneLimits& limits;

    std::deque<std::string> files;            // labels of every file read (stable addresses)
    // Each document sits behind its own pointer, so the vector can grow without moving the nodes
    // that pending points at.
    std::vector<std::unique_ptr<Json>> docs;  // kept until the fields are set
    // The stack holds the files being loaded right now and shows cycles. The set below it keeps
    // each file once begun, and so shows repeats.
    std::vector<std::string> include_stack;
    std::unordered_set<std::string> included;
    std::vector<Pending> pending;
    // Here and in the path map the first object made under a key stays; later ones with the same
    // name or path are not found through it.
    std::unordered_map<std::string, GameObject*> first_by_name;
    std::unordered_map<std::uint64_t, GameObject*> first_by_path;  // hash of "root/child"
    // These count over the main file and its includes together, so the limits apply to the scene
    // and not to each file.
    int objects = 0, components = 0;
    bool objects_capped = false, components_capped = false;
    int listed = 0, unlisted = 0;

    // The field being set in pass two, for the messages of the field readers.
    const Pending* current = nullptr;
    // Has meaning only while current is set. It views a key inside a held document.
    std::string_view current_key;

    // Limits refers to the loader's own options, so the loader must outlive the session.
    Session(SceneLoader& l, Engine& e) : loader(l), engine(e), limits(l.options_.limits) {}

    // Passes on the first max_problems messages and only counts the rest, for the closing line
    // that run() adds. Long messages are cut so that outside text cannot swell the log.
    void report(std::string message) {
        if (listed >= limits.max_problems) {
            ++unlisted;
            return;
        }
        ++listed;
        constexpr std::size_t kMaxMessage = 1000;
        loader.report(message.size() > kMaxMessage ? clipped(message, kMaxMessage)
                                                   : std::move(message));
    }

    static std::string at(const std::string& file, const GameObject& obj) {
        return file + ": " + short_path(obj);
    }

    // ---- FieldContext ----

    GameObject* resolve_object(std::string_view path) override {
        if (path.empty()) return nullptr;
        // Splits at each slash and hashes the parts from the root down, the same way make_object
        // and add_object built the stored hash.
        if (path.find('/') != std::string_view::npos) {
            std::uint64_t h = kPathSeed;
            std::vector<std::string_view> parts;
            for (std::size_t start = 0;;) {
                const std::size_t end = path.find('/', start);
                parts.push_back(
                    path.substr(start, end == std::string_view::npos ? end : end - start));
                h = hash_step(h, parts.back());
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
            if (auto it = first_by_path.find(h); it != first_by_path.end()) {
                // Make sure the hash did not mislead: the names up to the root must match.
                const Transform* t = &it->second->transform();
                // Compares from the last part upwards. For "a/b" the object must be named "b", its
                // parent "a", and that parent must be a root: parts and parents have to run out
                // together.
                std::size_t i = parts.size();
                while (t && i > 0 && t->game_object().name() == parts[i - 1]) {
                    t = t->parent();
                    --i;
                }
                if (!t && i == 0) return it->second;
            }
            // An object whose own name holds a slash.
        }
        // Reached for a plain name and for a path that was not found. A plain name matches at any
        // depth, and the object created first wins. Only objects of this load can be found.
        auto it = first_by_name.find(std::string(path));
        return it == first_by_name.end() ? nullptr : it->second;
    }

    void error(std::string message) override {
        // With no field being set the message goes out as it is. Otherwise it gets a prefix of the
        // form "file: root/child: Type.key: ", taken from current and current_key.
        if (!current) return report(std::move(message));
        const Component& c = *current->component;
        report(at(*current->file, c.game_object()) + ": " + c.type().name + "." +
               std::string(current_key) + ": " + message);
    }

    void check_picture(Picture p) override {
        // The test is optional: without a picture_exists function nothing is checked. A missing
        // picture is only reported, and setting the field goes on.
        auto& exists = loader.options_.picture_exists;
        if (exists && !exists(p.name())) error("missing picture " + in_quotes(p.name()));
    }

    void check_clip(Clip c) override {
        auto& exists = loader.options_.sound_exists;
        if (exists && !exists(c.name())) error("missing sound " + in_quotes(c.name()));
    }

    // ---- reading files ----

    // Parses text; nothing (and one problem) when it is too large, too deep or not JSON.
    const Json* parse(std::string_view text, const std::string& file) {
        // Files were already measured by read_file, but text given straight to load_from_string
        // meets the limit only here.
        if (text.size() > limits.max_file_bytes) {
            report(file + ": larger than " + std::to_string(limits.max_file_bytes) +
                   " bytes; not loaded");
            return nullptr;
        }
        // Must come before Json::parse, so that the depth limit holds before a tree is built from
        // the text.
        Scan scan = prescan(text, limits.max_json_depth);
        if (scan.too_deep) {
            report(file + ": nested deeper than " + std::to_string(limits.max_json_depth) +
                   " levels at " + describe(*scan.too_deep) + "; not loaded");
            return nullptr;
        }
        auto doc = std::make_unique<Json>();
        try {
            *doc = Json::parse(text.data(), text.data() + text.size());
        } catch (const Json::parse_error& e) {
            // The parser counts bytes from 1 and uses 0 for an unknown position, while position_of
            // wants an offset from 0.
            const std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
            std::string reason = e.what();
            // Drops the library's own prefix up to "column N: ", because the position is already
            // given in the message. If the text has another form it is kept whole.
            if (auto col = reason.find("column "); col != std::string::npos)
                if (auto colon = reason.find(": ", col); colon != std::string::npos)
                    reason = reason.substr(colon + 2);
            report(file + ": malformed JSON at " + describe(position_of(text, byte)) + " (byte " +
                   std::to_string(byte) + "): " + reason);
            return nullptr;
        } catch (const Json::exception& e) {
            // A number too large for a double ("1e999") is refused without a position.
            report(file + ": malformed JSON: " + e.what());
            return nullptr;
        }
        // Reported only after the text has parsed, so malformed text gives one problem and not a
        // list of side effects.
        for (auto& d : scan.duplicates)
            report(file + ": " + describe(d.at) + ": the key " + in_quotes(d.key) +
                   " is given twice in one object; the last one counts");
        docs.push_back(std::move(doc));
        return docs.back().get();
    }

    // Reads and adds one file: its includes, camera, paths and objects.
    bool load_text(std::string_view text, std::string label, int include_depth) {
        // The label is stored first because messages and pending entries refer to this copy;
        // growing a deque at its end leaves references to its elements valid.
        files.push_back(std::move(label));
        const std::string& file = files.back();
        // Must be on the stack before add_file runs, so that a nested include can see that this
        // file is still open.
        include_stack.push_back(file);
        // Entered even if parsing then fails, so a broken file that is included twice is read and
        // reported in full only once.
        included.insert(file);
        const Json* doc = parse(text, file);
        bool ok = doc != nullptr;
        if (doc && !doc->is_object()) {
            report(file + ": expected an object with \"objects\" at the top; not loaded");
            ok = false;
        }
        if (ok) add_file(*doc, file, include_depth);
        include_stack.pop_back();
        return ok;
    }

    // Works in a fixed order whatever the order in the text: includes, camera, paths, objects.
    // Included objects therefore exist first and win lookups by name over objects of the including
    // file. An unknown key is reported and otherwise ignored.
    void add_file(const Json& doc, const std::string& file, int include_depth) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k == "scene") {
                if (!it->is_string()) report(file + ": \"scene\" should be the scene's name");
            } else if (k != "include" && k != "camera" && k != "paths" && k != "objects") {
                report(file + ": unknown key " + in_quotes(k));
            }
        }
        if (auto it = doc.find("include"); it != doc.end()) {
            if (it->is_string()) {
                include(it->get_ref<const std::string&>(), file, include_depth);
            } else if (it->is_array()) {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    const Json& e = (*it)[i];
                    if (e.is_string())
                        include(e.get_ref<const std::string&>(), file, include_depth);
                    else
                        report(file + ": include[" + std::to_string(i) + "]: expected a file name");
                }
            } else {
                report(file + ": \"include\" should be a file name or a list of them");
            }
        }
        if (auto it = doc.find("camera"); it != doc.end()) add_camera(*it, file);
        if (auto it = doc.find("paths"); it != doc.end()) add_paths(*it, file);
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) {
                report(file + ": \"objects\" should be a list of objects");
            } else {
                // Roots have no parent, start from the seed hash and are at depth 1.
                for (std::size_t i = 0; i < it->size(); ++i)
                    add_object((*it)[i], nullptr, kPathSeed, 1, file, i);
            }
        }
    }

    void include(const std::string& name, const std::string& from, int include_depth) {
        const std::string what = "include " + in_quotes(name);
        if (!is_safe_relative_path(name)) {
            report(from + ": " + what + " must name a file inside the assets folder");
            return;
        }
        // Gives different spellings of a path one form, so that "a/../b.json" and "b.json" count
        // as the same file in the two tests below.
        const std::string norm = std::filesystem::path(name).lexically_normal().generic_string();
        // Comes before the test for repeats: a file on the stack is also in included, and a cycle
        // would otherwise be reported as a mere repeat.
        if (std::find(include_stack.begin(), include_stack.end(), norm) != include_stack.end()) {
            std::string chain;
            // If a.json includes b.json and that includes a.json again, the message shows "a.json
            // → b.json → a.json".
            for (auto& f : include_stack) chain += f + " → ";
            report(from + ": " + what + " makes a cycle (" + chain + norm + "); skipped");
            return;
        }
        if (included.count(norm)) {
            report(from + ": " + what + " is already included in this scene; skipped");
            return;
        }
        // The main file has depth 0. With a limit of 1 it may include files, but those may not
        // include others.
        if (include_depth + 1 > limits.max_include_depth) {
            report(from + ": " + what + " is nested deeper than " +
                   std::to_string(limits.max_include_depth) + " includes; skipped");
            return;
        }
        if (loader.root_.empty()) {
            report(from + ": cannot read " + what + " (no assets folder)");
            return;
        }
        std::string text;
        // The name is taken from the assets root, not from the folder of the including file.
        ReadResult r = read_file(loader.root_ / norm, limits.max_file_bytes, text);
        if (r != ReadResult::Ok) {
            report(from + ": cannot read " + what + " (" + why(r, limits.max_file_bytes) + ")");
            return;
        }
        // The result is not needed: a failure has been reported by now, and the including file
        // goes on with its other content.
        load_text(text, norm, include_depth + 1);
    }

    // ---- objects ----

    GameObject* make_object(std::string name, GameObject* parent, std::uint64_t parent_hash,
                            const std::string& file) {
        // The cap is reported once, then each further request gets null. Callers must then drop
        // the object together with its children and components.
        if (objects >= limits.max_objects) {
            if (!objects_capped)
                report(file + ": more than " + std::to_string(limits.max_objects) +
                       " objects; the rest are left out");
            objects_capped = true;
            return nullptr;
        }
        ++objects;
        GameObject& obj = engine.create_object(name, parent ? &parent->transform() : nullptr);
        // Both maps keep an existing entry, which makes the first object win. The name is moved
        // only in the last use.
        first_by_path.emplace(hash_step(parent_hash, obj.name()), &obj);
        first_by_name.try_emplace(std::move(name), &obj);
        return &obj;
    }

    void add_camera(const Json& block, const std::string& file) {
        if (!block.is_object()) {
            report(file + ": \"camera\" should be an object (position, size, background)");
            return;
        }
        // Counts against the object limit like any other object, and can be found by the name
        // "Main Camera".
        GameObject* cam = make_object("Main Camera", nullptr, kPathSeed, file);
        if (!cam) return;
        cam->tag = "MainCamera";
        // The default for a missing or wrong position. With [3, 4] the camera goes to (3, 4, -10),
        // so a position without z keeps the camera's distance.
        Vec3 pos{0, 0, -10};
        if (auto it = block.find("position"); it != block.end() && !to_vec3(*it, pos, -10))
            report(at(file, *cam) + ": position: expected [x, y] or [x, y, z] of finite numbers");
        cam->transform().set_local_position(pos);
        if (auto it = block.find("rotation"); it != block.end()) set_rotation(*cam, *it, file);
        // A listener is added unless the block says false; a value that is not a boolean is
        // reported and leaves it on.
        bool listener = true;
        if (auto it = block.find("listener"); it != block.end()) {
            if (it->is_boolean())
                listener = it->get<bool>();
            else
                report(at(file, *cam) + ": listener: expected true or false");
        }
        // The camera and its listener come with their modules; without them the object stays
        // bare (tests and tools that do not link them).
        if (const TypeInfo* t = Registry::find("Camera")) {
            // The whole block is queued as the fields of the Camera component. The true flag makes
            // pass two skip the keys that were handled above.
            if (Component* c = add_component(*cam, *t, file))
                pending.push_back({c, &block, &file, true});
        } else {
            log::debug(file, ": no Camera type registered; \"Main Camera\" has no camera");
        }
        if (const TypeInfo* t = Registry::find("AudioListener"); t && listener)
            add_component(*cam, *t, file);
    }

    void add_paths(const Json& paths, const std::string& file) {
        if (!paths.is_object()) {
            report(file + ": \"paths\" should map names to lists of points");
            return;
        }
        for (auto it = paths.begin(); it != paths.end(); ++it) {
            const std::string where = file + ": paths." + clipped(it.key(), 80);
            if (!it->is_array()) {
                report(where + ": expected a list of points [x, y] or [x, y, z]");
                continue;
            }
            std::vector<Vec3> points(it->size());
            bool ok = true;
            // Stops at the first bad point and leaves out that path alone; the other paths are
            // still read. An empty list is passed on as an empty path.
            for (std::size_t i = 0; ok && i < points.size(); ++i) {
                if (!to_vec3((*it)[i], points[i])) {
                    report(where + "[" + std::to_string(i) +
                           "]: expected [x, y] or [x, y, z] of finite numbers; path left out");
                    ok = false;
                }
            }
            // Called during pass one, so the paths have been handed over before any component
            // field is set.
            if (ok && loader.options_.on_path) loader.options_.on_path(it.key(), std::move(points));
        }
    }

    void set_rotation(GameObject& obj, const Json& v, const std::string& file) {
        float z = 0;
        Vec3 e;
        // A plain number turns about z: 90 becomes (0, 0, 90). An array needs exactly three
        // elements, so the size is tested here because to_vec3 would also take two.
        if (to_float(v, z))
            obj.transform().set_local_euler({0, 0, z});
        else if (v.is_array() && v.size() == 3 && to_vec3(v, e))
            obj.transform().set_local_euler(e);
        else
            report(at(file, obj) + ": rotation: expected degrees about z or [x, y, z]");
    }

    void add_object(const Json& j, GameObject* parent, std::uint64_t parent_hash, int depth,
                    const std::string& file, std::size_t index) {
        if (!j.is_object()) {
            const std::string i = "[" + std::to_string(index) + "]";
            report(parent ? at(file, *parent) + ": children" + i + ": expected an object"
                          : file + ": objects" + i + ": expected an object");
            return;
        }
        // The name is settled before the loop, because the object has to exist before other keys
        // can be applied, and because messages about it show its path. A wrong name falls back to
        // this default and is reported once the object is there.
        std::string name = "GameObject";
        bool bad_name = false;
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string())
                name = it->get_ref<const std::string&>();
            else
                bad_name = true;
        }
        GameObject* obj = make_object(std::move(name), parent, parent_hash, file);
        if (!obj) return;
        if (bad_name) report(at(file, *obj) + ": name: expected a string");
        Transform& t = obj->transform();

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = *it;
            // Children wait until after the loop, so the parent's own keys and components are in
            // place before the first child is made.
            if (k == "name" || k == "children") continue;
            if (k == "tag") {
                if (v.is_string())
                    obj->tag = v.get_ref<const std::string&>();
                else
                    report(at(file, *obj) + ": tag: expected a string");
            } else if (k == "active") {
                if (v.is_boolean())
                    obj->set_active(v.get<bool>());
                else
                    report(at(file, *obj) + ": active: expected true or false");
            } else if (k == "position") {
                Vec3 p;
                if (to_vec3(v, p))
                    t.set_local_position(p);
                else
                    report(at(file, *obj) +
                           ": position: expected [x, y] or [x, y, z] of finite numbers");
            } else if (k == "rotation") {
                set_rotation(*obj, v, file);
            } else if (k == "scale") {
                // A number scales all axes alike. Two values leave z at 1, so [2, 3] becomes (2,
                // 3, 1) and does not flatten the object.
                float s = 1;
                Vec3 sv;
                if (to_float(v, s))
                    t.set_local_scale({s, s, s});
                else if (to_vec3(v, sv, 1))
                    t.set_local_scale(sv);
                else
                    report(at(file, *obj) + ": scale: expected a number, [x, y] or [x, y, z]");
            } else if (k == "persistent") {
                if (!v.is_boolean())
                    report(at(file, *obj) + ": persistent: expected true or false");
                else if (v.get<bool>() && parent)
                    report(at(file, *obj) + ": persistent: only root objects survive scene loads");
                else if (v.get<bool>())
                    engine.dont_destroy_on_load(*obj);
            } else if (k == "components") {
                if (!v.is_array()) {
                    report(at(file, *obj) + ": components: expected a list");
                    continue;
                }
                for (std::size_t i = 0; i < v.size(); ++i) add_entry(*obj, v[i], i, file);
            } else if (auto sh = loader.options_.shorthands.find(k);
                       sh != loader.options_.shorthands.end()) {
                // The built-in keys are tested first, so a shorthand with the name of one of them
                // is not reached.
                add_shorthand(*obj, k, sh->second, v, file);
            } else {
                report(at(file, *obj) + ": unknown key " + in_quotes(k));
            }
        }

        auto kids = j.find("children");
        if (kids == j.end()) return;
        if (!kids->is_array()) {
            report(at(file, *obj) + ": children: expected a list of objects");
            return;
        }
        if (kids->empty()) return;
        // With a limit of 2, roots and their children are made, and grandchildren are left out
        // with one message per parent. The test follows the one for an empty list, so a leaf at
        // the limit is no problem.
        if (depth >= limits.max_object_depth) {
            report(at(file, *obj) + ": children nested deeper than " +
                   std::to_string(limits.max_object_depth) + " levels are left out");
            return;
        }
        // The same value that make_object stored for this object, so each child's hash continues
        // the path from the root.
        const std::uint64_t h = hash_step(parent_hash, obj->name());
        for (std::size_t i = 0; i < kids->size(); ++i)
            add_object((*kids)[i], obj, h, depth + 1, file, i);
    }

    Component* add_component(GameObject& obj, const TypeInfo& type, const std::string& file) {
        // Works like the object cap: one message, then null for the rest. Only components that
        // were really created are counted below.
        if (components >= limits.max_components) {
            if (!components_capped)
                report(file + ": more than " + std::to_string(limits.max_components) +
                       " components; the rest are left out");
            components_capped = true;
            return nullptr;
        }
        Component* c = obj.add_component(type);
        if (!c) {
            report(at(file, obj) + ": the component type " + in_quotes(type.name) +
                   " cannot be created");
            return nullptr;
        }
        ++components;
        return c;
    }

    void add_shorthand(GameObject& obj, const std::string& key, const std::string& type_name,
                       const Json& v, const std::string& file) {
        // Looked up once for the whole value, so an unknown type gives one problem even when the
        // value is a long list.
        const TypeInfo* type = Registry::find(type_name);
        if (!type) {
            report(at(file, obj) + ": unknown component type " + in_quotes(type_name) +
                   " (for the key " + in_quotes(key) + ")");
            return;
        }
        auto one = [&](const Json& fields, const std::string& where) {
            if (!fields.is_object()) {
                report(at(file, obj) + ": " + where + ": expected an object of " + type_name +
                       " fields");
                return;
            }
            // The address of fields stays good after the call because it refers to a node inside a
            // held document.
            if (Component* c = add_component(obj, *type, file))
                pending.push_back({c, &fields, &file, false});
        };
        // A list makes one component for each object in it, and an empty list makes none. A wrong
        // element is reported by its index and the others are still added.
        if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                one(v[i], key + "[" + std::to_string(i) + "]");
        } else {
            one(v, key);
        }
    }

    void add_entry(GameObject& obj, const Json& e, std::size_t i, const std::string& file) {
        const std::string where = at(file, obj) + ": components[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            report(where + ": expected { \"type\": ..., \"fields\": { ... } }");
            return;
        }
        auto type_it = e.find("type");
        if (type_it == e.end() || !type_it->is_string()) {
            report(where + ": \"type\" should name the component type");
            return;
        }
        const std::string& type_name = type_it->get_ref<const std::string&>();
        const TypeInfo* type = Registry::find(type_name);
        if (!type) {
            report(where + ": unknown component type " + in_quotes(type_name));
            return;
        }
        const Json* fields = nullptr;
        // Stays empty when the key is missing or wrong, so the component then keeps the state it
        // was created with.
        std::optional<bool> enabled;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type") continue;
            if (k == "enabled") {
                if (it->is_boolean())
                    enabled = it->get<bool>();
                else
                    report(where + " (" + type_name + "): enabled: expected true or false");
            } else if (k == "fields") {
                if (it->is_object())
                    fields = &*it;
                else
                    report(where + " (" + type_name + "): fields: expected an object");
            } else {
                report(where + " (" + type_name + "): unknown key " + in_quotes(k));
            }
        }
        // Added only after the entry has been read through. Wrong "enabled" or "fields" values are
        // reported but do not keep the component from being made.
        Component* c = add_component(obj, *type, file);
        if (!c) return;
        if (enabled) c->set_enabled(*enabled);
        if (fields) pending.push_back({c, fields, &file, false});
    }

    // ---- pass two ----

    void set_fields() {
        // By now the objects of all included files exist, so references resolve whatever the
        // order. Blocks are set in the order in which their components were made.
        for (const Pending& p : pending) {
            Component& c = *p.component;
            const TypeInfo& type = c.type();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const std::string& k = it.key();
                if (p.camera_block && is_camera_block_key(k)) continue;
                const FieldInfo* f = type.field(k);
                if (!f) {
                    // Lets shorthands and the camera block switch a component on or off, as they
                    // have no separate place for it. A type with its own "enabled" field has been
                    // found above and takes the value through its reader.
                    if (k == "enabled" && it->is_boolean()) {
                        c.set_enabled(it->get<bool>());
                    } else {
                        report(at(*p.file, c.game_object()) + ": " + type.name + " has no field " +
                               in_quotes(k));
                    }
                    continue;
                }
                // The reader gets this session as its context, and error() takes the file, object
                // and key from these two. They are cleared after the read, so a later message is
                // not tied to the wrong field.
                current = &p;
                current_key = k;
                f->read(c, *it, *this);
                current = nullptr;
            }
        }
    }

    bool run(std::string_view text, std::string label) {
        // A copy for the messages below, since label itself is moved into load_text.
        const std::string main = label;
        engine.begin_batch();
        bool ok = false;
        // Exceptions derived from std::exception are caught here so that end_batch() still runs
        // for begin_batch(). Objects made before the failure stay. If only set_fields throws, ok
        // keeps the answer of load_text.
        try {
            ok = load_text(text, std::move(label), 0);
            set_fields();
        } catch (const std::exception& e) {
            current = nullptr;
            report(main + ": internal error while loading: " + e.what());
        }
        current = nullptr;
        // With a limit of 100 and 130 problems, 100 are listed and this line says that 30 more
        // were not.
        if (unlisted > 0) {
            listed = 0;  // this last line is always listed
            report(main + ": " + std::to_string(unlisted) + " more problems not listed");
        }
        engine.end_batch();
        // True means that the main text was parsed and had an object at the top. Wrong fields,
        // failed includes and reached limits show only in the problems.
        return ok;
    }
};

// ---- SceneLoader ----

SceneLoader::SceneLoader(std::filesystem::path assets_root, SceneIndex index,
                         SceneLoaderOptions options)
    : root_(std::move(assets_root)), index_(std::move(index)), options_(std::move(options)) {
    // The list starts with the problems of the index, so callers see them together with those of
    // the scenes.
    problems_ = index_.problems();
}

SceneLoader::SceneLoader(std::filesystem::path assets_root, SceneLoaderOptions options)
    : root_(std::move(assets_root)), options_(std::move(options)) {
    index_.load_file(root_ / "scenes" / "index.json");
    problems_ = index_.problems();
}

void SceneLoader::report(std::string message) {
    // Logged before the message is moved into the list, as it would be empty or unspecified
    // afterwards.
    log::warn(message);
    problems_.push_back(std::move(message));
}

std::optional<std::string> SceneLoader::resolve(std::string_view name) const {
    return index_.resolve(name);
}

bool SceneLoader::available(std::string_view canonical) const {
    const std::string* file = index_.file_of(canonical);
    std::error_code ec;
    // Tells only that the index names a file and that it exists; its content is not looked at, so
    // a load can still fail.
    return file && !root_.empty() && std::filesystem::is_regular_file(root_ / "scenes" / *file, ec);
}

std::optional<std::string> SceneLoader::name_at(int build_index) const {
    return index_.name_at(build_index);
}

int SceneLoader::build_index_of(std::string_view canonical) const {
    return index_.build_index_of(canonical);
}

bool SceneLoader::build(Engine& engine, Scene& scene, const std::string& canonical) {
    const std::string* file = index_.file_of(canonical);
    if (!file) {
        report("scenes/index.json: no file for the scene " + in_quotes(canonical));
        return false;
    }
    // The index gives file names relative to the "scenes" folder, while load_file expects a path
    // from the assets root.
    return load_file(engine, scene, "scenes/" + *file);
}

bool SceneLoader::load_file(Engine& engine, Scene& scene, std::string_view relative_path) {
    const std::string label(relative_path);
    if (!is_safe_relative_path(label)) {
        report(in_quotes(label) + ": a scene file must lie inside the assets folder");
        return false;
    }
    // The normal form also becomes the label, so an include that leads back to this file is
    // recognised as a cycle.
    const std::string norm = std::filesystem::path(label).lexically_normal().generic_string();
    std::string text;
    // Without an assets root nothing is read, and the message says "no such file".
    ReadResult r = root_.empty() ? ReadResult::Missing
                                 : read_file(root_ / norm, options_.limits.max_file_bytes, text);
    if (r != ReadResult::Ok) {
        report(norm + ": cannot read the scene file (" + why(r, options_.limits.max_file_bytes) +
               ")");
        return false;
    }
    return load_from_string(engine, scene, text, norm);
}

bool SceneLoader::load_from_string(Engine& engine, Scene& /*scene*/, std::string_view json,
                                   std::string_view file_label) {
    // A fresh session for each load, so names, includes and limits do not carry over to the next
    // one. The label is used in messages and is also what includes are compared with to find a
    // cycle. Objects are created through the engine, not through the scene argument.
    Session session(*this, engine);
    return session.run(json, std::string(file_label));
}

}  // namespace engine
