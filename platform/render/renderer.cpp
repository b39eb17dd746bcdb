#include "platform/render/renderer.hpp"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/frame_animation.hpp"
#include "platform/render/gl_batcher.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_mask.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace engine {
namespace {

// A tiled sprite draws at most this many tiles (a tiny picture over a huge size is a data error).
constexpr int kMaxTiles = 16384;

// Goes into the low two bits of serial_of, so values must stay below 4. On one object with equal
// keys, sprites draw first, then lines, then particles.
enum Kind : std::uint64_t { kSprite = 0, kLine = 1, kParticles = 2 };

// Floats as unsigned integers that sort the same way.
std::uint32_t sortable(float f) {
    // Negative floats grow in magnitude as their bits grow, so all bits are flipped; the others
    // only get the top bit set to land above them. -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1
    // gives 0xBF800000, which sort correctly as integers.
    std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// Order first (low to high), then depth (far to near).
std::uint64_t sort_key(int order, float z) {
    // Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes
    // 0x7FFFFFFF and 0 becomes 0x80000000.
    std::uint64_t o = std::uint64_t(std::uint32_t(order) ^ 0x80000000u);
    // The depth is inverted so that a larger z gives a smaller key and is drawn earlier, beneath
    // nearer items of the same order.
    return o << 32 | std::uint64_t(~sortable(z));
}

// Tie-breaker for equal sort keys: the object created earlier draws first, which keeps overlapping
// items from swapping between frames.
std::uint64_t serial_of(const Component& c, Kind kind) {
    return c.game_object().creation_order() << 2 | kind;
}

const Affine kIdentity{};

// The four corners in order along the rect's edges, whichever way the picture is turned by
// quarter turns or flipped.
bool axis_aligned(const DrawQuad& q) {
    const DrawVertex* v = q.v;
    return (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x) ||
           (v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y);
}

// A quad touching the view's edge counts as visible.
bool visible(const ViewRect& v, Vec2 lo, Vec2 hi) {
    return v.overlaps(lo, hi);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ScreenQuads::add(Picture picture, const Vec2 (&c)[4], Color tint, Vec2 part_min,
                      Vec2 part_max) {
    int page = Atlas::kWhitePage;
    float u0 = 0.5f, u1 = 0.5f, v_bottom = 0.5f, v_top = 0.5f;
    // The part of the quad painted opaque, as fractions of it: all of it for the white texel.
    bool solid = true;
    Vec2 solid_min{0, 0}, solid_max{1, 1};
    if (picture) {
        const AtlasPicture* pic = atlas_.find(picture);
        if (!pic) return;
        page = pic->page;
        solid = pic->solid && part_max.x != part_min.x && part_max.y != part_min.y;
        if (solid) {
            auto along = [](float at, float from, float to) {
                return std::clamp((at - from) / (to - from), 0.0f, 1.0f);
            };
            const float x0 = along(pic->solid_min.x, part_min.x, part_max.x);
            const float x1 = along(pic->solid_max.x, part_min.x, part_max.x);
            const float y0 = along(pic->solid_min.y, part_min.y, part_max.y);
            const float y1 = along(pic->solid_max.y, part_min.y, part_max.y);
            solid_min = {std::min(x0, x1), std::min(y0, y1)};
            solid_max = {std::max(x0, x1), std::max(y0, y1)};
        }
        u0 = lerp(pic->u0, pic->u1, part_min.x);
        u1 = lerp(pic->u0, pic->u1, part_max.x);
        v_bottom = lerp(pic->v1, pic->v0, part_min.y);
        v_top = lerp(pic->v1, pic->v0, part_max.y);
    }
    if (tint.a <= 0) return;
    std::uint32_t rgba = premultiplied_rgba(tint);
    DrawQuad q;
    q.v[0] = {c[0].x, c[0].y, u0, v_bottom, rgba};
    q.v[1] = {c[1].x, c[1].y, u1, v_bottom, rgba};
    q.v[2] = {c[2].x, c[2].y, u1, v_top, rgba};
    q.v[3] = {c[3].x, c[3].y, u0, v_top, rgba};
    list_.add_quads(page, 0, &q, 1);
    if (!covers_) return;
    ViewRect cover{{1, 1}, {0, 0}};
    const bool square =
        c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
    if (solid && square && rgba >> 24 == 255) {
        auto at = [&](Vec2 f) {
            return Vec2{c[0].x + f.x * (c[1].x - c[0].x), c[0].y + f.y * (c[3].y - c[0].y)};
        };
        const Vec2 a = at(solid_min), b = at(solid_max);
        cover = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                 {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    covers_->push_back(cover);
}

void ScreenQuads::add_rect(Picture picture, Vec2 lo, Vec2 hi, Color tint) {
    const Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    add(picture, corners, tint);
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : engine_(engine) {
    engine.add_phase_handler(Phase::Animation, this);
}

Renderer::~Renderer() {
    // GL objects belong to the context; free them only when that context is still the current
    // one (otherwise they went, or go, with it).
    if (gl_ && gl_context_ == eglGetCurrentContext()) release_gl();
}

void Renderer::run(Phase phase) {
    if (phase != Phase::Animation) return;
    double dt = engine_.time().delta_s;
    // Both lists are walked in place, so advance and simulate must not add to or remove from the
    // list being walked.
    for (FrameAnimation* a : animations_.items()) a->advance(dt);
    for (ParticleSystem* p : particles_.items()) p->simulate(float(dt));
}

void Renderer::add(SpriteRenderer* s) {
    sprites_.add(s);
}
void Renderer::remove(SpriteRenderer* s) {
    sprites_.remove(s);
}
void Renderer::add(SpriteMask* m) {
    // Remembers which list the mask joined, so that remove looks in the right one even if `fixed`
    // has been changed since.
    m->listed_fixed_ = m->fixed;
    if (m->fixed) {
        fixed_masks_.add(m);
        // Tells gather_masks that its kept list of fixed quads is out of date.
        ++fixed_changes_;
    } else {
        masks_.add(m);
    }
}
void Renderer::remove(SpriteMask* m) {
    if (m->listed_fixed_) {
        fixed_masks_.remove(m);
        ++fixed_changes_;
    } else {
        masks_.remove(m);
    }
}
void Renderer::add(LineRenderer* l) {
    lines_.add(l);
}
void Renderer::add(ParticleSystem* p) {
    particles_.add(p);
}
void Renderer::remove(ParticleSystem* p) {
    particles_.remove(p);
}
void Renderer::add(FrameAnimation* a) {
    animations_.add(a);
}
void Renderer::remove(FrameAnimation* a) {
    animations_.remove(a);
}

void Renderer::remove(LineRenderer* l) {
    lines_.remove(l);
    // The line's GL objects are only queued here, since a component can leave when no context is
    // current; draw_frame frees them.
    GlBatcher::forget_line(*l, dead_gl_);
}

void Renderer::add_screen_layer(ScreenLayer* layer) {
    // Null and layers already present are ignored, so a layer is drawn once a frame, in the order
    // of joining.
    if (layer && std::find(layers_.begin(), layers_.end(), layer) == layers_.end())
        layers_.push_back(layer);
}

void Renderer::remove_screen_layer(ScreenLayer* layer) {
    std::erase(layers_, layer);
}

void Renderer::emit_sprite(const SpriteRenderer& s, const AtlasPicture& pic) {
    const Affine& m = s.transform().world();
    const std::uint32_t rgba = premultiplied_rgba(s.color);
    const bool has_size = s.size.x != 0 || s.size.y != 0;
    const Vec2 area = has_size ? s.size : pic.size_world;
    const float fx = s.flip_x ? -1.0f : 1.0f, fy = s.flip_y ? -1.0f : 1.0f;
    const float ax0 = -pic.pivot.x * area.x, ay0 = -pic.pivot.y * area.y;
    const std::uint32_t first = std::uint32_t(scratch_.size());
    Vec2 lo, hi;

    // With an outline, the trimmed rect is kept after the sprite's quads (not among them) for
    // when pieces of it around what covers it save more.
    std::uint32_t rect = kNoRect;
    const bool upright = m.m[0][1] == 0 && m.m[1][0] == 0;
    if (!s.tiled || !has_size) {
        DrawQuad q;
        if (fill_saving_ && pic.trimmed && (upright || pic.shown_turnable)) {
            // Only the part with visible texels: the rest would blend clear texels.
            const Vec2 a = pic.shown_min, b = pic.shown_max;
            make_quad(q, m, fx * (ax0 + a.x * area.x), fy * (ay0 + a.y * area.y),
                      fx * (ax0 + b.x * area.x), fy * (ay0 + b.y * area.y), pic.su0, pic.sv1,
                      pic.su1, pic.sv0, rgba);
        } else {
            make_quad(q, m, fx * ax0, fy * ay0, fx * (ax0 + area.x), fy * (ay0 + area.y), pic.u0,
                      pic.v1, pic.u1, pic.v0, rgba);
        }
        quad_bounds(q, lo, hi);
        // A sprite scaled to nothing (popping in from scale 0) covers no pixel: drawing its
        // empty quad would only cost batches.
        const bool flat = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0] == 0 || area.x == 0 ||
                          area.y == 0;
        if (flat || !visible(view_, lo, hi)) {
            ++stats_.sprites_culled;
            return;
        }
        if (fill_saving_ && pic.hull_points >= 3 && (upright || pic.hull_turnable)) {
            // Only the outline of the visible texels, as a fan of triangles two to a quad (the
            // last one's fourth corner repeats its third when the corners are odd).
            const int n = pic.hull_points;
            DrawVertex c[AtlasPicture::kMaxHullPoints];
            for (int k = 0; k < n; ++k) {
                const float x = fx * (ax0 + pic.hull[k].x * area.x);
                const float y = fy * (ay0 + pic.hull[k].y * area.y);
                c[k] = {m.m[0][0] * x + m.m[0][1] * y + m.t.x,
                        m.m[1][0] * x + m.m[1][1] * y + m.t.y, pic.hull_uv[k].x, pic.hull_uv[k].y,
                        rgba};
            }
            for (int k = 1; k + 1 < n; k += 2)
                scratch_.push_back({{c[0], c[k], c[k + 1], c[std::min(k + 2, n - 1)]}});
            rect = std::uint32_t(scratch_.size());
        }
        scratch_.push_back(q);
    } else {
        const float tw = pic.size_world.x, th = pic.size_world.y;
        if (!(tw > 0) || !(th > 0) || !(area.x > 0) || !(area.y > 0)) return;
        DrawQuad whole;
        make_quad(whole, m, fx * ax0, fy * ay0, fx * (ax0 + area.x), fy * (ay0 + area.y), 0, 0, 0,
                  0, 0);
        quad_bounds(whole, lo, hi);
        if (!visible(view_, lo, hi)) {
            ++stats_.sprites_culled;
            return;
        }
        double nx_d = std::ceil(double(area.x) / tw - 1e-4),
               ny_d = std::ceil(double(area.y) / th - 1e-4);
        int nx = int(std::max(1.0, std::min(nx_d, double(kMaxTiles))));
        int ny = int(std::max(1.0, std::min(ny_d, double(kMaxTiles))));
        if (double(nx) * double(ny) > kMaxTiles) {
            if (!warned_tiles_)
                log::warn("SpriteRenderer of '", json_io::object_path(&s.game_object()), "': ", nx,
                          " x ", ny, " tiles is too many; only ", kMaxTiles, " are drawn");
            warned_tiles_ = true;
            ny = std::max(1, kMaxTiles / nx);
        }
        for (int j = 0; j < ny; ++j) {
            float y0 = ay0 + float(j) * th, y1 = std::min(y0 + th, ay0 + area.y);
            float v_top = lerp(pic.v1, pic.v0, (y1 - y0) / th);
            for (int i = 0; i < nx; ++i) {
                float x0 = ax0 + float(i) * tw, x1 = std::min(x0 + tw, ax0 + area.x);
                float u1 = lerp(pic.u0, pic.u1, (x1 - x0) / tw);
                DrawQuad q;
                make_quad(q, m, fx * x0, fy * y0, fx * x1, fy * y1, pic.u0, pic.v1, u1, v_top,
                          rgba);
                Vec2 qlo, qhi;
                quad_bounds(q, qlo, qhi);
                if (visible(view_, qlo, qhi)) scratch_.push_back(q);
            }
        }
    }
    const std::uint32_t count = std::uint32_t(scratch_.size()) - first - (rect != kNoRect);
    if (count == 0) {
        ++stats_.sprites_culled;
        return;
    }
    ++stats_.sprites_drawn;
    if (s.mask != 0) needs_stencil_ = true;
    items_.push_back({sort_key(s.order, m.t.z), serial_of(s, kSprite), first, count, pic.page,
                      std::uint8_t(std::clamp(s.mask, 0, 2)), nullptr,
                      pic.opaque && rgba >> 24 == 255});
    items_.back().rect = rect;
    // The rect the sprite paints opaque, when it is upright (turned by quarter turns at most).
    if (fill_saving_ && pic.solid && rgba >> 24 == 255 && s.mask == 0 && (!s.tiled || !has_size)) {
        const Vec2 a = pic.solid_min, b = pic.solid_max;
        DrawQuad solid;
        make_quad(solid, m, fx * (ax0 + a.x * area.x), fy * (ay0 + a.y * area.y),
                  fx * (ax0 + b.x * area.x), fy * (ay0 + b.y * area.y), 0, 0, 0, 0, 0);
        if (axis_aligned(solid)) {
            items_.back().covers = true;
            quad_bounds(solid, items_.back().cover.min, items_.back().cover.max);
        }
    }
}

namespace {

// The opaque rects drawn over what is being looked at, a hair smaller than their quads (so that
// rounding at a shared edge never counts as covered); the few largest are kept, largest first:
// backgrounds, walls and panels are what hide most.
constexpr std::size_t kCovers = 8;
// A quad goes in at most this many pieces, and only when that saves this share of the view.
constexpr int kMaxPieces = 8;
constexpr float kWorthCutting = 0.005f;

float area(const ViewRect& r) {
    return (r.max.x - r.min.x) * (r.max.y - r.min.y);
}

void add_cover(std::vector<ViewRect>& covers, ViewRect c, float hair) {
    c.min = {c.min.x + hair, c.min.y + hair};
    c.max = {c.max.x - hair, c.max.y - hair};
    if (!(c.max.x > c.min.x) || !(c.max.y > c.min.y)) return;
    // Largest first: cutting by those first leaves the fewest pieces.
    auto at = std::find_if(covers.begin(), covers.end(),
                           [&](const ViewRect& o) { return area(o) < area(c); });
    if (at == covers.end() && covers.size() >= kCovers) return;
    covers.insert(at, c);
    if (covers.size() > kCovers) covers.pop_back();
}

void add_cover(std::vector<ViewRect>& covers, const DrawQuad& q, float hair) {
    ViewRect c;
    quad_bounds(q, c.min, c.max);
    add_cover(covers, c, hair);
}

bool inside(const ViewRect& c, Vec2 lo, Vec2 hi) {
    return lo.x >= c.min.x && hi.x <= c.max.x && lo.y >= c.min.y && hi.y <= c.max.y;
}

enum class Cut { Whole, Hidden, Pieces };

// The area the quads cover (each convex, or a triangle with a corner repeated).
float quads_area(const DrawQuad* q, std::size_t n) {
    float sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float twice = 0;
        for (int k = 0; k < 4; ++k) {
            const DrawVertex &a = q[i].v[k], &b = q[i].v[(k + 1) % 4];
            twice += a.x * b.y - b.x * a.y;
        }
        sum += std::abs(twice) * 0.5f;
    }
    return sum;
}

// An axis-aligned quad's rect less the covers, as quads appended to `out` (texture coordinates
// follow the position, as they did across the whole quad; the pieces meet on exactly shared
// edges, so every pixel of the rest is drawn once, as it was). Whole when it is not worth it.
Cut cut_quad(const DrawQuad& q, const std::vector<ViewRect>& covers, float worth,
             std::vector<DrawQuad>& out) {
    ViewRect pieces[kMaxPieces], next[kMaxPieces];
    int n = 1;
    quad_bounds(q, pieces[0].min, pieces[0].max);
    float saved = 0;
    for (const ViewRect& c : covers) {
        int m = 0;
        bool full = false;
        float more = 0;
        auto put = [&](Vec2 lo, Vec2 hi) {
            if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;
            if (m == kMaxPieces) {
                full = true;
                return;
            }
            next[m++] = {lo, hi};
        };
        for (int i = 0; i < n; ++i) {
            const ViewRect& p = pieces[i];
            const Vec2 lo{std::max(p.min.x, c.min.x), std::max(p.min.y, c.min.y)};
            const Vec2 hi{std::min(p.max.x, c.max.x), std::min(p.max.y, c.max.y)};
            if (!(hi.x > lo.x) || !(hi.y > lo.y)) {
                put(p.min, p.max);
                continue;
            }
            more += (hi.x - lo.x) * (hi.y - lo.y);
            put(p.min, {p.max.x, lo.y});         // below
            put({p.min.x, hi.y}, p.max);         // above
            put({p.min.x, lo.y}, {lo.x, hi.y});  // left
            put({hi.x, lo.y}, {p.max.x, hi.y});  // right
        }
        if (full) continue;  // too many pieces: this cover is left out
        std::copy(next, next + m, pieces);
        n = m;
        saved += more;
    }
    if (n == 0) return Cut::Hidden;
    if (saved < worth) return Cut::Whole;
    const DrawVertex& o = q.v[0];
    const float e1x = q.v[1].x - o.x, e1y = q.v[1].y - o.y;
    const float e2x = q.v[3].x - o.x, e2y = q.v[3].y - o.y;
    const float det = e1x * e2y - e1y * e2x;
    if (det == 0) return Cut::Whole;
    auto corner = [&](float x, float y) {
        const float dx = x - o.x, dy = y - o.y;
        const float s = (dx * e2y - dy * e2x) / det, t = (e1x * dy - e1y * dx) / det;
        return DrawVertex{x, y, o.u + s * (q.v[1].u - o.u) + t * (q.v[3].u - o.u),
                          o.v + s * (q.v[1].v - o.v) + t * (q.v[3].v - o.v), o.rgba};
    };
    for (int i = 0; i < n; ++i) {
        const ViewRect& p = pieces[i];
        out.push_back({{corner(p.min.x, p.min.y), corner(p.max.x, p.min.y),
                        corner(p.max.x, p.max.y), corner(p.min.x, p.max.y)}});
    }
    return Cut::Pieces;
}

}  // namespace

// From the front back. The screen layers first, in pixels: a quad under opaque quads drawn
// after it is left out or drawn in pieces around them. Then the world, under every opaque
// screen quad and, item by item, under the opaque unmasked quads of the world drawn after it:
// an item inside one cover is left out, a single axis-aligned quad goes in pieces. An opaque
// quad paints every pixel whose centre it covers, and so hides what was there.
void Renderer::save_fill(int width_px, int height_px) {
    covers_.clear();
    const float w = float(width_px), h = float(height_px);
    if (!screen_.quads.empty() && screen_covers_.size() == screen_.quads.size()) {
        const std::size_t n = screen_.quads.size();
        std::vector<std::uint32_t> first(n), count(n);
        constexpr std::uint32_t kWhole = ~std::uint32_t(0);
        pieces_.clear();
        for (std::size_t i = n; i-- > 0;) {
            const DrawQuad& q = screen_.quads[i];
            count[i] = kWhole;
            if (axis_aligned(q)) {
                first[i] = std::uint32_t(pieces_.size());
                const Cut cut = cut_quad(q, covers_, kWorthCutting * w * h, pieces_);
                if (cut == Cut::Hidden) count[i] = 0, ++stats_.hidden;
                if (cut == Cut::Pieces)
                    count[i] = std::uint32_t(pieces_.size()) - first[i], ++stats_.cut;
            }
            add_cover(covers_, screen_covers_[i], 0.01f);
        }
        bool changed = false;
        for (std::uint32_t c : count) changed = changed || c != kWhole;
        if (changed) {
            screen_cut_.clear();
            for (const DrawBatch& b : screen_.batches)
                for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
                    if (count[i] == kWhole)
                        screen_cut_.add_quads(b.page, b.mask, &screen_.quads[i], 1, b.opaque);
                    else
                        screen_cut_.add_quads(b.page, b.mask, &pieces_[first[i]], count[i],
                                              b.opaque);
                }
            std::swap(screen_, screen_cut_);
        }
        // In world units, over the whole target.
        const float kx = (gl_view_.max.x - gl_view_.min.x) / w;
        const float ky = (gl_view_.max.y - gl_view_.min.y) / h;
        for (ViewRect& c : covers_) {
            c.min = {gl_view_.min.x + c.min.x * kx, gl_view_.min.y + c.min.y * ky};
            c.max = {gl_view_.min.x + c.max.x * kx, gl_view_.min.y + c.max.y * ky};
        }
    }

    const float hair = 1e-4f * (view_.max.y - view_.min.y);
    const float worth = kWorthCutting * area(view_);
    for (std::size_t i = items_.size(); i-- > 0;) {
        Item& it = items_[i];
        Vec2 lo, hi;
        if (it.line) {
            if (!it.line->bounds(lo, hi)) continue;
        } else {
            if (it.count == 0) continue;
            quad_bounds(scratch_[it.first], lo, hi);
            for (std::uint32_t k = 1; k < it.count; ++k) {
                Vec2 a, b;
                quad_bounds(scratch_[it.first + k], a, b);
                lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
                hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
            }
        }
        for (const ViewRect& c : covers_)
            if (inside(c, lo, hi)) {
                it.hidden = true;
                ++stats_.hidden;
                break;
            }
        if (it.hidden || it.line) continue;
        const bool outline = it.rect != kNoRect;
        const DrawQuad whole = scratch_[outline ? it.rect : it.first];
        const bool single = (it.count == 1 || outline) && axis_aligned(whole);
        if (single && !covers_.empty()) {
            pieces_.clear();
            Cut cut = cut_quad(whole, covers_, worth, pieces_);
            if (cut == Cut::Hidden) {
                it.hidden = true;
                ++stats_.hidden;
                continue;
            }
            // An outline stays when it shades less than the pieces of the rect.
            if (cut == Cut::Pieces && outline &&
                quads_area(&scratch_[it.first], it.count) <=
                    quads_area(pieces_.data(), pieces_.size()))
                cut = Cut::Whole;
            if (cut == Cut::Pieces) {
                it.first = std::uint32_t(scratch_.size());
                it.count = std::uint32_t(pieces_.size());
                scratch_.insert(scratch_.end(), pieces_.begin(), pieces_.end());
                ++stats_.cut;
            }
        }
        // Its pieces and what covers the rest cover the whole of it.
        if (it.covers) {
            add_cover(covers_, it.cover, hair);
            continue;
        }
        if (!it.opaque || it.mask != 0) continue;  // tiles of an opaque picture: each covers
        for (std::uint32_t k = 0; k < it.count; ++k)
            if (axis_aligned(scratch_[it.first + k]))
                add_cover(covers_, scratch_[it.first + k], hair);
    }
}

void Renderer::gather_sprites() {
    for (SpriteRenderer* s : sprites_.items()) {
        if (!s->picture || !(s->color.a > 0)) continue;
        const AtlasPicture* pic = atlas_.find(s->picture);
        if (!pic) continue;
        emit_sprite(*s, *pic);
    }
}

// Fills `out` with the quads of the masks in view. Each mask keeps its built quad and bounds until
// its transform version, picture or cutoff changes; visibility is tested on every call, since the
// view can move while the mask stands still.
void Renderer::build_mask_quads(const std::vector<SpriteMask*>& masks, std::vector<MaskQuad>& out,
                                int& culled) {
    out.clear();
    culled = 0;
    bool several_pages = false;
    for (SpriteMask* mk : masks) {
        if (!mk->picture) continue;
        SpriteMask::Built& b = mk->built_;
        const std::uint32_t version = mk->transform().world_version();
        if (!b.valid || b.world_version != version || b.picture != mk->picture ||
            b.cutoff != mk->alpha_cutoff) {
            const AtlasPicture* pic = atlas_.find(mk->picture);
            if (!pic) {
                // Leaves the cache invalid, so the lookup is tried again on the next call.
                b.valid = false;
                continue;
            }
            const Affine& m = mk->transform().world();
            float cutoff = std::clamp(mk->alpha_cutoff, 0.0f, 1.0f);
            // The cutoff travels in the top byte of the vertex colour, rounded to the nearest
            // step: 0.5 becomes 128, giving 0x80FFFFFF.
            std::uint32_t rgba = 0x00FFFFFFu | std::uint32_t(cutoff * 255.0f + 0.5f) << 24;
            float x0 = -pic->pivot.x * pic->size_world.x, y0 = -pic->pivot.y * pic->size_world.y;
            make_quad(b.quad, m, x0, y0, x0 + pic->size_world.x, y0 + pic->size_world.y, pic->u0,
                      pic->v1, pic->u1, pic->v0, rgba);
            quad_bounds(b.quad, b.lo, b.hi);
            b.page = pic->page;
            b.picture = mk->picture;
            // Stores the unclamped value, as the check above compares against that; a stored
            // clamped value would force a rebuild on every call for cutoffs outside 0 to 1.
            b.cutoff = mk->alpha_cutoff;
            b.world_version = version;
            b.valid = true;
        }
        if (!visible(view_, b.lo, b.hi)) {
            ++culled;
            continue;
        }
        if (!out.empty() && out.back().page != b.page) several_pages = true;
        out.push_back({b.page, b.quad});
    }
    // Every mask writes the same bit, so their order does not matter: group them by page.
    if (several_pages)
        std::stable_sort(out.begin(), out.end(),
                         [](const MaskQuad& a, const MaskQuad& b) { return a.page < b.page; });
}

// Fixed masks are rebuilt only when one joins or leaves or the view changes, so moving a fixed
// mask or changing its picture has no effect until then. The other masks are gathered on every
// call.
void Renderer::gather_masks() {
    const bool view_same =
        gl_view_.min == fixed_built_view_.min && gl_view_.max == fixed_built_view_.max;
    const bool fixed_same = fixed_changes_ == fixed_built_changes_ && view_same;
    if (!fixed_same) {
        build_mask_quads(fixed_masks_.items(), fixed_quads_, fixed_culled_);
        fixed_built_changes_ = fixed_changes_;
        fixed_built_view_ = gl_view_;
        fixed_list_.clear();
        for (const MaskQuad& mq : fixed_quads_) fixed_list_.add_quads(mq.page, 0, &mq.quad, 1);
        // Passed on in GlFrame, so the batcher can tell a rebuilt list from the one it already
        // has.
        ++fixed_list_version_;
    }
    int moving_culled = 0;
    build_mask_quads(masks_.items(), mask_scratch_, moving_culled);
    stats_.masks_culled = fixed_culled_ + moving_culled;
    stats_.masks_drawn = int(fixed_quads_.size() + mask_scratch_.size());
    masks_list_.clear();
    for (const MaskQuad& mq : mask_scratch_) masks_list_.add_quads(mq.page, 0, &mq.quad, 1);
    // The fixed masks go into the stencil as one quad over their picture.
    const int fixed_quads = fixed_quads_.empty() ? 0 : 1;
    stats_.stencil_quads = fixed_quads + int(mask_scratch_.size());
    stats_.draw_calls += fixed_quads + int(masks_list_.batches.size());
}

void Renderer::gather_lines() {
    for (LineRenderer* l : lines_.items()) {
        Vec2 lo, hi;
        if (!(l->color.a > 0) || !l->bounds(lo, hi)) continue;
        if (!visible(view_, lo, hi)) continue;
        ++stats_.lines_drawn;
        if (l->mask != 0) needs_stencil_ = true;
        // A line owns no quads in scratch_: its range is empty, and the pointer at the end makes
        // build_frame add a strip instead.
        items_.push_back({sort_key(l->order, l->transform().position().z), serial_of(*l, kLine), 0,
                          0, Atlas::kWhitePage, std::uint8_t(std::clamp(l->mask, 0, 2)), l});
    }
}

void Renderer::gather_particles() {
    for (ParticleSystem* p : particles_.items()) {
        Vec2 lo, hi;
        float biggest = 0;
        if (!p->sim_bounds(lo, hi, biggest)) continue;
        const AtlasPicture* pic = nullptr;
        if (p->picture) {
            pic = atlas_.find(p->picture);
            if (!pic) continue;
        }
        float aspect = 1;
        // A particle's size is its width; the height follows the picture's proportions.
        if (pic && pic->size_world.x > 0) aspect = pic->size_world.y / pic->size_world.x;
        const Affine& m = p->world_space ? kIdentity : p->transform().world();
        // Only the x scale sizes the particles, so uneven scaling of the object moves their
        // centres but does not stretch them.
        float scale = p->world_space ? 1.0f : std::fabs(p->transform().lossy_scale().x);
        if (!p->world_space) {
            // In local space the bounds are carried through the object's transform, and the box
            // around the result replaces them.
            DrawQuad box;
            make_quad(box, m, lo.x, lo.y, hi.x, hi.y, 0, 0, 0, 0, 0);
            quad_bounds(box, lo, hi);
        }
        // sim_bounds covers centres only, so half the largest side is added around them. Size 2 at
        // scale 1 with aspect 1.5 pads by 1.5.
        float pad = biggest * scale * std::max(1.0f, aspect) * 0.5f;
        if (!visible(view_, {lo.x - pad, lo.y - pad}, {hi.x + pad, hi.y + pad})) continue;

        float u0 = 0.5f, u1 = 0.5f, vb = 0.5f, vt = 0.5f;
        if (pic) u0 = pic->u0, u1 = pic->u1, vb = pic->v1, vt = pic->v0;
        const std::uint32_t first = std::uint32_t(scratch_.size());
        for (const ParticleSystem::Particle& q : p->particles()) {
            float t = q.lifetime_s > 0 ? q.age_s / q.lifetime_s : 1.0f;
            Color k = p->life_color(t);
            Color c{q.color.r * k.r, q.color.g * k.g, q.color.b * k.b, q.color.a * k.a};
            if (!(c.a > 0)) continue;
            Vec3 at = m.apply(q.position);
            float hw = p->size_now(q) * scale * 0.5f, hh = hw * aspect;
            // Only the centre goes through the object's transform; the quad itself is built with
            // the identity, so particles stay upright when the object turns.
            DrawQuad dq;
            make_quad(dq, kIdentity, at.x - hw, at.y - hh, at.x + hw, at.y + hh, u0, vb, u1, vt,
                      premultiplied_rgba(c));
            scratch_.push_back(dq);
        }
        std::uint32_t count = std::uint32_t(scratch_.size()) - first;
        if (count == 0) continue;
        stats_.particles_drawn += int(count);
        // The whole system sorts as one item by its object's depth, even in world space, and the
        // mask value 0 leaves it unmasked.
        items_.push_back({sort_key(p->order, p->transform().position().z),
                          serial_of(*p, kParticles), first, count,
                          pic ? pic->page : Atlas::kWhitePage, 0, nullptr});
    }
}

void Renderer::build_frame(int width_px, int height_px) {
    stats_ = {};
    items_.clear();
    scratch_.clear();
    world_.clear();
    screen_.clear();
    needs_stencil_ = false;
    width_px = std::max(1, width_px);
    height_px = std::max(1, height_px);

    // The game area of the target: the screen's, scaled when the target has another height.
    const Screen& screen = engine_.screen();
    const float to_target = screen.height_px > 0 ? float(height_px) / float(screen.height_px) : 1;
    const int top_px =
        std::clamp(int(std::lround(float(screen.reserved_top_px()) * to_target)), 0, height_px - 1);
    game_bottom_px_ = std::clamp(int(std::lround(float(screen.game_bottom_px()) * to_target)), 0,
                                 height_px - 1 - top_px);
    game_height_px_ = height_px - top_px - game_bottom_px_;

    Vec2 centre{0, 0};
    float half_h = 5;
    float aspect = float(width_px) / float(game_height_px_);
    background_ = {0, 0, 0, 1};
    if (Camera* cam = Camera::main(engine_)) {
        aspect = cam->view_aspect(float(width_px), float(game_height_px_));
        centre = cam->transform().position().xy();
        half_h = cam->half_height(float(width_px), float(game_height_px_));
        background_ = cam->background;
        warned_no_camera_ = false;
    } else if (!warned_no_camera_) {
        log::warn("renderer: the scene has no enabled camera; drawing the default view");
        warned_no_camera_ = true;
    }
    float half_w = half_h * aspect;
    view_ = {{centre.x - half_w, centre.y - half_h}, {centre.x + half_w, centre.y + half_h}};
    const float world_per_px = 2 * half_h / float(game_height_px_);
    gl_view_ = {{view_.min.x, view_.min.y - float(game_bottom_px_) * world_per_px},
                {view_.max.x, view_.max.y + float(top_px) * world_per_px}};

    gather_sprites();
    gather_lines();
    gather_particles();
    if (needs_stencil_) gather_masks();

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.serial < b.serial;
    });
    screen_covers_.clear();
    if (!layers_.empty()) {
        ScreenQuads out(screen_, atlas_, fill_saving_ ? &screen_covers_ : nullptr);
        std::vector<ScreenLayer*> layers = layers_;  // a layer may leave while drawing
        for (ScreenLayer* layer : layers) layer->draw_screen(out, width_px, height_px);
    }
    if (fill_saving_) save_fill(width_px, height_px);
    world_.quads.reserve(scratch_.size());
    // A run of opaque quads next to each other in the drawing order, with one page and mask,
    // that paints this much is drawn without blending; a smaller one stays in the batch of its
    // neighbours (a draw call costs more than the blending of a few pixels).
    const float large = 0.02f * (view_.max.x - view_.min.x) * (view_.max.y - view_.min.y);
    auto painted = [this](const Item& it) {
        float sum = 0;
        for (std::uint32_t k = 0; k < it.count; ++k) {
            const DrawQuad& q = scratch_[it.first + k];
            const float ex = q.v[1].x - q.v[0].x, ey = q.v[1].y - q.v[0].y;
            const float fx = q.v[3].x - q.v[0].x, fy = q.v[3].y - q.v[0].y;
            sum += std::abs(ex * fy - ey * fx);
        }
        return sum;
    };
    std::size_t run_end = 0;  // items before this have their run decided
    bool run_unblended = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.hidden) continue;
        if (it.line) {
            world_.add_strip(it.line, it.mask);
            continue;
        }
        if (fill_saving_ && it.opaque && i >= run_end) {
            float sum = 0;
            std::size_t end = i;
            for (; end < items_.size(); ++end) {
                const Item& next = items_[end];
                if (next.hidden) continue;
                if (next.line || !next.opaque || next.page != it.page || next.mask != it.mask)
                    break;
                sum += painted(next);
            }
            run_end = end;
            run_unblended = sum >= large;
        }
        const bool unblended = fill_saving_ && it.opaque && run_unblended;
        world_.add_quads(it.page, it.mask, &scratch_[it.first], it.count, unblended);
    }

    stats_.quads = int(world_.quads.size() + screen_.quads.size());
    stats_.draw_calls += int(world_.batches.size() + screen_.batches.size());
}

