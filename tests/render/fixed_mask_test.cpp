// Fixed masks go into the stencil from a picture of them, made again only when they, the view,
// the target's size or the GL objects change. Every frame must look exactly as if each mask had
// been drawn as its own quad: each check compares a frame with the masks fixed against the same
// frame with every mask moving.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/sprite_mask.hpp"
#include "tests/render/render_fixture.hpp"

using namespace render_test;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

class FixedMasks : public GlTest {};

// A mask made with `fixed` set before it is enabled, as the bite template does.
SpriteMask& add_mask(Engine& e, const char* picture, Vec3 at, float turn_deg, float scale,
                     bool fixed) {
    GameObject& o = e.create_object("bite");
    o.set_active(false);
    o.transform().set_local_position(at);
    o.transform().set_local_euler({0, 0, turn_deg});
    o.transform().set_local_scale({scale, scale, 1});
    SpriteMask& m = o.add_component<SpriteMask>();
    m.picture = Picture::named(picture);
    m.fixed = fixed;
    o.set_active(true);
    return m;
}

// Switches masks between fixed and moving (a mask's list is chosen when it is enabled).
void set_fixed(const std::vector<SpriteMask*>& masks, bool fixed) {
    for (SpriteMask* m : masks) {
        m->set_enabled(false);
        m->fixed = fixed;
        m->set_enabled(true);
    }
}

// Red shows outside the masks over the whole view, green inside them over the left half.
void add_cake(Engine& e) {
    add_sprite(e, "cake", "t/white", {0, 0, 0}, kRed, 0, {40, 20}).mask = 2;
    add_sprite(e, "filling", "t/white", {-5, 0, 0}, kGreen, 1, {10, 10}).mask = 1;
}

struct Frame {
    RgbaImage image;
    FrameStats stats;
};

Frame draw(Renderer& r, OffscreenGl& gl) {
    r.draw_frame(gl.width(), gl.height());
    return {gl.read_pixels(), r.last_frame_stats()};
}

// Pixels that differ, and where the first one is.
std::string differences(const RgbaImage& a, const RgbaImage& b) {
    if (a.width != b.width || a.height != b.height) return "the sizes differ";
    int count = 0, first = -1;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            if (a.rgba[i + c] != b.rgba[i + c]) {
                if (first < 0) first = int(i / 4);
                ++count;
                break;
            }
    if (count == 0) return "";
    return std::to_string(count) + " pixels differ, the first at x " +
           std::to_string(first % a.width) + ", row " + std::to_string(first / a.width) +
           " from the top";
}

// The frame drawn with the masks fixed, then the same frame with them moving: the same pixels.
// The fixed frame is drawn first, so it shows whatever changed before the call; at the end the
// picture is up to date again, so that only the next change can make it stale.
Frame expect_as_quads(Renderer& r, OffscreenGl& gl, const std::vector<SpriteMask*>& fixed,
                      const char* when) {
    Frame with_picture = draw(r, gl);
    set_fixed(fixed, false);
    Frame as_quads = draw(r, gl);
    EXPECT_EQ(differences(with_picture.image, as_quads.image), "") << when;
    EXPECT_EQ(as_quads.stats.mask_bake_calls, 0) << when;
    set_fixed(fixed, true);
    draw(r, gl);
    Frame kept = draw(r, gl);
    EXPECT_EQ(kept.stats.mask_bake_calls, 0) << when << ": nothing changed since the last frame";
    EXPECT_EQ(differences(with_picture.image, kept.image), "") << when;
    return with_picture;
}

bool is_red(Color c) {
    return c.r > 0.9f && c.g < 0.1f;
}

