#pragma once
// A GLES 2 context without a window (EGL on Mesa: surfaceless, else a small pbuffer) drawing into
// a framebuffer object of a given size, so that tests and `--headless --screenshot` draw on a
// machine with no display. A machine without a GPU gets llvmpipe, which is fine.
#include <memory>
#include <string>

#include "platform/render/image_file.hpp"

namespace engine {

class OffscreenGl {
public:
    // A context with a target of width × height pixels, current on this thread; nothing (and
    // the reason in `why`) when no EGL display or GLES 2 context can be made.
    static std::unique_ptr<OffscreenGl> create(int width_px, int height_px, std::string* why);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Makes the context current on this thread and binds the target; false when EGL refuses.
    bool make_current();
    // Changes the target size (contents are lost); false when the framebuffer cannot be made.
    bool resize(int width_px, int height_px);
    int width() const { return width_; }
    int height() const { return height_; }
    // The target's pixels, top row first, as drawn (premultiplied colours over the background).
    RgbaImage read_pixels() const;
    // "llvmpipe (LLVM ...)" and the like, for logs.
    std::string renderer_name() const;

private:
    OffscreenGl() = default;
    bool make_target(std::string* why);
    void free_target();

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface, only when surfaceless is not offered
    unsigned framebuffer_ = 0, colour_ = 0, stencil_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
