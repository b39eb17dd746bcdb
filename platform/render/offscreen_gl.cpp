/*
 * Builds a GLES 2 context through EGL and a framebuffer object that takes the place of a window,
 * for callers to draw into and read back. create() goes from display to configuration, context,
 * optional pbuffer and target; what it has made so far is kept in the object, so an early return
 * releases it through the destructor. The colour texture, stencil and framebuffer are made and
 * freed together by make_target() and free_target(), which act on whichever context is current, so
 * their callers see to that first. The EGL display is shared by the process; the rest belongs to
 * one object.
 */
#include "platform/render/offscreen_gl.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "platform/core/log.hpp"

namespace engine {
namespace {

// The display stays initialised for the life of the process: several contexts (one per test
// suite, a screenshot run) share it, and terminating it under a live context would break that.
EGLDisplay shared_display(std::string* why) {
    // Static, so the outcome of the first call holds for later ones: a failed start is not tried
    // again, and its stored reason is handed out instead.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    static std::string failure;
    if (tried) {
        if (display == EGL_NO_DISPLAY && why) *why = failure;
        return display;
    }
    tried = true;
    // Asked without a display, EGL lists its client extensions, or gives null where it has no such
    // list. Null counts as neither extension being there.
    const char* client_ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    bool has_platform = client_ext && std::strstr(client_ext, "EGL_EXT_platform_base");
    bool has_surfaceless = client_ext && std::strstr(client_ext, "EGL_MESA_platform_surfaceless");
    EGLDisplay d = EGL_NO_DISPLAY;
    if (has_platform && has_surfaceless) {
        auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (get_platform_display) {
            d = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr)) d = EGL_NO_DISPLAY;
        }
    }
    // Also reached when the surfaceless display exists but does not initialise, since d is set
    // back to none above.
    if (d == EGL_NO_DISPLAY) {
        d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr)) d = EGL_NO_DISPLAY;
    }
    if (d == EGL_NO_DISPLAY) {
        failure =
            "no EGL display could be initialised (neither surfaceless nor default); EGL error 0x" +
            log::concat(std::hex, eglGetError());
        if (why) *why = failure;
    }
    display = d;
    return display;
}

