/*
 * Keeps the picture table and the texture pages behind it, and moves pages to and from GL as
 * drawing asks for them. Pages come from raw pixels, from a pack that is decoded only on upload,
 * or from runtime pictures; a picture's id indexes table_, whose entry names a page by its index
 * in pages_. texture() marks a page as drawn and uploads it on first use, while want,
 * upload_wanted and release_unused load ahead and free by release number. Page indices stay valid
 * because freed slots are reused, not erased. Creating or deleting textures needs a current GL
 * context.
 */
#include "platform/render/atlas.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "platform/assets/pack.hpp"
#include "platform/core/log.hpp"

namespace engine {

Atlas::~Atlas() = default;  // GL textures go with the context or release_gl(), never here

int Atlas::add_page(int width_px, int height_px, std::vector<std::uint8_t> rgba, PixelAlpha alpha) {
    if (width_px <= 0 || height_px <= 0 ||
        rgba.size() != std::size_t(width_px) * std::size_t(height_px) * 4) {
        log::error("atlas: a page of ", width_px, "x", height_px, " needs ",
                   std::size_t(std::max(width_px, 0)) * std::size_t(std::max(height_px, 0)) * 4,
                   " bytes, got ", rgba.size(), "; the page is not added");
        return -1;
    }
    // Colours are stored multiplied by alpha. Adding 127 rounds to the nearest value: 150 at alpha
    // 200 gives 30127 / 255 = 118, where plain division would give 117.
    if (alpha == PixelAlpha::Straight)
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            unsigned a = rgba[i + 3];
            for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t((rgba[i + c] * a + 127) / 255);
        }
    Page p;
    p.width = width_px;
    p.height = height_px;
    p.rgba = std::move(rgba);
    pages_.push_back(std::move(p));
    return static_cast<int>(pages_.size()) - 1;
}

bool Atlas::add_picture(Picture picture, int page, int x_px, int y_px, int w_px, int h_px,
                        Vec2 size_world, Vec2 pivot) {
    if (!picture) return false;
    if (page < 0 || page >= page_count()) {
        log::error("atlas: picture '", picture.name(), "' names page ", page, " of ", page_count(),
                   "; not added");
        return false;
    }
    const Page& p = pages_[std::size_t(page)];
    if (w_px <= 0 || h_px <= 0 || x_px < 0 || y_px < 0 || x_px + w_px > p.width ||
        y_px + h_px > p.height) {
        log::error("atlas: picture '", picture.name(), "' rect ", x_px, ",", y_px, " ", w_px, "x",
                   h_px, " lies outside its ", p.width, "x", p.height, " page; not added");
        return false;
    }
    AtlasPicture info;
    info.page = page;
    // v counts from the top row, as the pixels do. A rect at x 32, 64 wide, on a page 256 wide
    // gets u 0.125 to 0.375.
    info.u0 = float(x_px) / float(p.width);
    info.u1 = float(x_px + w_px) / float(p.width);
    info.v0 = float(y_px) / float(p.height);
    info.v1 = float(y_px + h_px) / float(p.height);
    info.size_world = size_world;
    info.pivot = pivot;
    // table_ is indexed by picture id and grows on demand, leaving blank entries for ids in
    // between; adding a picture again overwrites its entry.
    std::size_t id = std::size_t(picture.id());
    if (table_.size() <= id) table_.resize(id + 1);
    table_[id] = {State::Found, info};
    return true;
}

