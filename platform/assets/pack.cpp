#include "platform/assets/pack.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/log.hpp"

// stb_image lives in this file alone, with internal linkage, so it cannot clash with another
// module that embeds its own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<std::string> read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// A file named by the pack must stay inside the pack: relative, without "..".
std::optional<fs::path> inside(const fs::path& dir, const json& name) {
    if (!name.is_string()) return std::nullopt;
    fs::path rel(name.get<std::string>());
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return dir / rel;
}

// Reads and checks one index file; logs and returns nullopt when it cannot be used.
std::optional<json> read_index(const fs::path& file, const char* format) {
    auto text = read_text(file);
    if (!text) {
        log::error("asset pack: cannot read ", file.string(),
                   " (build the 'assets' target, or pass --assets DIR)");
        return std::nullopt;
    }
    json j;
    try {
        j = json::parse(*text);
    } catch (const json::exception& e) {
        log::error("asset pack: ", file.string(), " is not valid JSON: ", e.what());
        return std::nullopt;
    }
    if (!j.is_object() || j.value("format", json()) != format) {
        log::error("asset pack: ", file.string(), " is not a ", format, " index");
        return std::nullopt;
    }
    if (j.value("version", json()) != 1)
        log::warn("asset pack: ", file.string(), " has version ", j.value("version", json()).dump(),
                  "; reading it as version 1");
    return j;
}

bool finite_number(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Two numbers [a, b].
std::optional<Vec2> pair_of(const json& v) {
    if (!v.is_array() || v.size() != 2 || !finite_number(v[0]) || !finite_number(v[1]))
        return std::nullopt;
    return Vec2{v[0].get<float>(), v[1].get<float>()};
}

AssetPack::Image checker_image() {
    AssetPack::Image img;
    img.width = img.height = 8;
    img.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool pink = ((x / 4) + (y / 4)) % 2 == 0;
            uint8_t* p = &img.rgba[(y * 8 + x) * 4];
            p[0] = 255;
            p[1] = pink ? 0x7A : 255;
            p[2] = pink ? 0x9A : 255;
            p[3] = 255;
        }
    }
    return img;
}

const AssetPack::Image& checker() {
    static const AssetPack::Image img = checker_image();
    return img;
}

std::optional<AssetPack::Image> decode_png(const fs::path& file, std::string& error) {
    auto bytes = read_text(file);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!data) {
        error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    AssetPack::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        unsigned a = img.rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            img.rgba[i + c] = static_cast<uint8_t>((img.rgba[i + c] * a + 127) / 255);
    }
    return img;
}

}  // namespace

bool AssetPack::open(const fs::path& dir) {
    dir_ = dir;
    pages_.clear();
    pictures_.clear();
    sounds_.clear();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        log::error("asset pack: ", dir.string(),
                   " is not a folder (build the 'assets' target, or pass --assets DIR)");
        return false;
    }
    bool pictures_ok = read_pictures(dir / "pictures.json");
    bool sounds_ok = read_sounds(dir / "sounds.json");
    if (pictures_ok && sounds_ok)
        log::info("asset pack: ", pictures_.size(), " pictures on ", pages_.size(), " page(s) and ",
                  sounds_.size(), " sounds from ", dir.string());
    return pictures_ok && sounds_ok;
}

bool AssetPack::read_pictures(const fs::path& file) {
    auto index = read_index(file, "cake-pictures");
    if (!index) return false;
    const json& pages = (*index)["pages"];
    const json& pictures = (*index)["pictures"];
    if (!pages.is_array() || !pictures.is_object()) {
        log::error("asset pack: ", file.string(), " lacks its \"pages\" list or \"pictures\"");
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        // A broken page keeps its slot (so later pages keep their numbers) but no picture uses it.
        Page page;
        const json& p = pages[i];
        auto path = p.is_object() ? inside(dir_, p.value("file", json())) : std::nullopt;
        int w = p.is_object() ? p.value("width", 0) : 0,
            h = p.is_object() ? p.value("height", 0) : 0;
        std::error_code ec;
        if (!path || w <= 0 || h <= 0) {
            log::error("asset pack: page ", i, " in ", file.string(), " is broken: ", p.dump());
        } else if (!fs::is_regular_file(*path, ec)) {
            log::error("asset pack: page file ", path->string(), " is missing");
        } else {
            page.file = *path;
            page.width = w;
            page.height = h;
        }
        pages_.push_back(std::move(page));
    }
    for (const auto& item : pictures.items()) {
        // Named copies, not structured bindings: lambdas below capture them.
        const std::string& name = item.key();
        const json& e = item.value();
        auto skip = [&](const std::string& why) {
            log::warn("asset pack: picture '", name, "' in ", file.string(), " ", why,
                      "; it is skipped");
        };
        if (!e.is_object()) {
            skip("is not an object");
            continue;
        }
        const json& page = e.value("page", json());
        const json& rect = e.value("rect", json());
        auto size = pair_of(e.value("size", json()));
        auto pivot =
            e.contains("pivot") ? pair_of(e["pivot"]) : std::optional<Vec2>(Vec2{0.5f, 0.5f});
        if (!page.is_number_integer() || page.get<long long>() < 0 ||
            page.get<long long>() >= static_cast<long long>(pages_.size())) {
            skip("has no valid page");
            continue;
        }
        const Page& pg = pages_[page.get<size_t>()];
        if (pg.file.empty()) {
            skip("lies on a broken page");
            continue;
        }
        if (!rect.is_array() || rect.size() != 4 ||
            !std::all_of(rect.begin(), rect.end(),
                         [](const json& v) { return v.is_number_integer(); })) {
            skip("has no rect [x, y, w, h]");
            continue;
        }
        long long x = rect[0].get<long long>(), y = rect[1].get<long long>(),
                  w = rect[2].get<long long>(), h = rect[3].get<long long>();
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pg.width || y + h > pg.height) {
            skip("has a rect outside its page");
            continue;
        }
        if (!size || size->x <= 0 || size->y <= 0) {
            skip("has no positive size [w, h]");
            continue;
        }
        if (!pivot) {
            skip("has a broken pivot");
            continue;
        }
        PictureInfo info;
        info.name = name;
        info.page = page.get<int>();
        info.x = static_cast<int>(x);
        info.y = static_cast<int>(y);
        info.w = static_cast<int>(w);
        info.h = static_cast<int>(h);
        info.u0 = static_cast<float>(x) / pg.width;
        info.v0 = static_cast<float>(y) / pg.height;
        info.u1 = static_cast<float>(x + w) / pg.width;
        info.v1 = static_cast<float>(y + h) / pg.height;
        info.size_world = *size;
        info.pivot = *pivot;
        pictures_.emplace(name, std::move(info));
    }
    return true;
}

