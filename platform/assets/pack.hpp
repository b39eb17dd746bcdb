#pragma once
// The runtime pack: the folder the asset tools build (tools/README.md) with the picture atlas
// pages, pictures.json, the sound files and sounds.json. AssetPack reads the two indexes, finds
// pictures and sounds by name and decodes an atlas page from its file whenever it is asked for.
//
// NOTE: page images have PREMULTIPLIED alpha (the page files store them so). Draw them with blend
// factors (ONE, ONE_MINUS_SRC_ALPHA) and premultiply the tint too: (r*a, g*a, b*a, a). That way
// bilinear sampling never darkens soft edges.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    bool opaque = false;     // no pixel has any transparency
    // The part of the rect that has visible pixels (x, y down from the rect's top-left, w, h);
    // the whole rect unless the pack says less.
    int shown_x = 0, shown_y = 0, shown_w = 0, shown_h = 0;
    // A part of the rect whose every texel is opaque (as shown_*; w 0: none).
    int solid_x = 0, solid_y = 0, solid_w = 0, solid_h = 0;
    // A convex outline holding every texel that filtering takes a visible pixel from, when the
    // pack gives one: hull_points corners (0: none) in order round it, in px from the rect's
    // top-left, y down.
    static constexpr int kMaxHullPoints = 8;
    int hull_points = 0;
    Vec2 hull[kMaxHullPoints]{};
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
    // Whether the files the indexes name may still be on their way when open() reads them (the
    // browser fetches them while the game runs): a missing one is then not broken. Call before
    // open(); off by default.
    void set_files_come_later(bool later) { files_come_later_ = later; }

    // The picture of that name, or nullptr (the caller reports it and may use fallback_picture()).
    const PictureInfo* picture(std::string_view name) const;
    // The sound of that name, or nullptr.
    const SoundInfo* sound(std::string_view name) const;

    // A stand-in for a missing picture: a one-unit pink and white checker on its own page.
    static const PictureInfo& fallback_picture();
    // The picture of that name, or the stand-in when there is none.
    const PictureInfo& picture_or_fallback(std::string_view name) const;

    // Atlas page n as one image, read and decoded from its file on every call: the pack keeps no
    // pixels. A page that cannot be read, and any n out of range (the stand-in's page is -1),
    // gives the checker image, told about once per page, so drawing never fails.
    Image load_page(int n);

    // Rows [first_row, first_row + rows) of a page, for stream_page.
    struct Band {
        int width = 0, height = 0;  // of the whole page, px
        int first_row = 0, rows = 0;
        const std::uint8_t* rgba = nullptr;  // rows * width px, premultiplied; valid in the call
    };
    // Page n decoded from its file a band of at most band_rows rows at a time, top to bottom, so
    // that no whole decoded copy is ever made (the atlas uploads each band as it comes). False,
    // told about once per page as load_page does, when the page cannot be read or breaks off:
    // whatever bands came are then not the page, and the caller draws stand_in() instead.
    bool stream_page(int n, int band_rows, const std::function<void(const Band&)>& take);
    // The checker image that stands in for a page that cannot be read.
    static const Image& stand_in();

    int page_count() const { return static_cast<int>(pages_.size()); }
    // Page n's file (empty for a broken entry or n out of range).
    std::filesystem::path page_file(int n) const {
        return n >= 0 && n < page_count() ? pages_[std::size_t(n)].file : std::filesystem::path();
    }
    // Page n's size in px as pictures.json gives it; {0, 0} for a broken entry or n out of range.
    std::pair<int, int> page_size(int n) const;

    // The largest page side in px that the pack reads; an index entry beyond it is broken.
    static constexpr int kMaxPagePx = 8192;
    // Decodes the bytes of a page file (tools/README.md, "Page files") that must be width x
    // height px; nullopt, with the reason in error, when they are anything else.
    static std::optional<Image> decode_page(std::string_view bytes, int width, int height,
                                            std::string& error);

    // Every name in the pack, sorted, for checks that all scenes find their assets.
    std::vector<std::string> picture_names() const;
    std::vector<std::string> sound_names() const;

    const std::filesystem::path& dir() const { return dir_; }

    // The pack folder to use: override_dir when given (--assets DIR), else pack/ next to the
    // running binary, else <binary dir>/../pack (a build folder), else the installed game's
    // <binary dir>/../share/<binary name> (PREFIX/bin/cakegame reads PREFIX/share/cakegame, so
    // the whole prefix may move). The result may not exist; open() reports it.
    static std::filesystem::path find_pack(const char* argv0,
                                           std::optional<std::filesystem::path> override_dir);
    // The same search starting from a known binary path (what find_pack uses; tests call it).
    static std::filesystem::path find_pack_near(const std::filesystem::path& binary);

private:
    struct Page {
        std::filesystem::path file;  // empty for a page the index names badly
        int width = 0, height = 0;
        bool told = false;  // its failure to load has been logged
    };
    Page* usable_page(int n);
    static std::optional<std::string> page_bytes(const Page& page, std::string& error);
    static void tell_broken(Page& page, const std::string& error);
    bool read_pictures(const std::filesystem::path& file);
    bool read_sounds(const std::filesystem::path& file);

    std::filesystem::path dir_;
    bool files_come_later_ = false;
    std::vector<Page> pages_;
    std::map<std::string, PictureInfo, std::less<>> pictures_;
    std::map<std::string, SoundInfo, std::less<>> sounds_;
};

}  // namespace engine
