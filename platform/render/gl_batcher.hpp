#pragma once
// The GL half of the renderer: shaders, the one vertex buffer of the frame, the shared quad index
// buffer, the stencil states of the masks, the cached buffers of line strips, and the picture of
// the fixed masks (drawn into a texture of the target's size when they change, so the stencil
// pass fills one quad for all of them), and the pictures of the settled line piles (likewise: a
// pile's strips are drawn into a texture when it changes, and the frame draws one quad of it).
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/draw_list.hpp"

namespace engine {

class Atlas;
class LineRenderer;

// One frame as GL draws it.
struct GlFrame {
    int width_px = 0, height_px = 0;
    Color background{0, 0, 0, 1};  // straight RGBA
    ViewRect world_view{};         // world rect under the whole target
    // The world is drawn only in this band of the target (a banner may keep strips above and
    // below).
    int game_bottom_px = 0, game_height_px = 0;  // height 0: the whole target
    const DrawList* masks = nullptr;             // quads whose alpha carries the cutoff
    // The fixed masks' quads (as `masks`) and a number that changes whenever they do.
    const DrawList* fixed_masks = nullptr;
    std::uint64_t fixed_version = 0;
    const DrawList* world = nullptr;
    const DrawList* screen = nullptr;  // in pixels
    bool use_stencil = false;
    // Adds up the pixels every draw covers (GlMaskPass::shaded_px); it costs some CPU time.
    bool count_pixels = false;
    // Opaque world quads first, nearest first, when the target has a depth buffer.
    bool depth_pass = true;
};

// GL objects of lines that left the renderer, deleted when GL is next current.
struct DeadGl {
    std::vector<unsigned> buffers, textures, framebuffers;
    bool empty() const { return buffers.empty() && textures.empty() && framebuffers.empty(); }
    // Deletes them all (GL must be current).
    void free();
};

// What the stencil pass of the last submit drew, and what making pictures cost.
struct GlMaskPass {
    // Quads written into the stencil: the fixed masks count as one when their picture is used.
    int stencil_quads = 0;
    // Draw calls spent drawing the fixed masks into their picture (0 when it was still good).
    int bake_calls = 0;
    // Pictures of settled piles drawn (piles next to each other in the drawing order with one
    // mask state share one), and draw calls spent making those pictures.
    int piles_baked = 0;
    int pile_bake_calls = 0;
    // With GlFrame::count_pixels: the pixels shaded, summed over every draw call of the submit
    // (the area of each quad, strip and mask quad clipped to what it is drawn into, the
    // pictures made on the way included).
    double shaded_px = 0;
};

class GlBatcher {
public:
    GlBatcher() = default;
    GlBatcher(const GlBatcher&) = delete;
    GlBatcher& operator=(const GlBatcher&) = delete;

    // Draws the frame; returns the number of draw calls made.
    int submit(const GlFrame& frame, Atlas& atlas);
    // Deletes the line's buffer copy and its pile picture (it leaves the renderer).
    static void forget_line(LineRenderer& line, DeadGl& dead);
    // Deletes every GL object this made; the next submit makes them again.
    void release(DeadGl& dead);
    // The shaders compiled and linked (false after a failure, which is logged once).
    bool ok() const { return !failed_; }
    // What the last submit's stencil pass drew, for the frame's stats.
    const GlMaskPass& last_mask_pass() const { return mask_pass_; }
    // The last frame drew its opaque quads first, front to back, against a depth buffer.
    bool last_used_depth() const { return last_by_depth_; }

private:
    bool setup();
    void set_pointers(std::uintptr_t byte_offset) const;
    // Draws the batches; a strip batch with a quad in `piles` (by batch index) is drawn as that
    // quad (at pile_base_bytes) over its pile's picture.
    void draw_list(const DrawList& list, std::uintptr_t base_bytes, Atlas& atlas, int& calls,
                   bool stencil_allowed, const std::vector<int>* piles = nullptr,
                   std::uintptr_t pile_base_bytes = 0, bool after_opaque = false);
    // The opaque quad batches last to first, each batch's quads last to first, depth written.
    void draw_opaque_front_to_back(const DrawList& list, std::uintptr_t base_bytes, Atlas& atlas,
                                   int& calls, bool stencil_allowed);
    // Points the order attribute (a quad's place in its list, 1 for the first) at a quad.
    void set_order_pointer(std::uint32_t first_quad) const;
    static bool has_opaque(const DrawList& list);
    // Makes the order buffer hold at least `quads` quads' orders.
    bool grow_orders(std::size_t quads);
    void set_mask_state(std::uint8_t mask);
    // Adds the area of the list's draws, clipped to the box (see count_area in the .cpp).
    void count_list(const DrawList& list, const float (&to_px)[4], const float (&box)[4],
                    const std::vector<int>* piles);
    // Brings the fixed masks' picture up to date; false when it cannot be had.
    bool bake_fixed(const GlFrame& frame, Atlas& atlas);
    void draw_mask_batches(const DrawList& list, std::uintptr_t base_bytes, Atlas& atlas,
                           int& calls);
    // Binds the line's buffer, sent again when its strip changed; the strip's vertex count.
    std::size_t bind_strip(LineRenderer& line);
    // Brings the picture of a run of pile strips (kept by the first one's line) up to date and
    // puts the quad that shows it into `quad`; false when it cannot be had (the strips are drawn
    // instead).
    bool bake_piles(const DrawBatch* run, std::size_t count, const GlFrame& frame, Atlas& atlas,
                    DrawQuad& quad);

    unsigned sprite_program_ = 0, mask_program_ = 0;
    int sprite_proj_ = -1, sprite_tex_ = -1, mask_proj_ = -1, mask_tex_ = -1;
    unsigned vertex_buffer_ = 0, index_buffer_ = 0;
    std::size_t vertex_capacity_ = 0;
    // The depth pass: quad indices last to first, and every vertex's quad order.
    unsigned reversed_index_buffer_ = 0, order_buffer_ = 0;
    std::size_t order_capacity_ = 0;  // quads
    int sprite_order_step_ = -1;
    bool last_by_depth_ = false;
    bool failed_ = false;
    bool made_ = false;
    int stencil_state_ = -1;
    GlMaskPass mask_pass_;

    // The fixed masks' picture: colour 1 where they write the stencil, 0 elsewhere, texel for
    // pixel of the target; what it was drawn from; and the pixel box holding all of it.
    unsigned fixed_texture_ = 0, fixed_framebuffer_ = 0;
    int fixed_width_px_ = 0, fixed_height_px_ = 0;
    ViewRect fixed_view_{};
    std::uint64_t fixed_built_version_ = 0;
    bool fixed_built_ = false;
    bool fixed_unusable_ = false;  // no framebuffer can be made: the quads are drawn each frame
    bool warned_fixed_size_ = false;
    int fixed_box_px_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1

    // For each batch of the world list, the index of its pile quad in pile_quads_ (-1: none;
    // kInPicture: in the picture of an earlier batch's quad).
    static constexpr int kInPicture = -2;
    std::vector<int> pile_quad_of_;
    std::vector<DrawQuad> pile_quads_;
    bool piles_unusable_ = false;  // no framebuffer can be made: piles are drawn as strips
    bool warned_pile_size_ = false;
};

}  // namespace engine
