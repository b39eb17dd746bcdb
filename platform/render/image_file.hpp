#pragma once
// Pixels read back from GL, and writing them as PNG for screenshots and test pictures.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

// RGBA8 pixels, rows top to bottom.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at x from the left, y from the BOTTOM (as screen pixels count), as 0..1 values.
    Color at(int x, int y_from_bottom) const;
};

// The currently bound framebuffer's pixels (width × height from the bottom-left), top row first.
RgbaImage read_framebuffer(int width_px, int height_px);

// Writes the image as a PNG file (creating the folder); false, with a log line, on failure.
bool write_png(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace engine
