#pragma once
// The runtime pack: the folder the asset tools build (tools/README.md) with the picture atlas
// pages, pictures.json, the sound files and sounds.json. AssetPack reads the two indexes, finds
// pictures and sounds by name and decodes atlas pages when they are first asked for.
//
// NOTE: page images come back with PREMULTIPLIED alpha (the PNG files on disk are straight, as
// PNG always is). Draw them with blend factors (ONE, ONE_MINUS_SRC_ALPHA) and premultiply the
// tint too: (r*a, g*a, b*a, a). That way bilinear sampling never darkens soft edges.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

// Where a picture lies in the atlas and how big it is in the world.
struct PictureInfo {
    std::string name;                      // "shop/cart"
    int page = 0;                          // atlas page index, for AssetPack::page()
    int x = 0, y = 0, w = 0, h = 0;        // pixel rect in the page, y down from the top row
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the same rect as texture coordinates (v0 = top)
    Vec2 size_world{1, 1};   // width and height in world units (128 source px per unit)
    Vec2 pivot{0.5f, 0.5f};  // fraction of the size; x from the left, y from the bottom
};

// A sound file of the pack; the audio module decodes it (WAV, or Ogg Vorbis from an artist).
struct SoundInfo {
    std::string name;  // "common/click"
    std::filesystem::path path;
    float duration_s = 0;
};

class AssetPack {
public:
    // An RGBA8 image, rows top to bottom, premultiplied alpha.
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    // Reads pictures.json and sounds.json in dir. Returns false (and logs why) when either index
    // is missing or unreadable; entries that are broken are skipped with a log line and whatever
    // could be read stays usable either way.
    bool open(const std::filesystem::path& dir);

    // The picture of that name, or nullptr (the caller reports it and may use fallback_picture()).
    const PictureInfo* picture(std::string_view name) const;
    // The sound of that name, or nullptr.
    const SoundInfo* sound(std::string_view name) const;

    // A stand-in for a missing picture: a one-unit pink and white checker on its own page.
    static const PictureInfo& fallback_picture();
    // The picture of that name, or the stand-in when there is none.
    const PictureInfo& picture_or_fallback(std::string_view name) const;

    // Atlas page n, decoded on first use. A page that cannot be read, and any n out of range
    // (the stand-in's page is -1), gives the checker image, so drawing never fails.
    const Image& page(int n);
    int page_count() const { return static_cast<int>(pages_.size()); }

    // Every name in the pack, sorted, for checks that all scenes find their assets.
    std::vector<std::string> picture_names() const;
    std::vector<std::string> sound_names() const;

    const std::filesystem::path& dir() const { return dir_; }

    // The pack folder to use: override_dir when given (--assets DIR), else pack/ next to the
    // running binary, else <binary dir>/../pack. The result may not exist; open() reports it.
    static std::filesystem::path find_pack(const char* argv0,
                                           std::optional<std::filesystem::path> override_dir);
    // The same search starting from a known binary path (what find_pack uses; tests call it).
    static std::filesystem::path find_pack_near(const std::filesystem::path& binary);

private:
    struct Page {
        std::filesystem::path file;
        int width = 0, height = 0;
        std::optional<Image> image;
    };
    bool read_pictures(const std::filesystem::path& file);
    bool read_sounds(const std::filesystem::path& file);

    std::filesystem::path dir_;
    std::vector<Page> pages_;
    std::map<std::string, PictureInfo, std::less<>> pictures_;
    std::map<std::string, SoundInfo, std::less<>> sounds_;
};

}  // namespace engine
