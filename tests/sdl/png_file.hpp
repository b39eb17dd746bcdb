#pragma once
// Reads back the PNG files the game writes, for checks on what was drawn.
#include <filesystem>
#include <vector>

namespace cake_test {

// RGBA8 pixels of a PNG file, rows from the top; empty (0 × 0) when it cannot be read.
struct PngFile {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;

    explicit PngFile(const std::filesystem::path& file);
    // The pixel at x from the left and y from the top (R, G, B, A).
    const unsigned char* at(int x, int y_from_top) const {
        return &rgba[(std::size_t(y_from_top) * std::size_t(w) + std::size_t(x)) * 4];
    }
};

}  // namespace cake_test
