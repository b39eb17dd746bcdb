#pragma once
// Pixels read back from GL, and writing them as PNG for screenshots and test pictures.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// The pictures of a run kept in one folder: one every `every_s` of game time and one whenever a
// new scene has begun, named in order ("0001-Shop.png", "0002-Main_MenuE.png", ...).
class PictureSeries {
public:
    explicit PictureSeries(std::filesystem::path folder, double every_s = 2)
        : folder_(std::move(folder)), every_s_(every_s > 0.1 ? every_s : 0.1) {}
    // The file for the picture due now, or nothing when none is due.
    std::optional<std::filesystem::path> due(double now_s, const std::string& scene);

private:
    std::filesystem::path folder_;
    double every_s_;
    int taken_ = 0;
    double next_s_ = 0;
    std::string scene_;
};

}  // namespace engine