void Renderer::draw_frame(int width_px, int height_px) {
    build_frame(width_px, height_px);
    if (!gl_) {
        gl_ = std::make_unique<GlBatcher>();
        gl_context_ = eglGetCurrentContext();
    }
    dead_gl_.free();
    atlas_.collect_gl();  // textures of released runtime pictures
    GlFrame f;
    f.width_px = std::max(1, width_px);
    f.height_px = std::max(1, height_px);
    f.background = background_;
    f.world_view = gl_view_;
    f.game_bottom_px = game_bottom_px_;
    f.game_height_px = game_height_px_;
    f.masks = &masks_list_;
    f.fixed_masks = &fixed_list_;
    f.fixed_version = fixed_list_version_;
    f.world = &world_;
    f.screen = &screen_;
    f.use_stencil = needs_stencil_;
    f.count_pixels = count_pixels_;
    f.depth_pass = depth_pass_;
    atlas_.begin_frame();
    stats_.draw_calls = gl_->submit(f, atlas_);
    if (release_due_) {
        // The new scene's first picture: what it did not draw goes (what it draws later
        // uploads then, as after a lost context).
        release_due_ = false;
        atlas_.release_unused(scene_changes_);
    }
    if (pages_to_prepare_ > 0)
        pages_to_prepare_ = atlas_.upload_wanted(kPreparePagesPerFrame, kPrepareMax_bytes);
    stats_.depth_pass = gl_->last_used_depth();
    stats_.shaded_px = gl_->last_mask_pass().shaded_px;
    stats_.overdraw = stats_.shaded_px / (double(f.width_px) * double(f.height_px));
    stats_.stencil_quads = gl_->last_mask_pass().stencil_quads;
    stats_.mask_bake_calls = gl_->last_mask_pass().bake_calls;
    stats_.piles_baked = gl_->last_mask_pass().piles_baked;
    stats_.pile_bake_calls = gl_->last_mask_pass().pile_bake_calls;
}

void Renderer::prepare_pages(const std::vector<int>& pack_pages) {
    for (int n : pack_pages) {
        const int page = atlas_.pack_page(n);
        if (page < 0) continue;
        atlas_.want(page, scene_changes_ + 1);
        if (!atlas_.on_gpu(page)) ++pages_to_prepare_;
    }
}

// Lines hand over their GL objects first, so that they are freed in the same pass. Dropping the
// batcher makes the next draw_frame build a new one for whichever context is then current.
void Renderer::release_gl() {
    for (LineRenderer* l : lines_.items()) GlBatcher::forget_line(*l, dead_gl_);
    if (gl_)
        gl_->release(dead_gl_);
    else
        dead_gl_.free();
    atlas_.release_gl();
    gl_.reset();
}

}  // namespace engine
