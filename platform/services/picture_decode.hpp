#pragma once
// Turning downloaded bytes into pixels: PNG and JPEG only, decoded by libpng and libjpeg-turbo
// (made for files from anywhere), and only after the file's header has shown a width and height
// within the limits, so a file that claims 100,000 x 100,000 pixels is refused before a byte of
// it is decoded. libjpeg also gets a memory budget in proportion to that size, a corrupt or cut
// file is refused rather than shown with grey or garbled parts, and PNG chunks that do not make
// pixels (text, colour profiles) are skipped unread. Nothing here touches the engine, GL or the
// log: the download layer runs it off the main thread, and the fuzzer runs it alone.
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/image_file.hpp"

namespace engine {

// The largest picture a decode may produce.
struct PictureSize {
    int max_width_px = 4096;
    int max_height_px = 4096;
};

// Decodes PNG or JPEG bytes into RGBA8 with premultiplied alpha, rows top to bottom. On failure
// returns nothing and puts a short reason in `error` ("not a PNG or JPEG picture", "picture of
// 100000x100000 px is over the 4096x4096 limit", "corrupt picture (...)" with the library's
// word for the fault).
std::optional<RgbaImage> decode_picture(std::string_view bytes, PictureSize limits,
                                        std::string& error);

}  // namespace engine
