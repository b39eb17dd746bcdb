#pragma once
// The renderer: draws the current scene through the main camera with OpenGL ES 2 (GLSL ES 1.00,
// WebGL 1 alike), and runs the frame animations and particle effects in the animation phase.
//
// A frame: clear to the camera's background; the sprite masks of the view into the stencil in one
// batched pass (the fixed ones as one quad over a picture of them, made when they change); then
// every visible sprite, line and particle effect of the view in drawing order (order, then
// farther first, then older first), as few draw calls as the order allows — one per change of
// atlas page or mask state; then the screen layers (the UI) in pixels.
// Drawables join the renderer's lists when enabled and leave when disabled, so inactive things
// and things outside the view cost next to nothing.
//
// Fill is what a phone's GPU spends first, so a frame shades as few pixels as gives the same
// picture (set_fill_saving): a sprite draws only the part of its picture that shows (the
// convex outline of its visible texels, as a fan of triangles, or their rect); what the
// opaque parts of pictures drawn later hide (the upright ones, in the world and in the screen
// layers) is left out, or drawn in pieces around them; large runs of opaque pictures are drawn
// without blending. On a target with a depth buffer those unblended runs of the world go first,
// nearest first, each quad's place in the drawing order as its depth, and the rest follows back
// to front, blended and depth-tested (without writing depth): pixels hidden by an opaque
// picture in front, turned or not, are never shaded (set_depth_pass).
//
// The renderer needs only a current GLES 2 context and the size of the target: the SDL backend
// gives it its window's context, OffscreenGl gives it a framebuffer with no window.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/atlas.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/gl_batcher.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

class SpriteRenderer;
class SpriteMask;
class LineRenderer;
class ParticleSystem;
class FrameAnimation;

// What the last frame drew.
struct FrameStats {
    // GL draw calls (for build_frame: the calls draw_frame would make).
    int draw_calls = 0;
    int sprites_drawn = 0;
    // Enabled sprites skipped because they lie outside the view.
    int sprites_culled = 0;
    int masks_drawn = 0;
    int masks_culled = 0;
    int lines_drawn = 0;
    // Sprites, lines and effects left out because opaque pictures drawn over them hide them
    // completely (with the fill savings on).
    int hidden = 0;
    // Quads drawn as pieces around the opaque quads drawn over them (with the fill savings).
    int cut = 0;
    int particles_drawn = 0;
    int quads = 0;
    // Quads written into the stencil: all the fixed masks together count as one, drawn from
    // their picture (made when they or the view change).
    int stencil_quads = 0;
    // Draw calls that made that picture this frame (draw_frame only; not in draw_calls).
    int mask_bake_calls = 0;
    // Pictures of settled line piles drawn, one quad each (draw_frame only; piles next to each
    // other in the drawing order with one mask share one), and the draw
    // calls that made such pictures this frame (not in draw_calls).
    int piles_baked = 0;
    int pile_bake_calls = 0;
    // With count_pixels on (draw_frame only): the pixels every draw call of the frame covered,
    // and that divided by the target's pixels (how many times over the frame was painted).
    double shaded_px = 0;
    double overdraw = 0;
    // The world's opaque quads were drawn first against the depth buffer (draw_frame only).
    bool depth_pass = false;
};

// Quads in screen pixels (origin bottom-left, y up) that a screen layer adds to the frame.
class ScreenQuads {
public:
    // `covers`, when given, gets for each quad added the pixel rect it paints opaque (empty,
    // max below min, when none).
    ScreenQuads(DrawList& list, Atlas& atlas, std::vector<ViewRect>* covers = nullptr)
        : list_(list), atlas_(atlas), covers_(covers) {}
    // The part [part_min, part_max] (fractions of the picture from its bottom-left) of a picture
    // over the pixel corners bottom-left, bottom-right, top-right, top-left; an empty picture
    // draws a plain rect of the tint. A missing picture draws nothing.
    void add(Picture picture, const Vec2 (&corners_px)[4], Color tint, Vec2 part_min = {0, 0},
             Vec2 part_max = {1, 1});
    // An axis-aligned rect.
    void add_rect(Picture picture, Vec2 min_px, Vec2 max_px, Color tint);

private:
    DrawList& list_;
    Atlas& atlas_;
    std::vector<ViewRect>* covers_;
};

// Something drawn over the world in screen pixels: the UI canvases.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    // Adds this frame's quads for a target of width × height pixels.
    virtual void draw_screen(ScreenQuads& out, int width_px, int height_px) = 0;
};

class Renderer : public Subsystem {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Advances the frame animations and the particle effects (Phase::Animation).
    void run(Phase phase) override;
    // The next frame drawn is the new scene's first: pack pages it does not draw (and no one
    // asked for ahead, prepare_pages) stop being textures then.
    void on_scene_unloading() override {
        release_due_ = true;
        ++scene_changes_;
    }

    // Asks for pages of the pack ahead of their first draw (the next scene's, while the loading
    // scene runs): draw_frame uploads one a frame after drawing, as long as
    // the textures stay within kPrepareMax_bytes (the rest upload when first drawn), and the
    // next scene change keeps them.
    void prepare_pages(const std::vector<int>& pack_pages);
    // The pack pages asked for that are not textures yet.
    int pages_to_prepare() const { return pages_to_prepare_; }
    // Pages asked for ahead that a frame uploads (one takes a few milliseconds; the loading
    // scene's five seconds have 300 frames).
    static constexpr int kPreparePagesPerFrame = 1;
    // Texture memory that pages asked for ahead may fill up to.
    static constexpr std::size_t kPrepareMax_bytes = std::size_t(64) << 20;

    // The pictures; fill it from the asset pack (atlas().load_pack) or from raw pixels.
    Atlas& atlas() { return atlas_; }

