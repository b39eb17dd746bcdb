#pragma once
// The picture atlas as the renderer sees it: texture pages (from the asset pack or from raw RGBA
// pixels) uploaded to GL once, and for every picture its page, texture rect, world size and pivot,
// kept in a flat table indexed by the interned Picture id so that drawing never looks up a string.
//
// Runtime pictures (downloaded ones) each have a page of their own, uploaded on first draw like
// the pack's pages; releasing one frees its pixels and its texture and lets a later runtime
// picture reuse the page slot, so a slide show that adds and releases pictures forever stays
// the same size.
//
// Texture memory: a page stays a texture until release_unused() lets it go (the renderer
// calls it on the first frame of every new scene), so what is resident is what the scene draws,
// not everything drawn since the start. A page can be asked for ahead (want(): the loading scene
// asks for the next scene's pages) and is then uploaded a little at a time by upload_wanted().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_ref.hpp"
#include "platform/core/math.hpp"
#include "platform/render/image_file.hpp"

namespace engine {

class AssetPack;

// Where a picture lies and how big it is in the world.
struct AtlasPicture {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture rect; v0 is the TOP edge of the picture
    Vec2 size_world{1, 1};
    Vec2 pivot{0.5f, 0.5f};  // fraction of the size; x from the left, y from the bottom
    bool opaque = false;     // no texel has any transparency (as the pack says, or a runtime
                             // picture's pixels)
    // When only a part of the picture has visible texels (the pack says which): that part as
    // fractions of the size from the bottom-left, and its texture rect (sv0 its top edge).
    bool trimmed = false;
    // A part whose every texel is opaque (the whole of an opaque picture), as fractions of the
    // size from the bottom-left: what it hides there need not be drawn.
    bool solid = false;
    Vec2 solid_min{0, 0}, solid_max{1, 1};
    Vec2 shown_min{0, 0}, shown_max{1, 1};
    float su0 = 0, sv0 = 0, su1 = 1, sv1 = 1;
    // A convex outline of the visible texels (the pack says which; 0 corners: none): drawn
    // instead of the shown part where it is. Corners in order round it, as fractions of the
    // size from the bottom-left, with their texture coordinates.
    static constexpr int kMaxHullPoints = 8;
    int hull_points = 0;
    Vec2 hull[kMaxHullPoints];
    Vec2 hull_uv[kMaxHullPoints];
    // Whether the shown part and the outline draw the same pixels as the whole picture turned
    // by any angle too: every edge of theirs along the picture's edge runs corner to corner.
    // NOTE: along a part of an edge, the turned corners round elsewhere than the picture's, and
    // a pixel whose centre lies on that edge may come out on the other side of it.
    bool shown_turnable = true, hull_turnable = true;
};

// How the alpha of raw pixels is stored.
enum class PixelAlpha { Straight, Premultiplied };

class Atlas {
public:
    // The page index that means "a white texel": untextured lines and particles.
    static constexpr int kWhitePage = -1;

    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Adds a page from RGBA8 pixels, rows top to bottom; straight alpha is premultiplied here.
    // Returns the page index, or -1 (with a log line) when the size and pixels do not agree.
    int add_page(int width_px, int height_px, std::vector<std::uint8_t> rgba,
                 PixelAlpha alpha = PixelAlpha::Straight);
    // Names a picture: a pixel rect of a page (y down from the top row), its world size and pivot.
    // Replaces an earlier picture of the same name.
    bool add_picture(Picture picture, int page, int x_px, int y_px, int w_px, int h_px,
                     Vec2 size_world, Vec2 pivot = {0.5f, 0.5f});
    // Takes every picture of the pack; a page is decoded and uploaded when a picture on it is
    // first drawn, and only the texture is kept.
    // NOTE: the pack must outlive this atlas: pages are decoded from its files again after
    // release_gl() (a lost context).
    void load_pack(AssetPack& pack);

    // Pixels of source art per world unit (pictures made at run time get their world size so).
    static constexpr float kPixelsPerUnit = 128;
    // Adds a runtime picture named `name` from premultiplied RGBA8 pixels (rows top to bottom) on
    // a page of its own: world size = pixels / kPixelsPerUnit, pivot in the middle. A runtime
    // picture of the same name is released first. Returns an empty Picture (with a log line)
    // when the image is empty or its pixels do not match its size.
    Picture add_runtime(std::string name, RgbaImage premultiplied);
    // Frees a runtime picture's pixels and texture; it reads as missing from then on. A picture
    // that is not a runtime picture is left alone (with a log line).
    void release_runtime(Picture picture);
    // Whether the picture is a runtime picture that has not been released.
    bool is_runtime(Picture picture) const;
    // Runtime pictures alive now.
    int runtime_count() const { return runtime_count_; }

