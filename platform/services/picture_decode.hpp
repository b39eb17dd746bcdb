#pragma once
// Turning downloaded bytes into pixels: PNG and JPEG only, and only after the file's header has
// shown a width and height within the limits, so a file that claims 100,000 x 100,000 pixels is
// refused before a byte of it is decoded. The decoder (stb_image) also gets a memory budget in
// proportion to that size, so a small file cannot make it allocate gigabytes (a deflate bomb, a
// chunk that claims a gigabyte), and JPEG tables it would overrun are refused before it reads
// them. Nothing here touches the engine, GL or the log: the download layer runs it off the main
// thread, and the fuzzer runs it alone.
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
// 100000x100000 px is over the 4096x4096 limit", "corrupt picture (...)").
std::optional<RgbaImage> decode_picture(std::string_view bytes, PictureSize limits,
                                        std::string& error);

}  // namespace engine
