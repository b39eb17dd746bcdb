#pragma once
// Page files written by hand for the pack and atlas tests (the format is in tools/README.md):
// every pixel a full RGBA op, which any reader of the format must take, and a header that a test
// can break at will.
#include <cstdint>
#include <string>
#include <vector>

namespace page_file {

// Byte offsets in the 20-byte header.
constexpr std::size_t kVersionAt = 7, kWidthAt = 8, kHeightAt = 12, kLengthAt = 16,
                      kHeaderBytes = 20;

inline void set_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A page file of width x height premultiplied RGBA8 pixels, rows top to bottom.
inline std::string bytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out = "CAKEPIX";
    out += '\x01';
    out.append(12, '\0');
    set_u32(out, kWidthAt, static_cast<std::uint32_t>(width));
    set_u32(out, kHeightAt, static_cast<std::uint32_t>(height));
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        out += '\xFF';
        out.append(reinterpret_cast<const char*>(&rgba[i]), 4);
    }
    set_u32(out, kLengthAt, static_cast<std::uint32_t>(out.size() - kHeaderBytes));
    return out;
}

}  // namespace page_file