    // Draws the current scene into the bound framebuffer of width × height pixels. Needs a
    // current GLES 2 context; GL objects are made on first use.
    void draw_frame(int width_px, int height_px);
    // Builds the frame's draw list (culling, sorting, batching, vertices) without any GL call.
    void build_frame(int width_px, int height_px);
    const FrameStats& last_frame_stats() const { return stats_; }
    // Whether draw_frame adds up the pixels it shades (FrameStats::shaded_px; it costs some CPU
    // time, so it is off unless asked for).
    void set_count_pixels(bool on) { count_pixels_ = on; }
    // Whether frames spend less fill on the same picture: large opaque pictures are drawn
    // without blending, and what opaque pictures hide completely is left out. On by default;
    // off draws every visible thing blended, in full (the pixel comparisons use it).
    void set_fill_saving(bool on) { fill_saving_ = on; }
    bool fill_saving() const { return fill_saving_; }
    // Whether, on a target with a depth buffer, the opaque quads of the world are drawn first,
    // nearest first, so that what they hide is never shaded (FrameStats::depth_pass). On by
    // default; the picture is the same either way.
    void set_depth_pass(bool on) { depth_pass_ = on; }
    // The world rect the last frame showed.
    ViewRect last_view() const { return view_; }
    // The draw list of the last frame (the world part), for tests and tools.
    const DrawList& last_draw_list() const { return world_; }

    // Frees every GL object (textures, buffers, programs). Call with the context current before
    // destroying it; the renderer makes them again when it next draws.
    void release_gl();

    void add_screen_layer(ScreenLayer* layer);
    void remove_screen_layer(ScreenLayer* layer);

    // ---- used by the drawable components when they are enabled and disabled ----
    void add(SpriteRenderer* s);
    void remove(SpriteRenderer* s);
    void add(SpriteMask* m);
    void remove(SpriteMask* m);
    void add(LineRenderer* l);
    void remove(LineRenderer* l);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    void add(FrameAnimation* a);
    void remove(FrameAnimation* a);

private:
    struct Item {
        std::uint64_t key;           // drawing order, then depth (farther first)
        std::uint64_t serial;        // creation order of the object, then the kind of drawable
        std::uint32_t first, count;  // quads in scratch_
        int page;
        std::uint8_t mask;
        LineRenderer* line;   // a strip instead of quads
        bool opaque = false;  // quads of an opaque picture, tint alpha 1
        bool hidden = false;  // covered by opaque quads drawn after it
        bool covers = false;  // paints `cover` opaque (a sprite's solid part, unmasked)
        ViewRect cover{};
        // A sprite drawn as its picture's outline: its trimmed rect in scratch_ (else kNoRect).
        std::uint32_t rect = kNoRect;
    };
    static constexpr std::uint32_t kNoRect = ~std::uint32_t(0);
    // Leaves out, or draws in pieces around, what opaque quads drawn after it cover: in the
    // screen layers, and in the world (the screen layers' opaque quads covering it too).
    void save_fill(int width_px, int height_px);
    struct MaskQuad {
        int page;
        DrawQuad quad;
    };
    void gather_sprites();
    void gather_masks();
    void gather_lines();
    void gather_particles();
    void emit_sprite(const SpriteRenderer& s, const AtlasPicture& pic);

    Engine& engine_;
    Atlas atlas_;
    SlotList<SpriteRenderer> sprites_;
    SlotList<SpriteMask> masks_;
    SlotList<SpriteMask> fixed_masks_;
    // The fixed masks' quads (culled to the view, grouped by page) and their draw list, rebuilt
    // when the set of fixed masks or the view changes; fixed_list_version_ counts the rebuilds,
    // so that the GL side knows when to draw their picture again.
    std::vector<MaskQuad> fixed_quads_;
    DrawList fixed_list_;
    std::uint64_t fixed_list_version_ = 0;
    int fixed_culled_ = 0;
    std::uint64_t fixed_changes_ = 0, fixed_built_changes_ = ~std::uint64_t(0);
    ViewRect fixed_built_view_{};
    void build_mask_quads(const std::vector<SpriteMask*>& masks, std::vector<MaskQuad>& out,
                          int& culled);
    SlotList<LineRenderer> lines_;
    SlotList<ParticleSystem> particles_;
    SlotList<FrameAnimation> animations_;
    std::vector<ScreenLayer*> layers_;

    ViewRect view_{};     // what the camera shows: the game area
    ViewRect gl_view_{};  // the world rect under the whole target (the view and the kept strips)
    int game_bottom_px_ = 0, game_height_px_ = 1;  // the game area in target pixels
    Color background_{0, 0, 0, 1};
    std::vector<Item> items_;
    std::vector<DrawQuad> scratch_;
    std::vector<MaskQuad> mask_scratch_;
    DrawList world_, masks_list_, screen_;  // masks_list_: the moving masks
    bool needs_stencil_ = false;
    bool count_pixels_ = false;
    bool fill_saving_ = true;
    bool depth_pass_ = true;
    std::vector<ViewRect> screen_covers_;  // by quad of screen_
    DrawList screen_cut_;
    std::vector<ViewRect> covers_;
    std::vector<DrawQuad> pieces_;
    FrameStats stats_;
    bool warned_no_camera_ = false;
    bool warned_tiles_ = false;
    bool release_due_ = false;
    std::uint64_t scene_changes_ = 0;  // numbers the releases of pages; a want lasts to the next
    int pages_to_prepare_ = 0;

    std::unique_ptr<GlBatcher> gl_;
    void* gl_context_ = nullptr;  // the EGL context current when GL objects were first made
    DeadGl dead_gl_;              // GL objects of lines, deleted when GL is next current
};

}  // namespace engine
