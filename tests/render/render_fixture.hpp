#pragma once
// Helpers of the render tests: one offscreen GL context for the suite, a small atlas built from
// raw pixels, and a scene builder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace render_test {

using namespace engine;

// The target: 400 x 200 px, camera half-height 5, so 20 px a world unit and x in [-10, 10].
constexpr int kWidth = 400, kHeight = 200;
constexpr float kPxPerUnit = 20;
inline const Color kBackground{0.2f, 0.2f, 0.2f, 1};

// Pictures of the test atlas (page 0, 64 x 64):
//   t/white   16 x 16 opaque white, 1 x 1 world
//   t/halves  16 x 16, left half red, right half green, 1 x 1 world
//   t/disc    32 x 32, an opaque disc of radius 14 px on clear, 2 x 2 world
// and page 1: t/white_b, 16 x 16 opaque white, 1 x 1 world.
inline void fill_test_atlas(Atlas& atlas) {
    std::vector<std::uint8_t> px(64 * 64 * 4, 0);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* p = &px[std::size_t(y * 64 + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            set(x, y, 255, 255, 255, 255);
            if (x < 8)
                set(16 + x, y, 255, 0, 0, 255);
            else
                set(16 + x, y, 0, 255, 0, 255);
        }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            set(32 + x, y, 255, 255, 255, dx * dx + dy * dy < 14 * 14 ? 255 : 0);
        }
    int page0 = atlas.add_page(64, 64, std::move(px));
    atlas.add_picture(Picture::named("t/white"), page0, 0, 0, 16, 16, {1, 1});
    atlas.add_picture(Picture::named("t/halves"), page0, 16, 0, 16, 16, {1, 1});
    atlas.add_picture(Picture::named("t/disc"), page0, 32, 0, 32, 32, {2, 2});
    int page1 = atlas.add_page(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255));
    atlas.add_picture(Picture::named("t/white_b"), page1, 0, 0, 16, 16, {1, 1});
}

inline Camera& add_camera(Engine& e, Color background = kBackground) {
    GameObject& o = e.create_object("Main Camera");
    o.tag = "MainCamera";
    o.transform().set_local_position({0, 0, -10});
    Camera& c = o.add_component<Camera>();
    c.size = 5;
    c.background = background;
    e.screen() = {kWidth, kHeight};
    return c;
}

inline SpriteRenderer& add_sprite(Engine& e, const char* name, const char* picture, Vec3 at,
                                  Color tint = Color::white(), int order = 0, Vec2 size = {0, 0}) {
    GameObject& o = e.create_object(name);
    o.transform().set_local_position(at);
    SpriteRenderer& s = o.add_component<SpriteRenderer>();
    s.picture = Picture::named(picture);
    s.color = tint;
    s.order = order;
    s.size = size;
    return s;
}

// Screen pixel of a world point (the camera at 0, 0).
inline int px_x(float x) {
    return int((x + 10.0f) * kPxPerUnit);
}
inline int px_y(float y) {
    return int((y + 5.0f) * kPxPerUnit);
}

inline std::filesystem::path output_dir() {
    if (const char* env = std::getenv("CAKE_BINARY_DIR"); env && *env)
        return std::filesystem::path(env) / "render-tests";
    return std::filesystem::path(CAKE_BINARY_DIR) / "render-tests";
}

// One offscreen context for the whole suite; tests skip (saying why) when none can be made.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gl()) gl() = OffscreenGl::create(kWidth, kHeight, &why());
    }
    void SetUp() override {
        if (!gl()) GTEST_SKIP() << "no offscreen GL here (" << why() << "); drawing is not tested";
        ASSERT_TRUE(gl()->make_current());
        ASSERT_TRUE(gl()->resize(kWidth, kHeight));
    }
    static std::unique_ptr<OffscreenGl>& gl() {
        static std::unique_ptr<OffscreenGl> g;
        return g;
    }
    static std::string& why() {
        static std::string w;
        return w;
    }
};

}  // namespace render_test
