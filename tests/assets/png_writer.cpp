// The PNG writer of the asset tests, with stb_image_write kept inside this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/assets/asset_fixture.hpp"

namespace asset_test {

bool write_png(const fs::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace asset_test
