// The bites that add nothing to the hole lose their masks, so that a pile of bites costs what the
// hole costs. What must hold: the picture on the screen is exactly the one all the masks would
// draw, the bite picture is what the culling takes it to be, and the bites still count.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/assets/pack.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "steps/finishing/EatRect.hpp"
#include "tests/dolltoping/dolltoping_fixture.hpp"

namespace dolltoping_test {
namespace {

// The runtime pack of this build, or nullptr when the assets have not been built.
AssetPack* built_pack() {
    static AssetPack pack;
    static const bool opened = pack.open(std::filesystem::path(CAKE_BINARY_DIR) / "pack");
    return opened ? &pack : nullptr;
}

class Bites : public DollTopingTest {
public:
    EatRect& rect() { return *obj("EatRect").get_component<EatRect>(); }
    int bites() { return obj("Container").transform().child_count(); }
    // Eating from the start, the cake at rest.
    void start_eating() {
        ASSERT_TRUE(a.call("dolltoping", "nextscene"));
        a.wait(1.1);
    }
};

TEST_F(Bites, TheBitePictureIsSolidInItsMiddleAndEmptyOutsideItsCircle) {
    AssetPack* pack = built_pack();
    if (!pack) GTEST_SKIP() << "the runtime pack has not been built";
    SpriteMask& mask = *obj("Mask").get_component<SpriteMask>();
    const PictureInfo* bite = pack->picture(mask.picture.name());
    ASSERT_NE(bite, nullptr);
    EXPECT_NEAR(bite->size_world.x, 2 * EatRect::kBiteHalfSize, 1e-4f);
    EXPECT_NEAR(bite->size_world.y, 2 * EatRect::kBiteHalfSize, 1e-4f);
    EXPECT_EQ(bite->pivot, (Vec2{0.5f, 0.5f}));
    const AssetPack::Image page = pack->load_page(bite->page);
    ASSERT_GT(page.width, 0);
    const float half_px = bite->w / 2.0f, solid_px = half_px * EatRect::kSolidFraction;
    const int cutoff = int(std::ceil(mask.alpha_cutoff * 255));
    int solid = 0, empty = 0;
    for (int y = 0; y < bite->h; ++y)
        for (int x = 0; x < bite->w; ++x) {
            const float d = std::hypot(x + 0.5f - half_px, y + 0.5f - half_px);
            const int alpha = page.rgba[(std::size_t(bite->y + y) * std::size_t(page.width) +
                                         std::size_t(bite->x + x)) *
                                            4 +
                                        3];
            if (d <= solid_px + 1) {
                EXPECT_GT(alpha, cutoff) << "a hole in the solid middle at " << x << "," << y;
                ++solid;
            } else if (d >= half_px - 0.5f) {
                EXPECT_LE(alpha, cutoff) << "drawn outside the circle at " << x << "," << y;
                ++empty;
            }
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(empty, 100);
}

// Drawn for real: the frame with the culled masks switched back on is the very same frame.
TEST_F(Bites, CullingChangesNoPixelOfTheFrame) {
    AssetPack* pack = built_pack();
    if (!pack) GTEST_SKIP() << "the runtime pack has not been built";
    std::string why;
    auto gl = OffscreenGl::create(1280, 720, &why);
    if (!gl) GTEST_SKIP() << "no off-screen GL here: " << why;
    Renderer& r = e.subsystem<Renderer>();
    r.atlas().load_pack(*pack);
    start_eating();
    for (int i = 0; i < 1000; ++i) {
        rect().AddMask(e.random().range(-3.2f, 3.2f), e.random().range(-4.1f, 5.1f));
        if (i % 10 == 9) a.step();
    }
    a.wait(1.2);
    for (ParticleSystem* p : e.find_objects_of_type<ParticleSystem>()) p->clear();
    a.step();
    ASSERT_EQ(bites(), 1000);
    EXPECT_LT(rect().drawn_bites(), 500) << "hardly anything was culled";

    r.draw_frame(1280, 720);
    const RgbaImage culled = gl->read_pixels();
    SpriteMask& original = *obj("Mask").get_component<SpriteMask>();
    for (Transform* t : obj("Container").transform().children())
        if (!t->game_object().get_component<SpriteMask>()) {
            auto& m = t->game_object().add_component<SpriteMask>();
            m.picture = original.picture;
            m.alpha_cutoff = original.alpha_cutoff;
        }
    a.step();
    r.draw_frame(1280, 720);
    EXPECT_EQ(r.last_frame_stats().masks_drawn, 1000);
    const RgbaImage all = gl->read_pixels();
    ASSERT_EQ(all.rgba.size(), culled.rgba.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < all.rgba.size(); i += 4)
        differ += std::memcmp(&all.rgba[i], &culled.rgba[i], 4) != 0;
    EXPECT_EQ(differ, 0u) << "pixels that the culled masks would have changed";
    r.release_gl();
}

// The same spot bitten again and again: every bite counts, one mask draws them all; eating again
// brings every bite's mask back with the cake.
TEST_F(Bites, BitesOnOneSpotCountButDrawOnce) {
    start_eating();
    for (int i = 0; i < 19; ++i) rect().AddMask(0.5f, -1);
    EXPECT_EQ(bites(), 19);
    EXPECT_EQ(rect().drawn_bites(), 1);
    EXPECT_EQ(local_scale("home").x, 0);
    rect().AddMask(0.5f, -1);
    EXPECT_EQ(local_scale("home").x, 1) << "the 20th bite, though it draws nothing new";
    EXPECT_EQ(rect().B, 20);

    ASSERT_TRUE(a.tap("eateagian"));
    a.wait(1.1);
    rect().AddMask(-1, 2);
    rect().AddMask(1, -2);
    EXPECT_EQ(bites(), 2);
    EXPECT_EQ(rect().drawn_bites(), 2) << "the bites before eating again hide nothing now";
    a.step();
    for (Transform* t : obj("Container").transform().children())
        EXPECT_TRUE(t->game_object().get_component<SpriteMask>()->is_active_and_enabled());
}

}  // namespace
}  // namespace dolltoping_test
