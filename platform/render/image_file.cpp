/*
 * Takes pixels from GL to PNG files and decides when a series of pictures wants its next one. The
 * reader turns GL's bottom-first rows into the top-first order that the writer passes on as it is.
 * The series only picks a path and counts it as taken; reading and writing are left to the caller.
 */
#include "platform/render/image_file.hpp"

#include <GLES2/gl2.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/log.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

Color RgbaImage::at(int x, int y_from_bottom) const {
    if (x < 0 || y_from_bottom < 0 || x >= width || y_from_bottom >= height) return Color::clear();
    // Rows are stored top first: in an image 10 high, y 0 reads row 9.
    std::size_t row = std::size_t(height - 1 - y_from_bottom);
    const std::uint8_t* p = &rgba[(row * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

RgbaImage read_framebuffer(int width_px, int height_px) {
    RgbaImage img;
    if (width_px <= 0 || height_px <= 0) return img;
    img.width = width_px;
    img.height = height_px;
    std::size_t stride = std::size_t(width_px) * 4;
    std::vector<std::uint8_t> bottom_up(stride * std::size_t(height_px));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_px, height_px, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    img.rgba.resize(bottom_up.size());
    for (int y = 0; y < height_px; ++y)
        std::memcpy(&img.rgba[std::size_t(y) * stride],
                    &bottom_up[std::size_t(height_px - 1 - y) * stride], stride);
    return img;
}

bool write_png(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        log::error("write_png: no image to write to ", file.string());
        return false;
    }
    // With an error code this does not throw; a folder that cannot be made shows up as the failed
    // write below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        log::error("write_png: cannot write ", file.string());
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> PictureSeries::due(double now_s, const std::string& scene) {
    // The slack absorbs rounding in the clock. A new scene is due at once and restarts the
    // interval: with 2 s steps, a change at 1.5 puts the next at 3.5.
    if (now_s + 1e-9 < next_s_ && scene == scene_) return std::nullopt;
    next_s_ = now_s + every_s_;
    scene_ = scene;
    std::string name = scene;
    // A slash in the scene name would otherwise point into a subfolder.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    char number[16];
    std::snprintf(number, sizeof number, "%04d-", ++taken_);
    return folder_ / (number + name + ".png");
}

}  // namespace engine
