// Feeds arbitrary bytes to the picture decoder of the download layer: no crash, leak or hang,
// whatever the header claims; a picture that decodes is within the limits, has exactly its
// size in pixels, and is premultiplied (no colour above its alpha); a size that the header check
// before the browser's decoders lets through is the picture's own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/picture_decode.hpp"
#include "platform/services/picture_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each run quick; the checks are the same at any size.
    constexpr engine::PictureSize kLimits{.max_width_px = 256, .max_height_px = 256};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The header check of the browser build reads the same bytes safely, and a size it lets
    // through is the size the picture really has (it may refuse an odd file the decoder reads;
    // it must never pass a small claim for a larger picture).
    long long w = -1, h = -1;
    const std::string refused = engine::check_picture_header(bytes, kLimits, w, h);
    std::string error;
    auto image = engine::decode_picture(bytes, kLimits, error);
    if (image && refused.empty() && (w != image->width || h != image->height)) std::abort();
    if (!image) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > kLimits.max_width_px ||
        image->height > kLimits.max_height_px ||
        image->rgba.size() != std::size_t(image->width) * std::size_t(image->height) * 4)
        std::abort();
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (image->rgba[i + c] > image->rgba[i + 3]) std::abort();
    return 0;
}
