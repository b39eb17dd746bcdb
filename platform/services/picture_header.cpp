/*
 * Reads a picture's kind from its first bytes and its claimed size from fixed PNG offsets or by
 * walking JPEG segments. check_picture_header chains these steps and then applies the limits,
 * while the decoders call picture_claimed_size after a library failure to tell an oversized
 * picture from a corrupt one. Nothing is kept between calls.
 */
#include "platform/services/picture_header.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Big-endian read without a bounds check: the caller must ensure at + 1 is inside. The uint8_t
// cast stops a signed char such as 0xFF from widening to a negative value.
std::uint32_t be16(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}

bool starts_with(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

PictureKind picture_kind(std::string_view bytes) {
    constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
    if (starts_with(bytes, kPng)) return PictureKind::Png;
    if (starts_with(bytes, kJpeg)) return PictureKind::Jpeg;
    return PictureKind::Unknown;
}

bool picture_claimed_size(std::string_view b, PictureKind kind, long long& w, long long& h) {
    if (kind == PictureKind::Png) {  // the IHDR chunk comes first
        // 8 signature bytes, a 4-byte chunk length and the 4-byte type put the width at 16 and the
        // height at 20, ending at 24.
        if (b.size() < 24 || b.substr(12, 4) != "IHDR") return false;
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    if (kind != PictureKind::Jpeg) return false;
    // JPEG: markers with lengths up to the first start-of-frame (C0..CF but C4, C8 and CC).
    std::size_t at = 2;
    while (at + 4 <= b.size() && std::uint8_t(b[at]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // Moves one byte only, since the second 0xFF may itself start the marker: FF FF C0 is
            // read as C0.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // TEM, RSTn: no length
            at += 2;
            continue;
        }
        const std::size_t length = be16(b, at + 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes; the height comes
            // before the width.
            if (at + 9 > b.size()) return false;
            h = be16(b, at + 5);
            w = be16(b, at + 7);
            return true;
        }
        // An APPn or COM segment with a length under 2 is skipped after its length, as libjpeg
        // does; any other such segment is corrupt.
        const bool skipped = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        if (length < 2 && !skipped) return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // leads to 20. The minimum of 2 keeps the walk moving forward.
        at += 2 + std::max<std::size_t>(length, 2);
    }
    return false;
}

std::string picture_over_limit(long long w, long long h, PictureSize limits) {
    return "picture of " + std::to_string(w) + "x" + std::to_string(h) + " px is over the " +
           std::to_string(limits.max_width_px) + "x" + std::to_string(limits.max_height_px) +
           " limit";
}

std::string check_picture_header(std::string_view bytes, PictureSize limits, long long& w,
                                 long long& h) {
    const PictureKind kind = picture_kind(bytes);
    if (kind == PictureKind::Unknown) return "not a PNG or JPEG picture";
    if (!picture_claimed_size(bytes, kind, w, h)) return "corrupt picture (no size in the header)";
    // Tested before the zero check, so 0x5000 against a 4096 limit is reported as over the limit,
    // not as corrupt.
    if (w > limits.max_width_px || h > limits.max_height_px)
        return picture_over_limit(w, h, limits);
    if (w < 1 || h < 1)
        return "corrupt picture (a size of " + std::to_string(w) + "x" + std::to_string(h) + " px)";
    return {};
}

}  // namespace engine