void Atlas::load_pack(AssetPack& pack) {
    // Only registers the pages; their pixels are not decoded until upload. Each page keeps a bare
    // pointer to the pack, so the pack must stay alive as long as its pages may be uploaded.
    int first = page_count();
    pack_first_ = first;
    for (int n = 0; n < pack.page_count(); ++n) {
        Page p;
        p.pack = &pack;
        p.pack_page = n;
        pages_.push_back(std::move(p));
    }
    int taken = 0;
    for (const std::string& name : pack.picture_names()) {
        const PictureInfo* pi = pack.picture(name);
        if (!pi) continue;
        if (pi->page < 0 || pi->page >= pack.page_count()) {
            log::warn("atlas: pack picture '", name, "' is on page ", pi->page, " of ",
                      pack.page_count(), "; skipped");
            continue;
        }
        AtlasPicture info;
        info.page = first + pi->page;
        info.u0 = pi->u0, info.v0 = pi->v0, info.u1 = pi->u1, info.v1 = pi->v1;
        info.size_world = pi->size_world;
        info.pivot = pi->pivot;
        info.opaque = pi->opaque;
        info.solid = pi->opaque;
        if (!pi->opaque && pi->solid_w > 0 && pi->solid_h > 0) {
            const float w = float(pi->w), h = float(pi->h);
            info.solid = true;
            // Pack rows count downwards while these fractions count upwards from the bottom, so y
            // is flipped: in a picture 100 high, a solid part at y 10 and 30 high becomes 0.6 to
            // 0.9.
            info.solid_min = {float(pi->solid_x) / w, float(pi->h - pi->solid_y - pi->solid_h) / h};
            info.solid_max = {float(pi->solid_x + pi->solid_w) / w, float(pi->h - pi->solid_y) / h};
        }
        if (pi->shown_w > 0 && pi->shown_h > 0 && (pi->shown_w < pi->w || pi->shown_h < pi->h)) {
            const auto [pw, ph] = pack.page_size(pi->page);
            if (pw > 0 && ph > 0) {
                info.trimmed = true;
                const float w = float(pi->w), h = float(pi->h);
                info.shown_min = {float(pi->shown_x) / w,
                                  float(pi->h - pi->shown_y - pi->shown_h) / h};
                info.shown_max = {float(pi->shown_x + pi->shown_w) / w,
                                  float(pi->h - pi->shown_y) / h};
                info.su0 = float(pi->x + pi->shown_x) / float(pw);
                info.su1 = float(pi->x + pi->shown_x + pi->shown_w) / float(pw);
                info.sv0 = float(pi->y + pi->shown_y) / float(ph);
                info.sv1 = float(pi->y + pi->shown_y + pi->shown_h) / float(ph);
            }
        }
        static_assert(AtlasPicture::kMaxHullPoints >= PictureInfo::kMaxHullPoints);
        // Sides of a part along the picture's edge that stop short of its corners.
        auto short_side = [&](Vec2 a, Vec2 b) {
            const float w = float(pi->w), h = float(pi->h);
            // A side is short when it runs along the picture's border without covering that
            // border's full length. In a picture 50 high, the side from (0, 10) to (0, 50) is
            // short and the one from (0, 0) to (0, 50) is not.
            const bool full_x = std::min(a.x, b.x) == 0 && std::max(a.x, b.x) == w;
            const bool full_y = std::min(a.y, b.y) == 0 && std::max(a.y, b.y) == h;
            return ((a.x == b.x && (a.x == 0 || a.x == w)) && !full_y) ||
                   ((a.y == b.y && (a.y == 0 || a.y == h)) && !full_x);
        };
        {
            const Vec2 lo{float(pi->shown_x), float(pi->shown_y)};
            const Vec2 hi{float(pi->shown_x + pi->shown_w), float(pi->shown_y + pi->shown_h)};
            info.shown_turnable = !short_side(lo, {lo.x, hi.y}) && !short_side(lo, {hi.x, lo.y}) &&
                                  !short_side(hi, {lo.x, hi.y}) && !short_side(hi, {hi.x, lo.y});
        }
        // The modulo closes the outline, so the side from the last point back to the first is
        // tested too.
        for (int k = 0; k < pi->hull_points; ++k)
            if (short_side(pi->hull[k], pi->hull[(k + 1) % pi->hull_points]))
                info.hull_turnable = false;
        const auto [pw, ph] = pack.page_size(pi->page);
        // Opaque pictures carry no hull, and neither do those on a page without a size, which
        // would otherwise lead to a division by zero below.
        info.hull_points = pi->opaque || pw <= 0 || ph <= 0 ? 0 : pi->hull_points;
        for (int k = 0; k < info.hull_points; ++k) {
            const Vec2 c = pi->hull[k];
            info.hull[k] = {float(double(c.x) / pi->w), float(1 - double(c.y) / pi->h)};
            info.hull_uv[k] = {float((pi->x + double(c.x)) / pw),
                               float((pi->y + double(c.y)) / ph)};
        }
        std::size_t id = std::size_t(Picture::named(name).id());
        if (table_.size() <= id) table_.resize(id + 1);
        table_[id] = {State::Found, info};
        ++taken;
    }
    log::debug("atlas: ", taken, " pictures on ", pack.page_count(), " pages from ",
               pack.dir().string());
}

