#pragma once
// The GL half of the renderer: shaders, the one vertex buffer of the frame, the shared quad index
// buffer, the stencil states of the masks, and the cached buffers of line strips.
#include <cstdint>

#include "platform/core/math.hpp"
#include "platform/render/draw_list.hpp"

namespace engine {

class Atlas;
class LineRenderer;

// One frame as GL draws it.
struct GlFrame {
    int width_px = 0, height_px = 0;
    Color background{0, 0, 0, 1};     // straight RGBA
    ViewRect world_view{};            // world rect shown
    const DrawList* masks = nullptr;  // quads whose alpha carries the cutoff
    const DrawList* world = nullptr;
    const DrawList* screen = nullptr;  // in pixels
    bool use_stencil = false;
};

class GlBatcher {
public:
    GlBatcher() = default;
    GlBatcher(const GlBatcher&) = delete;
    GlBatcher& operator=(const GlBatcher&) = delete;

    // Draws the frame; returns the number of draw calls made.
    int submit(const GlFrame& frame, Atlas& atlas);
    // Deletes the line's buffer copy (it leaves the renderer).
    static void forget_line(LineRenderer& line, std::vector<unsigned>& dead_buffers);
    // Deletes every GL object this made; the next submit makes them again.
    void release(std::vector<unsigned>& dead_buffers);
    // The shaders compiled and linked (false after a failure, which is logged once).
    bool ok() const { return !failed_; }

private:
    bool setup();
    void set_pointers(std::uintptr_t byte_offset) const;
    void draw_list(const DrawList& list, std::uintptr_t base_bytes, Atlas& atlas, int& calls,
                   bool stencil_allowed);
    void set_mask_state(std::uint8_t mask);

    unsigned sprite_program_ = 0, mask_program_ = 0;
    int sprite_proj_ = -1, sprite_tex_ = -1, mask_proj_ = -1, mask_tex_ = -1;
    unsigned vertex_buffer_ = 0, index_buffer_ = 0;
    std::size_t vertex_capacity_ = 0;
    bool failed_ = false;
    bool made_ = false;
    int stencil_state_ = -1;
};

}  // namespace engine