// Looks for the name as a whole word in the space-separated list. A bare strstr would also accept
// a longer name that contains it, so EGL_KHR_surfaceless_context would be found in
// EGL_KHR_surfaceless_context_x. The p == ext test comes first so that p[-1] is not read before
// the start of the string.
bool has_extension(EGLDisplay d, const char* name) {
    const char* ext = eglQueryString(d, EGL_EXTENSIONS);
    if (!ext) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(ext, name); p; p = std::strstr(p + 1, name))
        if ((p == ext || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The same whole-word search over the GL list. It needs a current context, which make_target() has
// by the time it asks.
bool gl_has_extension(const char* name) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(ext, name); p; p = std::strstr(p + 1, name))
        if ((p == ext || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create(int width_px, int height_px, std::string* why) {
    std::string dummy;
    // From here on why is not null, so the failure paths and make_target() write to it unchecked.
    if (!why) why = &dummy;
    if (width_px <= 0 || height_px <= 0 || width_px > 16384 || height_px > 16384) {
        *why = "bad target size " + std::to_string(width_px) + "x" + std::to_string(height_px);
        return nullptr;
    }
    EGLDisplay d = shared_display(why);
    if (d == EGL_NO_DISPLAY) return nullptr;
    // The bound API is state of the calling thread and decides which kind of context
    // eglCreateContext makes, so it is set before each creation.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *why = "EGL cannot bind the OpenGL ES API";
        return nullptr;
    }
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    gl->display_ = d;

    // The sizes are minimums. The picture goes to the framebuffer object, so this configuration
    // serves to make the context and, where needed, the pbuffer.
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL can succeed and still match nothing, so a refused call is folded into the same case,
    // count == 0. The context can then still be made if one of the two extensions below allows it
    // to have no configuration.
    if (!eglChooseConfig(d, config_attribs, &config, 1, &count)) count = 0;
    bool no_config_ok = has_extension(d, "EGL_KHR_no_config_context") ||
                        has_extension(d, "EGL_MESA_configless_context");
    if (count == 0 && !no_config_ok) {
        *why = "EGL offers no GLES 2 configuration";
        return nullptr;
    }
    const EGLint context_attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx =
        eglCreateContext(d, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, context_attribs);
    if (ctx == EGL_NO_CONTEXT) {
        *why = "EGL cannot create a GLES 2 context; EGL error 0x" +
               log::concat(std::hex, eglGetError());
        return nullptr;
    }
    // Stored before the later steps, so that the destructor destroys the context if one of them
    // fails.
    gl->context_ = ctx;
    // Without this extension a context needs a surface to become current, so a 1 x 1 pbuffer is
    // made, and that in turn needs a configuration. With it, surface_ stays null, which is
    // EGL_NO_SURFACE.
    if (!has_extension(d, "EGL_KHR_surfaceless_context")) {
        if (count == 0) {
            *why = "EGL has neither surfaceless contexts nor a pbuffer configuration";
            return nullptr;
        }
        const EGLint pbuffer_attribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d, config, pbuffer_attribs);
        if (s == EGL_NO_SURFACE) {
            *why =
                "EGL cannot create a pbuffer; EGL error 0x" + log::concat(std::hex, eglGetError());
            return nullptr;
        }
        gl->surface_ = s;
    }
    if (!eglMakeCurrent(d, gl->surface_, gl->surface_, ctx)) {
        *why = "EGL cannot make the context current; EGL error 0x" +
               log::concat(std::hex, eglGetError());
        return nullptr;
    }
    // make_target() takes the size from these members, and its GL calls need the context made
    // current just above.
    gl->width_ = width_px;
    gl->height_ = height_px;
    if (!gl->make_target(why)) return nullptr;
    return gl;
}

// GL objects can be deleted only while their context is current; otherwise they go with the
// context, which shares them with no other. The context is released from this thread first,
// because EGL puts off destroying one that is still current.
OffscreenGl::~OffscreenGl() {
    if (!display_) return;
    if (context_ && eglGetCurrentContext() == context_) free_target();
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
}

// The framebuffer binding is part of the context's state and may have been changed by other
// drawing, so it is set again here. The viewport is left as it was.
bool OffscreenGl::make_current() {
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
        log::error("offscreen GL: cannot make the context current; EGL error 0x", std::hex,
                   eglGetError());
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool OffscreenGl::resize(int width_px, int height_px) {
    if (width_px <= 0 || height_px <= 0 || width_px > 16384 || height_px > 16384) {
        log::error("offscreen GL: bad target size ", width_px, "x", height_px);
        return false;
    }
    // Returns before touching EGL or GL, so a call with the present size does not make the context
    // current.
    if (width_px == width_ && height_px == height_) return true;
    if (!make_current()) return false;
    free_target();
    width_ = width_px;
    height_ = height_px;
    std::string why;
    if (!make_target(&why)) {
        log::error("offscreen GL: ", why);
        return false;
    }
    return true;
}

// Expects the three object names to be zero, as glGen* overwrites them without deleting what they
// named. Success leaves the framebuffer bound; failure leaves all three names zero.
bool OffscreenGl::make_target(std::string* why) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
    if (max_size > 0 && (width_ > max_size || height_ > max_size)) {
        *why = "target " + std::to_string(width_) + "x" + std::to_string(height_) +
               " is larger than the GL limit " + std::to_string(max_size);
        return false;
    }
    // A texture as the colour attachment: RGBA8 textures are core GLES 2, RGBA8 renderbuffers
    // are not.
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // Only level 0 exists, so the default mipmapping filter would leave the texture incomplete for
    // sampling. Core GLES 2 also asks for clamping when a side is not a power of two, as in 1280 x
    // 720.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);

    // The stencil for sprite masks: packed depth-stencil where offered (the most portable),
    // else the core 8-bit stencil renderbuffer.
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    bool packed = gl_has_extension("GL_OES_packed_depth_stencil");
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        // GLES 2 has no joint depth-stencil attachment point, so the one renderbuffer is attached
        // at both.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *why = "the offscreen framebuffer is incomplete (status 0x" +
               log::concat(std::hex, status) + ")";
        free_target();
        return false;
    }
    // A new context takes its viewport from its first surface, here 1 x 1 or none at all, and a
    // resize does not move it, so it is set with each new target.
    glViewport(0, 0, width_, height_);
    return true;
}

// Needs the owning context to be current. With the names back at zero, a second call deletes
// nothing.
void OffscreenGl::free_target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    framebuffer_ = colour_ = stencil_ = 0;
}

RgbaImage OffscreenGl::read_pixels() const {
    // GL calls go to the current context, where framebuffer_ could name some other object, so the
    // call gives an empty image instead of reading.
    if (eglGetCurrentContext() != context_) {
        log::error("offscreen GL: read_pixels while another context is current");
        return {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return read_framebuffer(width_, height_);
}

std::string OffscreenGl::renderer_name() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " | " + (v ? v : "?");
}

}  // namespace engine