Picture Atlas::add_runtime(std::string name, RgbaImage image) {
    if (name.empty()) {
        log::error("atlas: a runtime picture needs a name; not added");
        return {};
    }
    const Picture picture = Picture::named(name);
    // An older picture of this name gives up its page first, and that slot is then the one reused
    // below. This comes before the new pixels are checked, so a rejected image leaves the name
    // without a runtime picture.
    if (is_runtime(picture)) release_runtime(picture);
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        log::error("atlas: runtime picture '", name, "' of ", image.width, "x", image.height,
                   " has ", image.rgba.size(), " bytes of pixels; not added");
        return {};
    }
    Page p;
    p.width = image.width;
    p.height = image.height;
    p.rgba = std::move(image.rgba);
    p.runtime_picture = picture.id();
    int page = -1;
    if (!free_pages_.empty()) {
        page = free_pages_.back();
        free_pages_.pop_back();
        pages_[std::size_t(page)] = std::move(p);
    } else {
        pages_.push_back(std::move(p));
        page = page_count() - 1;
    }
    const Page& placed = pages_[std::size_t(page)];
    add_picture(picture, page, 0, 0, placed.width, placed.height,
                {float(placed.width) / kPixelsPerUnit, float(placed.height) / kPixelsPerUnit});
    // A downloaded picture with no clear or translucent pixel hides what it is drawn over.
    const std::vector<std::uint8_t>& px = pages_[std::size_t(page)].rgba;
    bool opaque = true;
    for (std::size_t i = 3; i < px.size() && opaque; i += 4) opaque = px[i] == 255;
    table_[std::size_t(picture.id())].info.opaque = opaque;
    table_[std::size_t(picture.id())].info.solid = opaque;
    // Lets report_missing warn again should the picture be released and still be asked for.
    if (std::size_t(picture.id()) < reported_.size()) reported_[std::size_t(picture.id())] = false;
    ++runtime_count_;
    return picture;
}

// The table entry alone does not prove it: the page must also be in use and carry this picture's
// id, which tells runtime pictures from those on pack pages or pages of raw pixels.
int Atlas::runtime_page_of(Picture picture) const {
    const AtlasPicture* info = peek(picture);
    if (!info || info->page < 0 || info->page >= page_count()) return -1;
    const Page& p = pages_[std::size_t(info->page)];
    return !p.free && p.runtime_picture == picture.id() ? info->page : -1;
}

bool Atlas::is_runtime(Picture picture) const {
    return runtime_page_of(picture) >= 0;
}

void Atlas::release_runtime(Picture picture) {
    const int page = runtime_page_of(picture);
    if (page < 0) {
        if (picture)
            log::warn("atlas: '", picture.name(), "' is not a runtime picture; not released");
        return;
    }
    Page& p = pages_[std::size_t(page)];
    // No GL call is made here: the texture name waits in dead_textures_ for collect_gl. Its bytes
    // leave the count at once, because the size needed to work them out is wiped with the page.
    if (p.texture) {
        dead_textures_.push_back(p.texture);
        texture_bytes_ -= std::size_t(p.width) * std::size_t(p.height) * 4;
    }
    p = Page{};
    p.free = true;
    free_pages_.push_back(page);
    table_[std::size_t(picture.id())] = {};
    --runtime_count_;
}

void Atlas::collect_gl() {
    if (dead_textures_.empty()) return;
    glDeleteTextures(GLsizei(dead_textures_.size()), dead_textures_.data());
    dead_textures_.clear();
}

// The pointer leads into table_ and goes stale when a later add makes the table grow, so it must
// not be kept across adds.
const AtlasPicture* Atlas::peek(Picture picture) const {
    int id = picture.id();
    if (id < 0 || std::size_t(id) >= table_.size() || table_[std::size_t(id)].state != State::Found)
        return nullptr;
    return &table_[std::size_t(id)].info;
}

void Atlas::report_missing(Picture picture) const {
    std::size_t id = std::size_t(picture.id());
    if (reported_.size() <= id) reported_.resize(id + 1, false);
    if (reported_[id]) return;
    reported_[id] = true;
    log::warn("picture '", picture.name(), "' is not in the atlas; it is not drawn");
}

