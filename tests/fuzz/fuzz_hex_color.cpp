// Feeds arbitrary bytes to the catalogue's colour reader: it must never crash, and a colour it
// reads must read the same again when written as "#RRGGBBAA", "0xRRGGBB" (opaque ones) and
// "RRGGBB".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/readers/hex_color.hpp"

namespace {

void expect_same(const house_ads::Rgba8& want, const std::string& text) {
    const std::optional<house_ads::Rgba8> got = house_ads::hex_to_color(text);
    if (!got || !(*got == want)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<house_ads::Rgba8> c = house_ads::hex_to_color(text, &why);
    if (!c) {
        if (why.empty()) std::abort();
        return 0;
    }
    char rgb[7], rgba[9];
    std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", c->r, c->g, c->b);
    std::snprintf(rgba, sizeof rgba, "%02x%02x%02x%02x", c->r, c->g, c->b, c->a);
    expect_same(*c, std::string("#") + rgba);
    if (c->a == 255) {
        expect_same(*c, std::string("0x") + rgb);
        expect_same(*c, rgb);
    }
    return 0;
}
