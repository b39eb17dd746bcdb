// Feeds arbitrary bytes to the atlas page decoder: no crash, leak or hang, whatever the header
// claims; a page that decodes has exactly the size it was asked for.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/pack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes pick the size the index would claim (1..256 px a side).
    const int width = 1 + data[0];
    const int height = 1 + data[1];
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string error;
    auto page = engine::AssetPack::decode_page(bytes, width, height, error);
    if (page && (page->width != width || page->height != height)) std::abort();
    return 0;
}