// For an uploaded pack page this is the size set by the last upload, which is the checker's when
// the page could not be decoded.
int Atlas::page_width(int page) const {
    if (page < 0 || page >= page_count()) return 0;
    const Page& p = pages_[std::size_t(page)];
    return p.width;
}

int Atlas::page_height(int page) const {
    if (page < 0 || page >= page_count()) return 0;
    return pages_[std::size_t(page)].height;
}

bool Atlas::on_gpu(int page) const {
    return page >= 0 && page < page_count() && pages_[std::size_t(page)].texture != 0;
}

int Atlas::pack_page(int n) const {
    if (pack_first_ < 0 || n < 0) return -1;
    // Other pages may follow the pack's own, so the stored number must match before the index is
    // given out.
    const int page = pack_first_ + n;
    return page < page_count() && pages_[std::size_t(page)].pack_page == n ? page : -1;
}

int Atlas::pages_on_gpu() const {
    return int(
        std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture; }));
}

bool Atlas::drawn_this_frame(int page) const {
    return page >= 0 && page < page_count() && pages_[std::size_t(page)].drawn_frame == frame_;
}

void Atlas::want(int page, std::uint64_t until_release) {
    if (page < 0 || page >= page_count() || !pages_[std::size_t(page)].pack) return;
    std::uint64_t& until = pages_[std::size_t(page)].wanted_until;
    // The later release wins, so a new request never shortens an earlier one.
    until = std::max(until, until_release);
}

bool Atlas::wanted(int page) const {
    return page >= 0 && page < page_count() && pages_[std::size_t(page)].wanted_until > 0;
}

namespace {

// Rows of a pack page decoded and uploaded at a time: a band this big stays in the CPU caches,
// where a whole 2048 x 2048 page (16 MB) would be fresh memory to fault in.
constexpr std::size_t kBandBytes = 256 * 1024;

// A new texture, bound, that filters linearly and clamps at its edges.
unsigned make_texture() {
    // Leaves the new texture bound; set_pixels and the band uploads write to whatever is bound.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // NOTE: GLES 2 cannot repeat non-power-of-two textures (pack pages are any size in 32 px
    // steps); tiled sprites emit one quad a tile. Clamped and without mipmaps, any size is fine.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return tex;
}

// Gives the bound texture w x h pixels (rows top to bottom; nullptr for storage only).
void set_pixels(int w, int h, const std::uint8_t* rgba) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

unsigned Atlas::texture(int page) {
    if (page == kWhitePage) {
        if (!white_) {
            const std::uint8_t white[4] = {255, 255, 255, 255};
            white_ = make_texture();
            set_pixels(1, 1, white);
        }
        return white_;
    }
    if (page < 0 || page >= page_count()) return texture(kWhitePage);
    Page& p = pages_[std::size_t(page)];
    p.drawn_frame = frame_;
    // A failed page answers white at once instead of trying the upload again on each draw.
    if (p.texture || p.failed) return p.texture ? p.texture : texture(kWhitePage);
    // Without a page_ready_ callback the files count as present. waiting limits the warning to one
    // per wait; upload clears it.
    if (p.pack && page_ready_ && !page_ready_(p.pack_page)) {
        if (!p.waiting)
            log::warn("atlas: page ", page,
                      " is drawn before its file is here; it draws white"
                      " till then");
        p.waiting = true;
        return texture(kWhitePage);
    }
    return upload(page);
}

unsigned Atlas::upload(int page) {
    Page& p = pages_[std::size_t(page)];
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    // Asked anew on each upload, because a page that fell back to the checker still holds the
    // checker's size from last time.
    if (p.pack) std::tie(p.width, p.height) = p.pack->page_size(p.pack_page);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // A pack page without a size is let through by the first test and gets the checker further
    // down. A limit of 0 means GL gave none, so it is not applied.
    if ((!p.pack && (p.width <= 0 || p.height <= 0)) ||
        (max_size > 0 && (p.width > max_size || p.height > max_size))) {
        log::error("atlas: page ", page, " (", p.width, "x", p.height,
                   ") cannot be a texture here (limit ", max_size, "); its pictures draw white");
        p.failed = true;
        return texture(kWhitePage);
    }
    p.texture = make_texture();
    if (!p.pack) {
        set_pixels(p.width, p.height, p.rgba.data());
    } else {
        // A pack page goes from its file to GL a band at a time and is never whole in memory
        // here: GL's copy is the only one, and after release_gl() the file is decoded again.
        const int band_rows =
            int(std::max<std::size_t>(1, kBandBytes / (std::size_t(std::max(p.width, 1)) * 4)));
        // At 2048 pixels wide a row takes 8192 bytes, so 256 KiB make bands of 32 rows.
        bool ok = p.width > 0 && p.height > 0 &&
                  p.pack->stream_page(p.pack_page, band_rows, [](const AssetPack::Band& b) {
                      // The band that starts at row 0 allocates the storage, so it has to arrive
                      // before the others, which only fill in rows.
                      if (b.first_row == 0) set_pixels(b.width, b.height, nullptr);
                      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, b.first_row, b.width, b.rows, GL_RGBA,
                                      GL_UNSIGNED_BYTE, b.rgba);
                  });
        if (!ok) {
            // The pack has told why; its pictures show the checker.
            const AssetPack::Image& checker = AssetPack::stand_in();
            // The page takes over the checker's size so that the byte count added below matches
            // what forget_texture subtracts later.
            p.width = checker.width;
            p.height = checker.height;
            set_pixels(p.width, p.height, checker.rgba.data());
            if (!p.stand_in) ++stand_in_pages_;
            p.stand_in = true;
        }
    }
    texture_bytes_ += std::size_t(p.width) * std::size_t(p.height) * 4;
    p.waiting = false;
    last_upload_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    log::debug("atlas: page ", page, " (", p.width, "x", p.height, ") ",
               p.pack ? "decoded and " : "", "uploaded in ", last_upload_ms_, " ms");
    return p.texture;
}