TEST_F(FixedMasks, APileDrawsAsOneQuadAndLooksLikeEveryQuad) {
    Engine e;
    Renderer& r = e.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    add_camera(e);
    add_cake(e);
    // Turned and scaled discs (page 0) and squares (page 1) at odd positions, some partly and
    // some wholly off screen, so that many edges fall between pixel centres.
    std::vector<SpriteMask*> pile;
    std::uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 1500; ++i) {
        const char* picture = i % 5 == 0 ? "t/white_b" : "t/disc";
        pile.push_back(&add_mask(e, picture, {next(-11, 11), next(-6, 6), 0}, next(0, 360),
                                 next(0.05f, 0.4f), true));
    }
    // Moving masks are drawn as quads beside the picture.
    for (float x : {-8.0f, 0.0f, 8.0f}) add_mask(e, "t/disc", {x, -4, 0}, 0, 1, false);

    r.build_frame(kWidth, kHeight);
    const FrameStats built = r.last_frame_stats();
    EXPECT_EQ(built.stencil_quads, 1 + 3);

    Frame first = draw(r, *gl());
    EXPECT_GT(first.stats.masks_drawn, 1000);
    EXPECT_GT(first.stats.masks_culled, 0);
    EXPECT_EQ(first.stats.stencil_quads, 1 + 3) << "the fixed pile is one quad";
    EXPECT_GT(first.stats.mask_bake_calls, 0) << "the pile is drawn into its picture";
    EXPECT_EQ(first.stats.draw_calls, built.draw_calls) << "the counted calls are the calls made";

    Frame again = draw(r, *gl());
    EXPECT_EQ(again.stats.mask_bake_calls, 0) << "nothing changed: the picture is kept";
    EXPECT_EQ(again.stats.stencil_quads, 1 + 3);
    EXPECT_EQ(differences(first.image, again.image), "");

    set_fixed(pile, false);
    Frame quads = draw(r, *gl());
    EXPECT_EQ(quads.stats.stencil_quads, first.stats.masks_drawn);
    EXPECT_EQ(differences(first.image, quads.image), "");

    // Not a blank test: the masks cut the red, and green shows inside them.
    int red = 0, green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color c = first.image.at(x, y);
            red += is_red(c);
            green += c.g > 0.9f && c.r < 0.1f;
        }
    EXPECT_GT(red, kWidth * kHeight / 10);
    EXPECT_GT(green, 1000);
    EXPECT_LT(red + green, kWidth * kHeight - 1000);
}

TEST_F(FixedMasks, ChangesShowInTheNextFrame) {
    Engine e;
    Renderer& r = e.subsystem<Renderer>();
    fill_test_atlas(r.atlas());
    Camera& camera = add_camera(e);
    add_cake(e);
    std::vector<SpriteMask*> bites;
    for (float x : {-5.0f, 5.0f}) bites.push_back(&add_mask(e, "t/disc", {x, 0, 0}, 0, 1, true));
    OffscreenGl& target = *gl();
    auto pixel = [&](const Frame& f, float x, float y) {
        const float per_unit = float(target.height()) / 10;
        const Vec2 at = camera.transform().position().xy();
        return f.image.at(int((x - at.x) * per_unit + float(target.width()) / 2),
                          int((y - at.y) * per_unit + float(target.height()) / 2));
    };

    Frame f = expect_as_quads(r, target, bites, "two bites");
    EXPECT_FALSE(is_red(pixel(f, 5, 0)));
    EXPECT_TRUE(is_red(pixel(f, 0, 0)));

    bites.push_back(&add_mask(e, "t/disc", {0.3f, 0.2f, 0}, 30, 0.8f, true));
    f = expect_as_quads(r, target, bites, "a bite added");
    EXPECT_GT(f.stats.mask_bake_calls, 0);
    EXPECT_FALSE(is_red(pixel(f, 0.3f, 0.2f)));

    e.destroy(bites.back()->game_object());
    bites.pop_back();
    f = expect_as_quads(r, target, bites, "a bite taken away");
    EXPECT_TRUE(is_red(pixel(f, 0.3f, 0.2f)));

    // The camera moves by a fraction of a pixel, then by half the view.
    camera.transform().set_local_position({0.013f, -0.007f, -10});
    f = expect_as_quads(r, target, bites, "the camera nudged");
    EXPECT_GT(f.stats.mask_bake_calls, 0);
    camera.transform().set_local_position({5, 0, -10});
    f = expect_as_quads(r, target, bites, "the camera moved");
    EXPECT_FALSE(is_red(pixel(f, 5, 0)));
    EXPECT_TRUE(is_red(pixel(f, 2, 0)));

    // Twice the pixels, the same view: the picture is made again at the new size.
    ASSERT_TRUE(target.resize(kWidth * 2, kHeight * 2));
    f = expect_as_quads(r, target, bites, "the target resized");
    EXPECT_GT(f.stats.mask_bake_calls, 0);
    EXPECT_EQ(f.stats.stencil_quads, 1);
    EXPECT_FALSE(is_red(pixel(f, 5.5f, 0)));
    EXPECT_TRUE(is_red(pixel(f, 6, 0.7f)));

    // The GL objects are freed (the context goes) and made again on the next frame.
    r.release_gl();
    f = expect_as_quads(r, target, bites, "after release_gl");
    EXPECT_GT(f.stats.mask_bake_calls, 0);

    // Masks switched off or turned moving leave the picture; none left means no picture.
    set_fixed(bites, false);
    f = draw(r, target);
    EXPECT_EQ(f.stats.stencil_quads, 2);
    EXPECT_EQ(f.stats.mask_bake_calls, 0);
    EXPECT_FALSE(is_red(pixel(f, 5, 0)));
}

}  // namespace
