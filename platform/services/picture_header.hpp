#pragma once
// What a PNG or JPEG file says of itself before any pixel is decoded: which kind it is and the
// width and height its header claims. Both the desktop decoder (libpng, libjpeg) and the browser
// build (which hands the bytes to the browser's own decoders) check a downloaded picture's size
// here first, so that a file claiming 100,000 x 100,000 pixels costs nothing. Plain reading of
// bytes: no library, no engine, safe on any input (the picture fuzzer feeds it).
#include <string>
#include <string_view>

#include "platform/services/picture_decode.hpp"

namespace engine {

// The kind of picture the bytes start as.
enum class PictureKind { Unknown, Png, Jpeg };
PictureKind picture_kind(std::string_view bytes);

// The width and height the header claims: for PNG the IHDR chunk that must come first, for JPEG
// the first start-of-frame marker. False when the header is cut short or malformed.
bool picture_claimed_size(std::string_view bytes, PictureKind kind, long long& width_px,
                          long long& height_px);

// "picture of WxH px is over the MxN limit".
std::string picture_over_limit(long long width_px, long long height_px, PictureSize limits);

// The header check before decoding: empty when the bytes are a PNG or JPEG whose claimed size is
// at least 1 x 1 and within the limits, else the short reason ("not a PNG or JPEG picture",
// "picture of 100000x100000 px is over the 4096x4096 limit", "corrupt picture (no size in the
// header)"). `width_px`/`height_px` get the claimed size when it could be read.
std::string check_picture_header(std::string_view bytes, PictureSize limits, long long& width_px,
                                 long long& height_px);

}  // namespace engine