// Deletes at once and so needs the context, unlike release_runtime. Clearing the name makes
// texture() upload the page again on its next use.
void Atlas::forget_texture(Page& p) {
    if (!p.texture) return;
    glDeleteTextures(1, &p.texture);
    p.texture = 0;
    texture_bytes_ -= std::size_t(p.width) * std::size_t(p.height) * 4;
}

int Atlas::release_unused(std::uint64_t release) {
    int released = 0;
    for (Page& p : pages_) {
        // Runtime pictures keep their pixels, so they upload again as cheaply.
        const bool releasable = p.pack || p.runtime_picture >= 0;
        // A page wanted until release 5 survives release 5, as 5 < 5 is false, but its request is
        // cleared below, so release 6 frees it unless it is drawn or wanted again.
        if (releasable && p.texture && p.drawn_frame != frame_ && p.wanted_until < release) {
            forget_texture(p);
            ++released;
        }
        if (p.wanted_until <= release) p.wanted_until = 0;
    }
    if (released)
        log::debug("atlas: ", released, " pages released; ", texture_bytes_ >> 20,
                   " MiB of textures left");
    return released;
}

int Atlas::upload_wanted(int max_pages, std::size_t max_bytes) {
    int left = 0, uploaded = 0;
    for (int page = 0; page < page_count(); ++page) {
        Page& p = pages_[std::size_t(page)];
        if (!p.wanted_until || p.texture || p.failed) continue;
        const auto [w, h] = p.pack ? p.pack->page_size(p.pack_page) : std::pair{p.width, p.height};
        // A page over the budget is skipped without counting as left, and a smaller one after it
        // may still fit. texture_bytes_ already includes the pages uploaded in this call.
        if (texture_bytes_ + std::size_t(w) * std::size_t(h) * 4 > max_bytes) continue;
        // left tells the caller how many pages are worth another call: those beyond max_pages and
        // those whose file is not here yet.
        if (uploaded >= max_pages || (page_ready_ && !page_ready_(p.pack_page))) {
            ++left;
            continue;
        }
        upload(page);
        ++uploaded;
    }
    return left;
}

// Needs the context these textures belong to. Pixels and pack pointers stay, so pages upload again
// when next drawn, and the white texture is remade on demand.
void Atlas::release_gl() {
    collect_gl();
    for (Page& p : pages_) forget_texture(p);
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace engine
