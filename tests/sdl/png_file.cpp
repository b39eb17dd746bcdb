#include "tests/sdl/png_file.hpp"

// A private copy of stb_image for the tests (the engine's is internal to its pack reader).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace cake_test {

PngFile::PngFile(const std::filesystem::path& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (data) {
        rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    } else {
        w = h = 0;
    }
    stbi_image_free(data);
}

}  // namespace cake_test
