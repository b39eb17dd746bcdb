#pragma once
// What one frame draws, built on the CPU before any GL call: quads (four vertices each) in
// drawing order, grouped into batches that one draw call each can draw (same atlas page, same
// mask state), and the cached strips of lines between them.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

class LineRenderer;

// One vertex as GL reads it: world (or pixel) position, texture coordinate, premultiplied RGBA8.
struct DrawVertex {
    float x, y;
    float u, v;
    std::uint32_t rgba;
};
static_assert(sizeof(DrawVertex) == 20);

// Four vertices: bottom-left, bottom-right, top-right, top-left of the unturned picture.
struct DrawQuad {
    DrawVertex v[4];
};

// A tint as premultiplied bytes (r*a, g*a, b*a, a), in memory order R, G, B, A.
inline std::uint32_t premultiplied_rgba(Color c) {
    auto byte = [](float f) {
        f = f > 1 ? 1 : (f >= 0 ? f : 0);  // NaN reads as 0
        return std::uint32_t(f * 255.0f + 0.5f);
    };
    float a = c.a > 1 ? 1 : (c.a >= 0 ? c.a : 0);
    return byte(c.r * a) | byte(c.g * a) << 8 | byte(c.b * a) << 16 | byte(a) << 24;
}

// A quad of the local rect [x0, x1] × [y0, y1] through the affine (z dropped: turns about x and
// y show as the projected shape). v_bottom / v_top are the texture rows of the rect's bottom
// and top edges.
inline void make_quad(DrawQuad& q, const Affine& m, float x0, float y0, float x1, float y1,
                      float u0, float v_bottom, float u1, float v_top, std::uint32_t rgba) {
    const float ax = m.m[0][0], bx = m.m[0][1], ay = m.m[1][0], by = m.m[1][1];
    const float tx = m.t.x, ty = m.t.y;
    auto put = [&](DrawVertex& v, float x, float y, float u, float t) {
        v = {ax * x + bx * y + tx, ay * x + by * y + ty, u, t, rgba};
    };
    put(q.v[0], x0, y0, u0, v_bottom);
    put(q.v[1], x1, y0, u1, v_bottom);
    put(q.v[2], x1, y1, u1, v_top);
    put(q.v[3], x0, y1, u0, v_top);
}

// The x/y bounds of a quad.
inline void quad_bounds(const DrawQuad& q, Vec2& lo, Vec2& hi) {
    lo = hi = {q.v[0].x, q.v[0].y};
    for (int i = 1; i < 4; ++i) {
        lo.x = q.v[i].x < lo.x ? q.v[i].x : lo.x;
        lo.y = q.v[i].y < lo.y ? q.v[i].y : lo.y;
        hi.x = q.v[i].x > hi.x ? q.v[i].x : hi.x;
        hi.y = q.v[i].y > hi.y ? q.v[i].y : hi.y;
    }
}

// A rectangle of the world (or of the screen) for culling.
struct ViewRect {
    Vec2 min, max;
    bool overlaps(Vec2 lo, Vec2 hi) const {
        return lo.x <= max.x && hi.x >= min.x && lo.y <= max.y && hi.y >= min.y;
    }
};

// One draw call.
struct DrawBatch {
    enum class Kind : std::uint8_t { Quads, Strip };
    Kind kind = Kind::Quads;
    std::uint8_t mask = 0;         // MaskInteraction
    bool opaque = false;           // Quads: every texel they draw is opaque (no blending)
    int page = 0;                  // atlas page (Atlas::kWhitePage for untextured)
    std::uint32_t first = 0;       // Quads: first quad
    std::uint32_t count = 0;       // Quads: number of quads
    LineRenderer* line = nullptr;  // Strip: the line whose cached vertices are drawn
};

class DrawList {
public:
    // 16-bit indices reach 65,536 vertices: a batch holds at most this many quads.
    static constexpr std::uint32_t kMaxQuadsPerBatch = 16384;

    void clear() {
        quads.clear();
        batches.clear();
    }
    // Appends quads; they join the last batch when page, mask and opacity agree and it has
    // room.
    void add_quads(int page, std::uint8_t mask, const DrawQuad* q, std::size_t n,
                   bool opaque = false);
    // A line strip, always its own draw call.
    void add_strip(LineRenderer* line, std::uint8_t mask);

    std::vector<DrawQuad> quads;
    std::vector<DrawBatch> batches;
};

}  // namespace engine
