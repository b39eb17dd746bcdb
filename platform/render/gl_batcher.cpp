/*
 * Draws a frame's lists with GL ES 2: masks into the stencil first, then the world in world units,
 * then the screen layers in pixels. submit() drives it, building programs and buffers on first
 * use, baking fixed masks and settled line piles into textures, and uploading the frame's quads
 * into one buffer whose byte offsets the draws then use. Baking must come before that upload,
 * because it overwrites the same buffer and changes program, viewport and framebuffer. The stencil
 * setup is cached in stencil_state_, so code that changes it directly has to keep that field in
 * step. Strips and pile pictures live in GL objects kept on their lines.
 */
#include "platform/render/gl_batcher.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ios>
#include <limits>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/render/atlas.hpp"
#include "platform/render/line_renderer.hpp"

namespace engine {
namespace {

// Both programs are linked with these same locations, so attribute pointers set once hold for
// either of them.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2, kOrder = 3;

// The depth comes from a_order alone: a higher order gives a smaller z, which is nearer. While
// u_order_step is 0 everything lands at 0.99 and a_order has no effect; that is the state outside
// the depth pass, and the mask program's step is left at the 0 that linking gives it.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_order;
uniform mat4 u_proj;
uniform float u_order_step;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
    gl_Position.z = 0.99 - a_order * u_order_step;
}
)";

// Atlas pages are large: texture coordinates want high precision where the GPU has it.
const char* kSpriteFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// Masks: the vertex alpha carries the cutoff; only texels above it reach the stencil.
const char* kMaskFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    if (texture2D(u_tex, v_uv).a <= v_color.a) discard;
    gl_FragColor = vec4(1.0);
}
)";

// Returns 0 after logging the compiler's message, and has then already deleted the shader, so the
// caller has nothing to clean up for it.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(s, sizeof text - 1, nullptr, text);
        log::error("renderer: a shader does not compile: ", text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment) {
    // Both are compiled before either result is looked at, so one run logs the errors of both
    // shaders.
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect only at the next link, so they have to be bound before
    // glLinkProgram().
    glBindAttribLocation(p, kPos, "a_pos");
    glBindAttribLocation(p, kUv, "a_uv");
    glBindAttribLocation(p, kColor, "a_color");
    glBindAttribLocation(p, kOrder, "a_order");
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(p, sizeof text - 1, nullptr, text);
        log::error("renderer: the shaders do not link: ", text);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Column-major matrix that takes the rect to clip space -1..1. A rect from x = 2 to 6 has w = 4, a
// scale of 0.5 and an offset of -2, so 2 goes to -1 and 6 to 1. A side of zero length counts as 1,
// which keeps the divisions finite.
void ortho(float out[16], const ViewRect& r) {
    float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    if (!(w != 0)) w = 1;
    if (!(h != 0)) h = 1;
    for (int i = 0; i < 16; ++i) out[i] = 0;
    out[0] = 2.0f / w;
    out[5] = 2.0f / h;
    out[10] = -1.0f;
    out[12] = -(r.max.x + r.min.x) / w;
    out[13] = -(r.max.y + r.min.y) / h;
    out[15] = 1.0f;
}

// Counting shaded pixels: `to_px` maps a vertex to target pixels (x * to_px[0] + to_px[1],
// y * to_px[2] + to_px[3]); `box` is the pixel rect {x0, y0, x1, y1} a draw is clipped to.
void world_to_px(float (&to_px)[4], const ViewRect& v, int width_px, int height_px) {
    // A view from x = -5 to 5 on a target 1000 px wide gives a scale of 100 and an offset of 500:
    // -5 lands on pixel 0 and 5 on pixel 1000.
    const float sx = float(width_px) / (v.max.x - v.min.x);
    const float sy = float(height_px) / (v.max.y - v.min.y);
    to_px[0] = sx, to_px[1] = -v.min.x * sx, to_px[2] = sy, to_px[3] = -v.min.y * sy;
}

// The area of a convex polygon (or a triangle of any winding) of `n` <= 8 points clipped to
// the box.
double clipped_area(const Vec2* points, int n, const float (&box)[4]) {
    // Cuts the polygon by one box edge after another, going back and forth between the two arrays.
    // Each cut of a convex polygon adds at most one point, so 8 points grow to 12 at most and 16
    // places are enough.
    Vec2 a[16], b[16];
    std::copy(points, points + n, a);
    Vec2 *in = a, *out = b;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        // Edges 0 and 1 are the box's left and right (box[0], box[2]), edges 2 and 3 its bottom
        // and top (box[1], box[3]). The even ones keep what is above the limit, the odd ones what
        // is below it.
        const bool on_x = edge < 2;
        const float at = box[edge == 0 ? 0 : edge == 1 ? 2 : edge == 2 ? 1 : 3];
        const bool keep_above = edge == 0 || edge == 2;
        auto inside = [&](Vec2 p) {
            const float c = on_x ? p.x : p.y;
            return keep_above ? c >= at : c <= at;  // NaN is outside
        };
        int m = 0;
        // Walks the sides p to q: a start inside is kept, and a side that crosses the limit adds
        // its crossing point. Points therefore stay in order round the polygon, which the area sum
        // needs.
        for (int i = 0; i < n; ++i) {
            const Vec2 p = in[i], q = in[(i + 1) % n];
            const bool p_in = inside(p), q_in = inside(q);
            if (p_in) out[m++] = p;
            if (p_in != q_in) {
                // One end is inside and the other is not, so their coordinates differ and the
                // divisor is not zero. A side from x = 2 to 10 cut at 4 gives t = 0.25.
                const float t = on_x ? (at - p.x) / (q.x - p.x) : (at - p.y) / (q.y - p.y);
                out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        // What this cut wrote is what the next one reads; after the last cut the result is in
        // `in`.
        std::swap(in, out);
        n = m;
    }
    // The shoelace sum gives twice the area, with a sign for the winding that std::abs drops. A
    // polygon cut away entirely has n = 0 and an area of 0.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = in[i], q = in[(i + 1) % n];
        twice += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return std::abs(twice) * 0.5;
}

// Corners are taken to target pixels before clipping, so the result is in pixels whatever units
// the quad came in. Identity factors {1, 0, 1, 0} serve quads already in pixels.
double quad_area(const DrawQuad& q, const float (&to_px)[4], const float (&box)[4]) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {q.v[i].x * to_px[0] + to_px[1], q.v[i].y * to_px[2] + to_px[3]};
    return clipped_area(p, 4, box);
}

double quads_area(const DrawQuad* q, std::size_t n, const float (&to_px)[4],
                  const float (&box)[4]) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += quad_area(q[i], to_px, box);
    return sum;
}