bool AssetPack::read_sounds(const fs::path& file) {
    auto index = read_index(file, "cake-sounds");
    if (!index) return false;
    const json& sounds = (*index)["sounds"];
    if (!sounds.is_object()) {
        log::error("asset pack: ", file.string(), " lacks its \"sounds\"");
        return false;
    }
    for (const auto& item : sounds.items()) {
        // Named copies, not structured bindings: lambdas below capture them.
        const std::string& name = item.key();
        const json& e = item.value();
        auto skip = [&](const std::string& why) {
            log::warn("asset pack: sound '", name, "' in ", file.string(), " ", why,
                      "; it is skipped");
        };
        auto path = e.is_object() ? inside(dir_, e.value("file", json())) : std::nullopt;
        const json& duration = e.is_object() ? e.value("duration_s", json()) : json();
        std::error_code ec;
        if (!path) {
            skip("names no file inside the pack");
        } else if (!finite_number(duration) || duration.get<double>() < 0) {
            skip("has no duration_s");
        } else if (!fs::is_regular_file(*path, ec)) {
            skip("has no file " + path->string());
        } else {
            sounds_.emplace(name, SoundInfo{name, *path, duration.get<float>()});
        }
    }
    return true;
}

const PictureInfo* AssetPack::picture(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

const SoundInfo* AssetPack::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

const PictureInfo& AssetPack::fallback_picture() {
    static const PictureInfo info = [] {
        PictureInfo p;
        p.name = "(missing)";
        p.page = -1;
        p.w = p.h = 8;
        return p;
    }();
    return info;
}

const PictureInfo& AssetPack::picture_or_fallback(std::string_view name) const {
    const PictureInfo* p = picture(name);
    return p ? *p : fallback_picture();
}

const AssetPack::Image& AssetPack::page(int n) {
    if (n < 0 || n >= static_cast<int>(pages_.size())) {
        static std::set<int> told;
        if (n != -1 && told.insert(n).second)
            log::warn("asset pack: there is no page ", n, "; drawing the stand-in");
        return checker();
    }
    Page& page = pages_[static_cast<size_t>(n)];
    if (page.image) return *page.image;
    if (page.file.empty()) {
        page.image = checker();
        return *page.image;
    }
    std::string error;
    auto img = decode_png(page.file, error);
    if (img && (img->width != page.width || img->height != page.height)) {
        error = "it is " + std::to_string(img->width) + "x" + std::to_string(img->height) +
                " px, not " + std::to_string(page.width) + "x" + std::to_string(page.height) +
                " as pictures.json says";
        img.reset();
    }
    if (!img) {
        log::error("asset pack: page ", page.file.string(), ": ", error, "; drawing the stand-in");
        page.image = checker();
    } else {
        page.image = std::move(img);
    }
    return *page.image;
}

std::vector<std::string> AssetPack::picture_names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : pictures_) names.push_back(name);
    return names;
}

std::vector<std::string> AssetPack::sound_names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : sounds_) names.push_back(name);
    return names;
}

fs::path AssetPack::find_pack(const char* argv0, std::optional<fs::path> override_dir) {
    if (override_dir) return *override_dir;
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec || binary.empty()) {
        binary = argv0 && *argv0 ? fs::weakly_canonical(fs::absolute(argv0, ec), ec) : fs::path();
        if (binary.empty()) binary = fs::current_path(ec) / "cakegame";
    }
    return find_pack_near(binary);
}

fs::path AssetPack::find_pack_near(const fs::path& binary) {
    const fs::path dir = binary.parent_path();
    const fs::path candidates[] = {dir / "pack", (dir / ".." / "pack").lexically_normal()};
    std::error_code ec;
    for (const auto& c : candidates)
        if (fs::is_regular_file(c / "pictures.json", ec)) return c;
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return c;
    return candidates[0];
}

}  // namespace engine