    // The picture, or nullptr when it has none (reported once per picture) or `picture` is empty.
    const AtlasPicture* find(Picture picture) const {
        int id = picture.id();
        if (id < 0) return nullptr;
        if (std::size_t(id) < table_.size() && table_[std::size_t(id)].state == State::Found)
            return &table_[std::size_t(id)].info;
        report_missing(picture);
        return nullptr;
    }
    // As find, without the report (for questions such as "how big would it be").
    const AtlasPicture* peek(Picture picture) const;
    int page_count() const { return static_cast<int>(pages_.size()); }
    // Page size in pixels (0 for pack pages not decoded yet).
    int page_width(int page) const;
    int page_height(int page) const;
    // Whether the page is a GL texture now: only pages that something drew from are.
    bool on_gpu(int page) const;
    // The atlas page of page n of the pack given to load_pack, or -1.
    int pack_page(int n) const;

    // ---- texture memory ----
    // Bytes of GL texture memory the pages hold now: width * height * 4 of every page that is a
    // texture (the white texel aside).
    std::size_t texture_bytes() const { return texture_bytes_; }
    // Pages that are textures now.
    int pages_on_gpu() const;
    // Pack pages whose file could not be read when they were uploaded: their pictures show the
    // checker. 0 in a sound pack.
    int stand_in_pages() const { return stand_in_pages_; }
    // Whether a pack page's file can be read now (the browser fetches the pack while the game
    // runs); a page that is not ready yet is neither uploaded nor counted as broken, and draws
    // the white texel until it is. Unset: every page is ready.
    void set_page_ready(std::function<bool(int pack_page)> ready) {
        page_ready_ = std::move(ready);
    }
    // A new frame: pages bound from now on count as drawn in it.
    void begin_frame() { ++frame_; }
    // Whether texture() gave the page since the last begin_frame().
    bool drawn_this_frame(int page) const;
    // Marks a pack page as needed soon: upload_wanted() uploads it, and release_unused() keeps it
    // up to the release numbered `until_release`.
    void want(int page, std::uint64_t until_release);
    bool wanted(int page) const;
    // Release number `release`: deletes the textures of the pack pages (and runtime pictures,
    // which keep their pixels) that were neither drawn
    // in this frame nor wanted up to this release (they upload again when next drawn, as after
    // a lost context), and forgets the wants that end with it. Returns how many pages went.
    // Call with the drawing context current.
    int release_unused(std::uint64_t release);
    // Uploads up to `max_pages` wanted pages that are not textures yet, none that would take the
    // textures past `max_bytes`. Returns the wanted pages still to upload within that (not ready
    // ones included).
    int upload_wanted(int max_pages, std::size_t max_bytes);
    // How long the last page upload took (decoding its file included), ms.
    double last_upload_ms() const { return last_upload_ms_; }

    // ---- GL side: call with the drawing context current ----
    // The texture of a page, uploading it on first use; kWhitePage gives the white texel.
    unsigned texture(int page);
    // Forgets every GL texture (deleting them); pages upload again when next drawn.
    void release_gl();
    // Deletes the textures of runtime pictures released since the last call.
    void collect_gl();

private:
    enum class State : std::uint8_t { Unknown, Found };
    struct Entry {
        State state = State::Unknown;
        AtlasPicture info;
    };
    struct Page {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // premultiplied; empty for pack pages (their file is it)
        AssetPack* pack = nullptr;
        int pack_page = -1;
        unsigned texture = 0;
        bool failed = false;
        int runtime_picture = -1;        // the Picture id of the runtime picture on it
        bool free = false;               // a released runtime page, ready for reuse
        bool stand_in = false;           // its file could not be read: the checker is its texture
        std::uint64_t wanted_until = 0;  // see want(); 0: not wanted
        bool waiting = false;            // its file is not here yet (told once)
        std::uint64_t drawn_frame = 0;
    };
    void report_missing(Picture picture) const;
    int runtime_page_of(Picture picture) const;
    unsigned upload(int page);
    void forget_texture(Page& p);

    std::vector<Page> pages_;
    std::vector<Entry> table_;
    mutable std::vector<bool> reported_;  // by picture id
    unsigned white_ = 0;
    std::vector<unsigned> dead_textures_;  // of released runtime pages, deleted by collect_gl()
    std::vector<int> free_pages_;          // released runtime page slots
    int runtime_count_ = 0;
    int pack_first_ = -1;  // the atlas page of the pack's page 0
    std::size_t texture_bytes_ = 0;
    int stand_in_pages_ = 0;
    std::uint64_t frame_ = 1;
    double last_upload_ms_ = 0;
    std::function<bool(int)> page_ready_;
};

}  // namespace engine