// Each vertex from the third on closes a triangle with the two before it. The winding alternates
// along a strip, which clipped_area() allows, and places where triangles overlap count once per
// triangle, as they would be shaded.
double strip_area(const std::vector<DrawVertex>& strip, const float (&to_px)[4],
                  const float (&box)[4]) {
    double sum = 0;
    for (std::size_t i = 2; i < strip.size(); ++i) {
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const DrawVertex& v = strip[i - 2 + std::size_t(k)];
            p[k] = {v.x * to_px[0] + to_px[1], v.y * to_px[2] + to_px[3]};
        }
        sum += clipped_area(p, 3, box);
    }
    return sum;
}

}  // namespace

// Adds the covered pixels of a list to mask_pass_.shaded_px. It makes the same choices as
// draw_list() between quads, strips and pile pictures, so the two have to change together. It
// measures coverage only: pixels that the stencil or the depth test rejects are counted as well.
void GlBatcher::count_list(const DrawList& list, const float (&to_px)[4], const float (&box)[4],
                           const std::vector<int>* piles) {
    double& sum = mask_pass_.shaded_px;
    for (std::size_t at = 0; at < list.batches.size(); ++at) {
        const DrawBatch& b = list.batches[at];
        if (b.kind == DrawBatch::Kind::Quads) {
            sum += quads_area(list.quads.data() + b.first, b.count, to_px, box);
            continue;
        }
        // `piles` has one entry per batch: an index into pile_quads_, kInPicture for a batch shown
        // by an earlier batch's picture, or -1 for a batch drawn as it is. Lists without piles
        // pass nullptr and read as -1.
        const int pile = piles && at < piles->size() ? (*piles)[at] : -1;
        if (pile == kInPicture) continue;
        if (pile >= 0)
            sum += quad_area(pile_quads_[std::size_t(pile)], to_px, box);
        else if (b.line->strip().size() >= 4)
            sum += strip_area(b.line->strip(), to_px, box);
    }
}

// Empty batches do not count: without an opaque quad to hide things, the depth pass would be work
// for nothing.
bool GlBatcher::has_opaque(const DrawList& list) {
    for (const DrawBatch& b : list.batches)
        if (b.kind == DrawBatch::Kind::Quads && b.opaque && b.count > 0) return true;
    return false;
}

