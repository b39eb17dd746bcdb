#pragma once
// Pictures decoded by the browser: the bytes go to a worker of the page, which decodes them with
// the browser's own decoders (createImageBitmap of a Blob), reads the pixels back through an
// OffscreenCanvas, premultiplies them and hands them back; the main thread only copies them into
// the game's memory. Where the page has no such worker (no OffscreenCanvas in workers), the same
// steps run on the main thread, the decoding itself still the browser's, asynchronously.
//
// The caller checks the file's header first (check_picture_header): only a PNG or JPEG that
// claims a size within the limits comes here, and the decoded size is checked again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/image_file.hpp"
#include "platform/services/picture_decode.hpp"

namespace engine::web {

class PictureDecoder {
public:
    // One picture being decoded. Dropping it forgets the browser's result when it comes.
    class Job {
    public:
        Job(int id, PictureSize limits, int claimed_width_px, int claimed_height_px);
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        // True once the picture is decoded or has failed (looks, never waits).
        bool poll();
        // The premultiplied RGBA8 pixels, top row first (once, after poll() said true).
        std::optional<RgbaImage> take_image() { return std::move(image_); }
        // Why it failed (empty when it did not).
        const std::string& error() const { return error_; }

    private:
        // Makes `pixels_` one slice longer (see kSliceBytes).
        void grow(std::size_t up_to);

        int id_ = 0;
        PictureSize limits_;
        // The pixels' room, for the size the header claims: reserved at the start and filled
        // with zeros a slice a frame while the browser decodes, so that no frame pays for
        // clearing a whole large picture at once.
        RgbaImage pixels_;
        bool done_ = false;
        std::optional<RgbaImage> image_;
        std::string error_;
    };

    // Bytes of the pixels' room cleared per frame while a picture is being decoded.
    static constexpr std::size_t kSliceBytes = 2u << 20;

    // Hands the bytes to the browser; nothing when the browser cannot decode pictures at all.
    // The claimed size is the header's (check_picture_header), within the limits.
    static std::unique_ptr<Job> start(std::string_view bytes, PictureSize limits,
                                      int claimed_width_px, int claimed_height_px);
    // Whether the decoding runs in a worker (false: on the main thread, or not started yet).
    static bool in_worker();
};

}  // namespace engine::web