// Makes sure the order buffer covers `quads` quads. Its content depends on the vertex index alone,
// so it is refilled only when it has to grow, not every frame. It returns true so that it can
// stand last in submit()'s condition and run only when the rest of it holds.
bool GlBatcher::grow_orders(std::size_t quads) {
    if (quads <= order_capacity_) return true;
    // Half as much again is added, so a slowly growing scene does not refill it each frame: 5,000
    // quads reserve 7,500.
    order_capacity_ = std::max<std::size_t>(quads + quads / 2, 4096);
    std::vector<float> orders(order_capacity_ * 4);
    // The four corners of a quad share one number: vertices 0 to 3 get 1, vertices 4 to 7 get 2,
    // so quad i carries i + 1.
    for (std::size_t v = 0; v < orders.size(); ++v) orders[v] = float(v / 4 + 1);
    glBindBuffer(GL_ARRAY_BUFFER, order_buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(orders.size() * sizeof(float)), orders.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    return true;
}

bool GlBatcher::setup() {
    // Runs once until release(). A failure is remembered too, so broken shaders are compiled and
    // logged once and not on every frame.
    if (made_) return !failed_;
    made_ = true;
    sprite_program_ = link(kVertexShader, kSpriteFragment);
    mask_program_ = link(kVertexShader, kMaskFragment);
    if (!sprite_program_ || !mask_program_) {
        failed_ = true;
        log::error("renderer: nothing can be drawn without shaders; frames are only cleared");
        return false;
    }
    sprite_proj_ = glGetUniformLocation(sprite_program_, "u_proj");
    sprite_tex_ = glGetUniformLocation(sprite_program_, "u_tex");
    mask_proj_ = glGetUniformLocation(mask_program_, "u_proj");
    mask_tex_ = glGetUniformLocation(mask_program_, "u_tex");

    // Every batch is quads: one index pattern serves them all.
    std::vector<std::uint16_t> indices(std::size_t(DrawList::kMaxQuadsPerBatch) * 6);
    // Two triangles per quad, corners 0-1-2 and 2-3-0. The last quad starts at vertex 16383 * 4 =
    // 65532 and its highest index is 65535, the largest that 16 bits hold.
    for (std::uint32_t q = 0; q < DrawList::kMaxQuadsPerBatch; ++q) {
        std::uint16_t b = std::uint16_t(q * 4);
        std::uint16_t* i = &indices[std::size_t(q) * 6];
        i[0] = b, i[1] = std::uint16_t(b + 1), i[2] = std::uint16_t(b + 2);
        i[3] = std::uint16_t(b + 2), i[4] = std::uint16_t(b + 3), i[5] = b;
    }
    glGenBuffers(1, &index_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The same quads last to first, for drawing a batch front to back: slot s draws quad
    // kMaxQuadsPerBatch - 1 - s.
    const std::uint32_t last = DrawList::kMaxQuadsPerBatch - 1;
    for (std::uint32_t q = 0; q < DrawList::kMaxQuadsPerBatch; ++q) {
        std::uint16_t b = std::uint16_t((last - q) * 4);
        std::uint16_t* i = &indices[std::size_t(q) * 6];
        i[0] = b, i[1] = std::uint16_t(b + 1), i[2] = std::uint16_t(b + 2);
        i[3] = std::uint16_t(b + 2), i[4] = std::uint16_t(b + 3), i[5] = b;
    }
    glGenBuffers(1, &reversed_index_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reversed_index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &order_buffer_);
    sprite_order_step_ = glGetUniformLocation(sprite_program_, "u_order_step");
    return true;
}

// `off` is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment, so the right
// buffer has to be bound first. ES 2 has no base vertex for indexed draws; moving the pointers
// lets every batch use indices that start at 0. Colour bytes are normalised, so 255 reads as 1.0.
void GlBatcher::set_pointers(std::uintptr_t off) const {
    const GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(off));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(off + offsetof(DrawVertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(off + offsetof(DrawVertex, rgba)));
}

// A pointer remembers the buffer bound when it is set, hence the short switch to order_buffer_.
// The vertex buffer is bound again because the following set_pointers() calls rely on it. Quad 10
// starts at byte 10 * 4 * 4 = 160.
void GlBatcher::set_order_pointer(std::uint32_t first_quad) const {
    glBindBuffer(GL_ARRAY_BUFFER, order_buffer_);
    glVertexAttribPointer(
        kOrder, 1, GL_FLOAT, GL_FALSE, 0,
        reinterpret_cast<const void*>(std::uintptr_t(first_quad) * 4 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
}

// Mask 0 draws everywhere, 1 only where a mask wrote 1 into the stencil, and other values only
// where none did. Calls that would repeat the current state return early.
void GlBatcher::set_mask_state(std::uint8_t mask) {
    if (stencil_state_ == mask) return;
    stencil_state_ = mask;
    if (mask == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Drawing under a mask must leave the stencil as it is; the mask pass before it had set
    // GL_REPLACE.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(mask == 1 ? GL_EQUAL : GL_NOTEQUAL, 1, 1);
}

// Returns the number of vertices to draw, or 0 for a strip too short to draw. Otherwise the line's
// own buffer stays bound afterwards, so the caller has to bind vertex_buffer_ again before it sets
// pointers for quads.
std::size_t GlBatcher::bind_strip(LineRenderer& line) {
    const std::vector<DrawVertex>& strip = line.strip();
    if (strip.size() < 4) return 0;
    auto& gpu = line.gpu_;
    if (!gpu.buffer) glGenBuffers(1, &gpu.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
    // Vertices go to the GPU only when the strip has changed since the last upload; a line at rest
    // costs a bind and a draw.
    if (gpu.version != line.strip_version()) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip.size() * sizeof(DrawVertex)), strip.data(),
                     GL_STATIC_DRAW);
        gpu.version = line.strip_version();
    }
    return strip.size();
}

void GlBatcher::draw_list(const DrawList& list, std::uintptr_t base, Atlas& atlas, int& calls,
                          bool stencil_allowed, const std::vector<int>* piles,
                          std::uintptr_t pile_base, bool after_opaque) {
    // Tracks the blend switch so that it is touched only where opaque and blended batches meet. It
    // relies on blending being on at entry, and the last line of the function restores that.
    bool unblended = false;       // the caller has blending on
    std::uint32_t next_quad = 0;  // the first quad after the batches so far
    for (const DrawBatch& b : list.batches) {
        if (after_opaque) {
            // Each draw carries its place in the order for the depth test: quad i is at i + 1,
            // a strip halfway between the quads around it.
            if (b.kind == DrawBatch::Kind::Strip) {
                // With the array off, every vertex takes this one constant, so a strip needs no
                // order data of its own.
                glDisableVertexAttribArray(kOrder);
                glVertexAttrib1f(kOrder, float(next_quad) + 0.5f);
            } else {
                // Moves on for skipped opaque batches too, or a strip after them would get a depth
                // behind them. Three opaque quads, a strip and one more quad get 1 to 3, 3.5 and
                // 4.
                next_quad = b.first + b.count;
                if (b.opaque || b.count == 0) continue;  // drawn by the opaque pass
                glEnableVertexAttribArray(kOrder);
                set_order_pointer(b.first);
            }
        }
        // Strips and pile pictures need blending even right after an opaque batch; without it the
        // clear texels of a picture would overwrite the world.
        if (unblended && b.kind == DrawBatch::Kind::Strip) {
            glEnable(GL_BLEND);
            unblended = false;
        }
        set_mask_state(stencil_allowed ? b.mask : 0);
        if (b.kind == DrawBatch::Kind::Strip) {
            const std::size_t at = std::size_t(&b - list.batches.data());
            // The first batch of the run has already drawn this line as part of the shared
            // picture.
            if (piles && at < piles->size() && (*piles)[at] == kInPicture) continue;
            // Only the first batch of a run holds an index, and its line is the one that
            // bake_piles() keeps the run's texture on.
            if (piles && at < piles->size() && (*piles)[at] >= 0) {
                // A settled pile: one quad of its picture.
                glBindTexture(GL_TEXTURE_2D, b.line->gpu_.texture);
                set_pointers(pile_base + std::uintptr_t((*piles)[at]) * sizeof(DrawQuad));
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
                ++calls;
                continue;
            }
            const std::size_t n = bind_strip(*b.line);
            if (n >= 4) {
                glBindTexture(GL_TEXTURE_2D, atlas.texture(Atlas::kWhitePage));
                set_pointers(0);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(n));
                ++calls;
            }
            // bind_strip() may have left the line's buffer bound; the next quads read from the
            // shared one.
            glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
            continue;
        }
        if (b.count == 0) continue;
        // Opaque quads replace what is under them: "over" would give the same colours.
        if (b.opaque != unblended) {
            unblended = b.opaque;
            if (unblended)
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
        }
        glBindTexture(GL_TEXTURE_2D, atlas.texture(b.page));
        // A quad is 4 vertices of 20 bytes, so a batch that starts at quad 100 begins 8,000 bytes
        // after `base`.
        set_pointers(base + std::uintptr_t(b.first) * sizeof(DrawQuad));
        glDrawElements(GL_TRIANGLES, GLsizei(b.count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++calls;
    }
    if (unblended) glEnable(GL_BLEND);
}

// Goes through the batches, and the quads inside each, from last to first. The nearest quads thus
// fill the depth buffer first, and the depth test drops what lies under them before it is shaded.
// The caller sets program, projection, depth test and blending.
void GlBatcher::draw_opaque_front_to_back(const DrawList& list, std::uintptr_t base, Atlas& atlas,
                                          int& calls, bool stencil_allowed) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reversed_index_buffer_);
    glEnableVertexAttribArray(kOrder);
    for (auto it = list.batches.rbegin(); it != list.batches.rend(); ++it) {
        const DrawBatch& b = *it;
        if (b.kind != DrawBatch::Kind::Quads || !b.opaque || b.count == 0) continue;
        set_mask_state(stencil_allowed ? b.mask : 0);
        glBindTexture(GL_TEXTURE_2D, atlas.texture(b.page));
        set_pointers(base + std::uintptr_t(b.first) * sizeof(DrawQuad));
        set_order_pointer(b.first);
        // The reversed pattern ends with the low quads, so a batch uses its tail. With 3 quads,
        // skip is 16,381 and slots 16,381 to 16,383 draw quads 2, 1 and 0.
        const std::uintptr_t skip = DrawList::kMaxQuadsPerBatch - b.count;
        glDrawElements(GL_TRIANGLES, GLsizei(b.count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(skip * 6 * sizeof(std::uint16_t)));
        ++calls;
    }
    // The other draws count on the forward pattern being bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
}

// Serves both the stencil pass and the bake into a texture, so it leaves program, projection,
// stencil and colour state to the caller.
void GlBatcher::draw_mask_batches(const DrawList& list, std::uintptr_t base, Atlas& atlas,
                                  int& calls) {
    for (const DrawBatch& b : list.batches) {
        // Strips are appended with a count of 0, so this passes over them as well.
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, atlas.texture(b.page));
        set_pointers(base + std::uintptr_t(b.first) * sizeof(DrawQuad));
        glDrawElements(GL_TRIANGLES, GLsizei(b.count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++calls;
    }
}

// The fixed masks are drawn with the mask shader, the frame's projection and a viewport of the
// target's size into a colour texture of that size: a texel is set exactly where drawing the
// quads into the target would have set the stencil, so one quad sampling it does the same.
bool GlBatcher::bake_fixed(const GlFrame& f, Atlas& atlas) {
    // Set when the framebuffer was refused; it would be refused again every frame, so the attempt
    // is not repeated until release().
    if (fixed_unusable_) return false;
    const int w = f.width_px, h = f.height_px;
    const ViewRect& v = f.world_view;
    // The picture depends on the masks' version, the target's size and the view. While none of
    // them changes it is used again without any drawing.
    if (fixed_built_ && fixed_built_version_ == f.fixed_version && fixed_width_px_ == w &&
        fixed_height_px_ == h && fixed_view_.min == v.min && fixed_view_.max == v.max)
        return true;
    // Stays false until the new picture is complete, so that leaving early never lets a half-made
    // one pass as current.
    fixed_built_ = false;

    GLint target = 0;  // the framebuffer the frame draws into: the window's or an offscreen one
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (!fixed_texture_ || fixed_width_px_ != w || fixed_height_px_ != h) {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (w > largest || h > largest) {
            if (!warned_fixed_size_)
                log::warn("renderer: a ", w, "x", h, " px target is larger than a texture (",
                          largest, " px); the fixed masks are drawn one by one");
            warned_fixed_size_ = true;
            // Unlike a refused framebuffer this does not rule out later attempts: a smaller target
            // can still be baked. Only the warning is given once.
            return false;
        }
        if (!fixed_texture_) glGenTextures(1, &fixed_texture_);
        glBindTexture(GL_TEXTURE_2D, fixed_texture_);
        // Nearest filtering keeps texel and pixel one to one. ES 2 also requires clamping and a
        // filter without mipmaps for sizes that are not powers of two, or the texture would sample
        // as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!fixed_framebuffer_) glGenFramebuffers(1, &fixed_framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, fixed_framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fixed_texture_,
                               0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log::warn("renderer: no framebuffer for the fixed masks (status 0x", std::hex,
                      unsigned(status), std::dec, "); they are drawn one by one");
            glDeleteFramebuffers(1, &fixed_framebuffer_);
            glDeleteTextures(1, &fixed_texture_);
            fixed_framebuffer_ = fixed_texture_ = 0;
            fixed_unusable_ = true;
            return false;
        }
        fixed_width_px_ = w;
        fixed_height_px_ = h;
    }

    const DrawList& fixed = *f.fixed_masks;
    glBindFramebuffer(GL_FRAMEBUFFER, fixed_framebuffer_);
    glViewport(0, 0, w, h);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    float proj[16];
    ortho(proj, v);
    glUseProgram(mask_program_);
    glUniformMatrix4fv(mask_proj_, 1, GL_FALSE, proj);
    glUniform1i(mask_tex_, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // This replaces the content of the shared vertex buffer, so it has to happen before submit()
    // uploads the frame's quads there.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fixed.quads.size() * sizeof(DrawQuad)),
                 fixed.quads.data(), GL_STREAM_DRAW);
    draw_mask_batches(fixed, 0, atlas, mask_pass_.bake_calls);
    if (f.count_pixels) {
        float to_px[4];
        world_to_px(to_px, v, w, h);
        const float whole[4] = {0, 0, float(w), float(h)};
        count_list(fixed, to_px, whole, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, w, h);

    // The pixels the quads can touch, a pixel wider for rounding; the texture is clear outside.
    float lo_x = float(w), lo_y = float(h), hi_x = 0, hi_y = 0;
    const float sx = float(w) / (v.max.x - v.min.x), sy = float(h) / (v.max.y - v.min.y);
    for (const DrawQuad& q : fixed.quads)
        for (const DrawVertex& p : q.v) {
            const float x = (p.x - v.min.x) * sx, y = (p.y - v.min.y) * sy;
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
            lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
        }
    // Quads from 99.4 to 200.2 px give the columns 98 to 202. Quads wholly off one side clamp to
    // the same limit at both ends, and submit() takes that empty box as nothing to draw.
    auto pixel = [](float at, int limit) { return int(std::clamp(at, 0.0f, float(limit))); };
    fixed_box_px_[0] = pixel(std::floor(lo_x) - 1, w);
    fixed_box_px_[1] = pixel(std::floor(lo_y) - 1, h);
    fixed_box_px_[2] = pixel(std::ceil(hi_x) + 1, w);
    fixed_box_px_[3] = pixel(std::ceil(hi_y) + 1, h);
    fixed_built_ = true;
    fixed_built_version_ = f.fixed_version;
    fixed_view_ = v;
    return true;
}

// A pile's strips are drawn with the sprite shader, the frame's projection and a viewport of the
// target's size, premultiplied "over" onto a clear texture of that size. "Over" is associative,
// so drawing that picture "over" the frame gives what drawing the strips one after the other
// would have, but for the rounding of the picture's 8-bit texels (1 per channel at most where
// translucent strokes overlap). The quad is drawn with the pile's mask state, so the stencil
// cuts it just as it cut the strips. Piles next to each other in the drawing order with one mask
// state share a picture: nothing is drawn between them, so "over" holds for them together.
bool GlBatcher::bake_piles(const DrawBatch* run, std::size_t count, const GlFrame& f, Atlas& atlas,
                           DrawQuad& quad) {
    if (piles_unusable_) return false;
    const int w = f.width_px, h = f.height_px;
    const ViewRect& v = f.world_view;
    // The first line of the run owns the shared picture: texture, framebuffer, key and box are all
    // kept on it.
    auto& gpu = run[0].line->gpu_;
    // What the picture shows: which lines, at which strip versions (unique across lines).
    Vec2 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vec2 hi = lo * -1.0f;
    std::uint64_t key = 1469598103934665603ull;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        LineRenderer& line = *run[i].line;
        Vec2 a, b;
        // Called before strip_version() is read, since it may rebuild the strips. A line without
        // bounds adds nothing to the key or to the box.
        if (!line.bounds(a, b)) continue;  // also joins the pile's strips
        any = true;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
        // Each line's strip version and address go into a running hash in drawing order. A line
        // that changes, joins, leaves or swaps places therefore changes the key, barring a chance
        // collision, and the picture is baked anew.
        key = (key ^ line.strip_version()) * 1099511628211ull;
        key = (key ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(&line))) * 1099511628211ull;
    }
    // Nothing to show: the batches keep their -1 and take the ordinary strip path.
    if (!any) return false;
    const bool fresh = gpu.texture && gpu.baked_version == key && gpu.width_px == w &&
                       gpu.height_px == h && gpu.baked_view.min == v.min &&
                       gpu.baked_view.max == v.max;
    if (!fresh) {
        GLint target = 0;  // the framebuffer the frame draws into
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        // The texture is made again only for a new size; a new key or view just redraws into the
        // one there is.
        if (!gpu.texture || gpu.width_px != w || gpu.height_px != h) {
            GLint largest = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
            if (w > largest || h > largest) {
                if (!warned_pile_size_)
                    log::warn("renderer: a ", w, "x", h, " px target is larger than a texture (",
                              largest, " px); line piles are drawn as strips");
                warned_pile_size_ = true;
                return false;
            }
            if (!gpu.texture) glGenTextures(1, &gpu.texture);
            glBindTexture(GL_TEXTURE_2D, gpu.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture,
                                   0);
            const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
            if (status != GL_FRAMEBUFFER_COMPLETE) {
                log::warn("renderer: no framebuffer for a line pile (status 0x", std::hex,
                          unsigned(status), std::dec, "); piles are drawn as strips");
                glDeleteFramebuffers(1, &gpu.framebuffer);
                glDeleteTextures(1, &gpu.texture);
                gpu.framebuffer = gpu.texture = 0;
                gpu.width_px = gpu.height_px = 0;
                // Stops the attempts for every pile, not only this one, until release(): they
                // would all ask for the same kind of framebuffer.
                piles_unusable_ = true;
                return false;
            }
            gpu.width_px = w;
            gpu.height_px = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glViewport(0, 0, w, h);
        glDisable(GL_STENCIL_TEST);
        // Keeps the cached state true to the glDisable() above, so that the next set_mask_state()
        // does not skip a change it needs.
        stencil_state_ = 0;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        float proj[16];
        ortho(proj, v);
        glUseProgram(sprite_program_);
        glUniformMatrix4fv(sprite_proj_, 1, GL_FALSE, proj);
        glUniform1i(sprite_tex_, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, atlas.texture(Atlas::kWhitePage));
        // Drawing order matters: where strokes overlap, the later one has to come out on top, as
        // it would on the target.
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t n = bind_strip(*run[i].line);
            if (n < 4) continue;
            set_pointers(0);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(n));
            ++mask_pass_.pile_bake_calls;
            if (f.count_pixels) {
                float to_px[4];
                world_to_px(to_px, v, w, h);
                const float whole[4] = {0, 0, float(w), float(h)};
                mask_pass_.shaded_px += strip_area(run[i].line->strip(), to_px, whole);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        glViewport(0, 0, w, h);

        // The pixels the strips can touch, a pixel wider for rounding; the texture is clear
        // outside.
        const float sx = float(w) / (v.max.x - v.min.x), sy = float(h) / (v.max.y - v.min.y);
        auto pixel = [](float at, int limit) { return int(std::clamp(at, 0.0f, float(limit))); };
        gpu.box_px[0] = pixel(std::floor((lo.x - v.min.x) * sx) - 1, w);
        gpu.box_px[1] = pixel(std::floor((lo.y - v.min.y) * sy) - 1, h);
        gpu.box_px[2] = pixel(std::ceil((hi.x - v.min.x) * sx) + 1, w);
        gpu.box_px[3] = pixel(std::ceil((hi.y - v.min.y) * sy) + 1, h);
        // Recorded only now that the picture is drawn, together with the view it was drawn for;
        // the next frame compares both.
        gpu.baked_version = key;
        gpu.baked_view = v;
    }
    const int* box = gpu.box_px;
    // The pile lies off the target. Returning false leaves its lines to the strip path, where they
    // are clipped away.
    if (box[2] <= box[0] || box[3] <= box[1]) return false;
    // The quad in world units, so that it goes with the frame's projection; its texels fall on
    // the pixels they were drawn for (nearest filtering).
    const float ux = (v.max.x - v.min.x) / float(w), uy = (v.max.y - v.min.y) / float(h);
    const float iw = 1.0f / float(w), ih = 1.0f / float(h);
    // With a view 10 units wide from 0 on a 1000 px target, pixel column 98 becomes x = 0.98 and u
    // = 0.098. Row 0 of a rendered texture is its bottom, so the lower edge takes the smaller v.
    // The white tint leaves the colours as baked.
    make_quad(quad, Affine{}, v.min.x + float(box[0]) * ux, v.min.y + float(box[1]) * uy,
              v.min.x + float(box[2]) * ux, v.min.y + float(box[3]) * uy, float(box[0]) * iw,
              float(box[1]) * ih, float(box[2]) * iw, float(box[3]) * ih, 0xFFFFFFFFu);
    // Counts the pictures used in this frame, kept ones included; pile_bake_calls counts the
    // strips drawn to make new ones.
    ++mask_pass_.piles_baked;
    return true;
}

// Returns the number of draw calls that went to the target; calls made while baking are counted
// apart in mask_pass_, which starts afresh here. All list pointers may be null.
int GlBatcher::submit(const GlFrame& f, Atlas& atlas) {
    int calls = 0;
    mask_pass_ = {};
    glViewport(0, 0, f.width_px, f.height_px);
    GLint depth_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    // glClear() obeys the scissor and the colour, depth and stencil write masks, so these are set
    // to known values first. Otherwise leftovers from earlier drawing could keep parts of the
    // target from being cleared.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    stencil_state_ = 0;
    // The clear colour is premultiplied like everything else drawn: red 1 at alpha 0.5 clears to
    // 0.5.
    float a = std::clamp(f.background.a, 0.0f, 1.0f);
    glClearColor(f.background.r * a, f.background.g * a, f.background.b * a, a);
    glClearStencil(0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
            (depth_bits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    // Comes after the clear, so without working shaders the target still gets its background.
    if (!setup()) return 0;

    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    glActiveTexture(GL_TEXTURE0);

    const DrawList empty;
    const DrawList& masks = f.masks ? *f.masks : empty;
    const DrawList& fixed = f.fixed_masks ? *f.fixed_masks : empty;
    const DrawList& world = f.world ? *f.world : empty;
    const DrawList& screen = f.screen ? *f.screen : empty;

    // The fixed masks as one quad over their picture, or (without one) quad by quad.
    const bool want_fixed = f.use_stencil && !fixed.quads.empty();
    const bool fixed_baked = want_fixed && bake_fixed(f, atlas);
    const bool fixed_as_quads = want_fixed && !fixed_baked;
    const int* box = fixed_box_px_;
    // An empty box means that no fixed mask touches the target. Nothing is drawn then, and there
    // is no fall back to single quads either, since the bake itself succeeded.
    const bool draw_baked = fixed_baked && box[2] > box[0] && box[3] > box[1];
    DrawQuad baked;
    if (draw_baked) {
        // Alpha 128 as the cutoff: the picture's texels are 0 or 1.
        const float iw = 1.0f / float(f.width_px), ih = 1.0f / float(f.height_px);
        make_quad(baked, Affine{}, float(box[0]), float(box[1]), float(box[2]), float(box[3]),
                  float(box[0]) * iw, float(box[1]) * ih, float(box[2]) * iw, float(box[3]) * ih,
                  0x80FFFFFFu);
    }

    // The settled piles as one quad each of their picture, or (without one) as strips.
    pile_quad_of_.assign(world.batches.size(), -1);
    // One entry of pile_quad_of_ stands for each world batch, -1 meaning drawn as it is. Both
    // lists are built anew each frame, while the textures behind them are kept.
    pile_quads_.clear();
    auto settled = [&world](std::size_t i, std::uint8_t mask) {
        const DrawBatch& b = world.batches[i];
        return b.kind == DrawBatch::Kind::Strip && b.line && b.line->draws_pile() && b.mask == mask;
    };
    for (std::size_t i = 0; i < world.batches.size(); ++i) {
        const std::uint8_t mask = world.batches[i].mask;
        if (!settled(i, mask)) continue;
        std::size_t end = i + 1;
        while (end < world.batches.size() && settled(end, mask)) ++end;
        DrawQuad q;
        // A run is made of neighbouring settled piles with one mask. If batches 4, 5 and 6 form
        // one, entry 4 gets the index of the quad and entries 5 and 6 get kInPicture. If baking
        // fails, all three keep -1.
        if (bake_piles(&world.batches[i], end - i, f, atlas, q)) {
            pile_quad_of_[i] = int(pile_quads_.size());
            pile_quads_.push_back(q);
            for (std::size_t k = i + 1; k < end; ++k) pile_quad_of_[k] = kInPicture;
        }
        // Goes on after the whole run, baked or not; the loop's own step adds the last one.
        i = end - 1;
    }

    // Layout of the shared buffer: baked mask quad, fixed masks, moving masks, world, screen, pile
    // quads. The same offsets are used for the upload and for the draws, so a new part has to be
    // added to both. One baked quad and 10 mask quads put the world at byte 880.
    const std::size_t baked_bytes = draw_baked ? sizeof(DrawQuad) : 0;
    const std::size_t fixed_bytes = fixed_as_quads ? fixed.quads.size() * sizeof(DrawQuad) : 0;
    const std::size_t mask_bytes = masks.quads.size() * sizeof(DrawQuad);
    const std::size_t world_bytes = world.quads.size() * sizeof(DrawQuad);
    const std::size_t screen_bytes = screen.quads.size() * sizeof(DrawQuad);
    const std::size_t masks_at = baked_bytes + fixed_bytes;
    const std::size_t world_at = masks_at + mask_bytes;
    const std::size_t screen_at = world_at + world_bytes;
    const std::size_t piles_at = screen_at + screen_bytes;
    const std::size_t pile_bytes = pile_quads_.size() * sizeof(DrawQuad);
    const std::size_t total = piles_at + pile_bytes;

    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    if (total > 0) {
        // A fresh store each frame, so the driver never waits on the last frame's draws.
        if (total > vertex_capacity_) vertex_capacity_ = total + total / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_capacity_), nullptr, GL_STREAM_DRAW);
        auto put = [](std::size_t at, std::size_t bytes, const void* data) {
            if (bytes) glBufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(bytes), data);
        };
        put(0, baked_bytes, &baked);
        put(baked_bytes, fixed_bytes, fixed.quads.data());
        put(masks_at, mask_bytes, masks.quads.data());
        put(world_at, world_bytes, world.quads.data());
        put(screen_at, screen_bytes, screen.quads.data());
        put(piles_at, pile_bytes, pile_quads_.data());
    }

    float proj[16];
    ortho(proj, f.world_view);
    float px_proj[16];
    ortho(px_proj, ViewRect{{0, 0}, {float(f.width_px), float(f.height_px)}});

    // The world stays inside the game area; the screen layers may use the whole target.
    const bool banded = f.game_height_px > 0 && f.game_height_px < f.height_px;
    if (banded) {
        // Only clips: the world keeps the projection and viewport of the whole target. The
        // scissor's y counts from the bottom edge.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, f.game_bottom_px, f.width_px, f.game_height_px);
    }

    if (f.count_pixels) {
        // What the draws below cover: the world and the masks inside the game area, the
        // screen layers anywhere on the target.
        float world_px[4];
        world_to_px(world_px, f.world_view, f.width_px, f.height_px);
        // The baked mask quad and the screen lists are in pixels already, so their mapping is the
        // identity.
        const float px[4] = {1, 0, 1, 0};
        const float whole[4] = {0, 0, float(f.width_px), float(f.height_px)};
        const float band[4] = {
            0, banded ? float(f.game_bottom_px) : 0, float(f.width_px),
            banded ? float(f.game_bottom_px + f.game_height_px) : float(f.height_px)};
        double& sum = mask_pass_.shaded_px;
        if (draw_baked) sum += quad_area(baked, px, band);
        if (fixed_as_quads) count_list(fixed, world_px, band, nullptr);
        if (f.use_stencil) count_list(masks, world_px, band, nullptr);
        count_list(world, world_px, band, &pile_quad_of_);
        count_list(screen, px, whole, nullptr);
    }

    // 1. Masks into the stencil: every mask writes 1, colours untouched.
    const bool moving = f.use_stencil && !masks.batches.empty();
    if (draw_baked || fixed_as_quads || moving) {
        glUseProgram(mask_program_);
        glUniform1i(mask_tex_, 0);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDisable(GL_BLEND);
        glEnable(GL_STENCIL_TEST);
        // Each fragment that the mask shader does not discard writes 1. Overlapping masks leave 1
        // as well, so the stencil tells only whether a mask covers a pixel, not how many do.
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        // Matches no mask value, so the first set_mask_state() afterwards sets the stencil up
        // afresh instead of trusting the cache.
        stencil_state_ = -1;
        if (draw_baked) {
            glUniformMatrix4fv(mask_proj_, 1, GL_FALSE, px_proj);
            glBindTexture(GL_TEXTURE_2D, fixed_texture_);
            set_pointers(0);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            ++calls;
            ++mask_pass_.stencil_quads;
        }
        // The baked quad was in pixels; the single masks are in world units and need the world's
        // projection again.
        glUniformMatrix4fv(mask_proj_, 1, GL_FALSE, proj);
        if (fixed_as_quads) {
            draw_mask_batches(fixed, baked_bytes, atlas, calls);
            mask_pass_.stencil_quads += int(fixed.quads.size());
        }
        if (moving) {
            draw_mask_batches(masks, masks_at, atlas, calls);
            mask_pass_.stencil_quads += int(masks.quads.size());
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // 2. The world in drawing order, premultiplied "over".
    glUseProgram(sprite_program_);
    glUniformMatrix4fv(sprite_proj_, 1, GL_FALSE, proj);
    glUniform1i(sprite_tex_, 0);
    glEnable(GL_BLEND);
    // Colours are premultiplied, so the source is added as it is: red 0.5 at alpha 0.5 over white
    // gives 0.5 + 1 * 0.5 = 1 in the red channel.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With a depth buffer the opaque quads go first, nearest first, each writing its place in
    // the order as depth, so that the pixels they hide are never shaded; then the rest, back to
    // front, blended and depth-tested against them without writing depth.
    // Each quad needs a depth step of its own, and strips half one, with room to spare.
    const std::size_t most_quads = std::size_t(1) << (std::min(int(depth_bits), 24) - 4);
    // If one condition fails, everything is drawn back to front without depth. With 16 bits of
    // depth the limit is 4,096 quads, which leaves about 16 depth values between neighbours and 8
    // for a strip's half step.
    const bool by_depth = f.depth_pass && depth_bits >= 16 && world.quads.size() < most_quads &&
                          has_opaque(world) && grow_orders(world.quads.size());
    last_by_depth_ = by_depth;
    if (by_depth) {
        // Spreads the orders over z from 0.99 down to -0.99. For 99 quads the step is 0.0198: the
        // first lies at 0.9702 and the last at -0.9702, and a strip after the last, at order 99.5,
        // is still in front of the near plane's limit.
        glUniform1f(sprite_order_step_, 1.98f / float(world.quads.size() + 1));
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        draw_opaque_front_to_back(world, world_at, atlas, calls, f.use_stencil);
        glEnable(GL_BLEND);
        // Blended quads are tested against the opaque ones but must not hide each other, because
        // their order already gives the right result.
        glDepthMask(GL_FALSE);
    }
    draw_list(world, world_at, atlas, calls, f.use_stencil, &pile_quad_of_, piles_at, by_depth);
    if (by_depth) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // The order array would otherwise stay on with an old offset, and later draws would fetch
        // from it. With order and step at 0, the screen layers and the next frame's bakes are back
        // at one common depth.
        glDisableVertexAttribArray(kOrder);
        glVertexAttrib1f(kOrder, 0);
        glUniform1f(sprite_order_step_, 0);
    }

    if (banded) glDisable(GL_SCISSOR_TEST);

    // 3. The screen layers in pixels, masks not applying.
    if (!screen.batches.empty()) {
        glUniformMatrix4fv(sprite_proj_, 1, GL_FALSE, px_proj);
        // No stencil and no pile table: masks are ignored and lines are drawn as strips.
        draw_list(screen, screen_at, atlas, calls, false);
    }
    // Leaves the stencil test off for whatever draws next, even when the world was empty and the
    // state was still the mask pass's -1.
    set_mask_state(0);
    return calls;
}

// Needs the GL context current. The lists are emptied afterwards, since GL may hand out the same
// names again and a second deletion would hit the new objects.
void DeadGl::free() {
    if (!buffers.empty()) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    if (!framebuffers.empty())
        glDeleteFramebuffers(GLsizei(framebuffers.size()), framebuffers.data());
    if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    buffers.clear();
    framebuffers.clear();
    textures.clear();
}

// Makes no GL calls, only hands the names over, so it does not need a current context;
// DeadGl::free() deletes them later. Names and versions are reset together, as a kept version
// could make bind_strip() skip filling a new buffer.
void GlBatcher::forget_line(LineRenderer& line, DeadGl& dead) {
    auto& gpu = line.gpu_;
    if (gpu.buffer) dead.buffers.push_back(gpu.buffer);
    if (gpu.framebuffer) dead.framebuffers.push_back(gpu.framebuffer);
    if (gpu.texture) dead.textures.push_back(gpu.texture);
    gpu.buffer = gpu.texture = gpu.framebuffer = 0;
    gpu.version = gpu.baked_version = 0;
    gpu.width_px = gpu.height_px = 0;
}

// Deletes the batcher's own objects and those collected in `dead`. Objects still held by lines are
// not reached from here; they have to come through forget_line().
void GlBatcher::release(DeadGl& dead) {
    dead.free();
    if (sprite_program_) glDeleteProgram(sprite_program_);
    if (mask_program_) glDeleteProgram(mask_program_);
    if (vertex_buffer_) glDeleteBuffers(1, &vertex_buffer_);
    if (index_buffer_) glDeleteBuffers(1, &index_buffer_);
    if (reversed_index_buffer_) glDeleteBuffers(1, &reversed_index_buffer_);
    if (order_buffer_) glDeleteBuffers(1, &order_buffer_);
    sprite_program_ = mask_program_ = vertex_buffer_ = index_buffer_ = 0;
    reversed_index_buffer_ = order_buffer_ = 0;
    // The capacities must go with the buffers: with the old number grow_orders() would take a new,
    // empty order buffer for a filled one.
    vertex_capacity_ = order_capacity_ = 0;
    sprite_order_step_ = -1;
    // Lets the next submit() run setup() again, also after an earlier failure.
    made_ = failed_ = false;
    if (fixed_framebuffer_) glDeleteFramebuffers(1, &fixed_framebuffer_);
    if (fixed_texture_) glDeleteTextures(1, &fixed_texture_);
    fixed_framebuffer_ = fixed_texture_ = 0;
    fixed_width_px_ = fixed_height_px_ = 0;
    // The framebuffer refusals are forgotten too, so baking gets a new try with the next set of GL
    // objects.
    fixed_built_ = fixed_unusable_ = false;
    piles_unusable_ = false;
    pile_quad_of_.clear();
    pile_quads_.clear();
}

}  // namespace engine
