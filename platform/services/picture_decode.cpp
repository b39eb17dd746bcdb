#include "platform/services/picture_decode.hpp"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/services/picture_header.hpp"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

// NOTE: both libraries report a fatal error by longjmp back to a setjmp in this file. A longjmp
// skips destructors, so the functions that call setjmp (png_header, png_pixels, jpeg_header,
// jpeg_pixels), the library frames below them and the callbacks hold nothing with a destructor:
// only the plain structs PngRead and JpegRead. The C++ objects (the pixels, the error text) live
// in the callers, which a longjmp never crosses, and errors come back from there as text.

namespace engine {
namespace {

// ---- PNG (libpng) -----------------------------------------------------------------------------

// Everything libpng's callbacks see. Plain data only (see the note at the top).
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char message[160] = {};
};

[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "unreadable PNG");
    png_longjmp(png, 1);
}

// Warnings (a bad CRC on a chunk that is skipped anyway, say) change nothing we show.
void png_ignore(png_structp, png_const_charp) {}

void png_source(png_structp png, png_bytep out, std::size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r->size - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
}

// Reads the chunks up to the pixel data; false with r.message on a fault.
bool png_header(PngRead& r, PictureSize limits, png_uint_32& w, png_uint_32& h) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, png_source);
    // A size over the limits is refused as IHDR is read, before anything else.
    png_set_user_limits(r.png, png_uint_32(limits.max_width_px), png_uint_32(limits.max_height_px));
    // Only the chunks that make the pixels are read (IHDR, PLTE, tRNS, IDAT, IEND); text,
    // colour profiles and the rest are skipped unread.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // What libpng would otherwise let pass with a warning (image data left over, more IDAT
    // chunks after the image's) is a corrupt file here.
    png_set_benign_errors(r.png, 0);
    png_read_info(r.png, r.info);
    w = png_get_image_width(r.png, r.info);
    h = png_get_image_height(r.png, r.info);
    return true;
}

// Decodes the pixels into `rows` (h rows of w RGBA8 pixels); false with r.message on a fault.
bool png_pixels(PngRead& r, png_bytepp rows, std::size_t row_bytes) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_expand(r.png);       // palette and grey below 8 bits to 8 bits, tRNS to alpha
    png_set_strip_16(r.png);     // 16-bit samples keep their high byte
    png_set_gray_to_rgb(r.png);  // grey to RGB
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the file has none
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != row_bytes) png_error(r.png, "unexpected pixel layout");
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);  // the file must go on to its end, as written
    return true;
}

std::optional<RgbaImage> decode_png(std::string_view bytes, PictureSize limits,
                                    std::string& error) {
    PngRead r;
    r.data = reinterpret_cast<const unsigned char*>(bytes.data());
    r.size = bytes.size();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_fail, png_ignore);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        png_destroy_read_struct(&r.png, &r.info, nullptr);
        error = "out of memory";
        return std::nullopt;
    }
    struct Release {
        PngRead& r;
        ~Release() { png_destroy_read_struct(&r.png, &r.info, nullptr); }
    } release{r};
    auto failed = [&] {
        error = std::string("corrupt picture (") + r.message + ")";
        return std::nullopt;
    };

    png_uint_32 w = 0, h = 0;
    if (!png_header(r, limits, w, h)) {
        long long cw = 0, ch = 0;
        if (picture_claimed_size(bytes, PictureKind::Png, cw, ch) &&
            (cw > limits.max_width_px || ch > limits.max_height_px)) {
            error = picture_over_limit(cw, ch, limits);
            return std::nullopt;
        }
        return failed();
    }
    if (w == 0 || h == 0 || w > png_uint_32(limits.max_width_px) ||
        h > png_uint_32(limits.max_height_px)) {  // never expected: libpng checked them
        error = picture_over_limit(w, h, limits);
        return std::nullopt;
    }

    RgbaImage image;
    image.width = int(w);
    image.height = int(h);
    const std::size_t row_bytes = std::size_t(w) * 4;
    image.rgba.resize(row_bytes * h);
    std::vector<png_bytep> rows(h);
    for (std::size_t y = 0; y < h; ++y) rows[y] = image.rgba.data() + y * row_bytes;
    if (!png_pixels(r, rows.data(), row_bytes)) return failed();
    return image;
}

// ---- JPEG (libjpeg-turbo) ---------------------------------------------------------------------

// What libjpeg may allocate for a picture that passed the limits: its largest block is the
// whole picture's coefficients, which a progressive or multi-scan JPEG keeps (about 6 bytes a
// pixel). Over this the decode stops with "it needs more memory than its size allows".
std::size_t jpeg_budget(std::size_t file_bytes, int w, int h) {
    return 8 * (std::size_t(w) * std::size_t(h) * 4) + 2 * file_bytes + (4u << 20);
}

// More scans than any encoder writes (a progressive JPEG has about ten): each scan is a pass
// over the whole picture, so a small file of thousands of empty scans would take minutes.
constexpr int kMaxJpegScans = 500;

// Everything libjpeg's callbacks see. Plain data only (see the note at the top). The error
// manager comes first, so that the library's pointer to it is a pointer to the whole.
struct JpegRead {
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    jpeg_decompress_struct cinfo;
    std::jmp_buf jump;
    bool created;
    bool out_of_memory;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
    auto* r = reinterpret_cast<JpegRead*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, r->message);
    r->out_of_memory =
        cinfo->err->msg_code == JERR_OUT_OF_MEMORY || cinfo->err->msg_code == JERR_NO_BACKING_STORE;
    std::longjmp(r->jump, 1);
}

// A warning means corrupt data the library would paper over (grey blocks for a file cut
// short, say): the picture is refused instead. Trace messages are dropped.
void jpeg_message(j_common_ptr cinfo, int level) {
    if (level < 0) jpeg_fail(cinfo);
}

void jpeg_silent(j_common_ptr) {}

void jpeg_count_scans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* r = reinterpret_cast<JpegRead*>(cinfo->err);
        std::snprintf(r->message, sizeof r->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(r->jump, 1);
    }
}

// Reads the markers up to the first scan; false with r.message on a fault.
bool jpeg_header(JpegRead& r, const unsigned char* data, std::size_t size) {
    r.cinfo.err = jpeg_std_error(&r.err);
    r.err.error_exit = jpeg_fail;
    r.err.emit_message = jpeg_message;
    r.err.output_message = jpeg_silent;
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&r.cinfo);
    r.created = true;
    r.progress.progress_monitor = jpeg_count_scans;
    r.cinfo.progress = &r.progress;
    jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.cinfo, TRUE);
    return true;
}

// Decodes the pixels into `rows` (h rows of w RGBA8 pixels); false with r.message on a fault.
bool jpeg_pixels(JpegRead& r, JSAMPARRAY rows, std::size_t budget) {
    if (setjmp(r.jump)) return false;
    r.cinfo.mem->max_memory_to_use = long(std::min<std::size_t>(budget, LONG_MAX));
    r.cinfo.out_color_space = JCS_EXT_RGBA;  // alpha 255
    jpeg_start_decompress(&r.cinfo);
    if (r.cinfo.output_width != r.cinfo.image_width ||
        r.cinfo.output_height != r.cinfo.image_height || r.cinfo.output_components != 4) {
        std::snprintf(r.message, sizeof r.message, "unexpected pixel layout");
        return false;
    }
    while (r.cinfo.output_scanline < r.cinfo.output_height)
        jpeg_read_scanlines(&r.cinfo, rows + r.cinfo.output_scanline,
                            r.cinfo.output_height - r.cinfo.output_scanline);
    jpeg_finish_decompress(&r.cinfo);  // the file must go on to its end marker
    return true;
}

std::optional<RgbaImage> decode_jpeg(std::string_view bytes, PictureSize limits,
                                     std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    JpegRead r;
    std::memset(&r, 0, sizeof r);
    struct Release {
        JpegRead& r;
        ~Release() {
            if (r.created) jpeg_destroy_decompress(&r.cinfo);
        }
    } release{r};
    auto failed = [&] {
        error = r.out_of_memory ? "corrupt picture (it needs more memory than its size allows)"
                                : std::string("corrupt picture (") + r.message + ")";
        return std::nullopt;
    };

    if (!jpeg_header(r, data, bytes.size())) {
        long long cw = 0, ch = 0;
        if (picture_claimed_size(bytes, PictureKind::Jpeg, cw, ch) &&
            (cw > limits.max_width_px || ch > limits.max_height_px)) {
            error = picture_over_limit(cw, ch, limits);
            return std::nullopt;
        }
        return failed();
    }
    const JDIMENSION w = r.cinfo.image_width, h = r.cinfo.image_height;
    if (w == 0 || h == 0 || w > JDIMENSION(limits.max_width_px) ||
        h > JDIMENSION(limits.max_height_px)) {
        error = picture_over_limit(w, h, limits);
        return std::nullopt;
    }
    if (r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK) {
        error = "unsupported picture (a CMYK JPEG)";
        return std::nullopt;
    }

    RgbaImage image;
    image.width = int(w);
    image.height = int(h);
    const std::size_t row_bytes = std::size_t(w) * 4;
    image.rgba.resize(row_bytes * h);
    std::vector<JSAMPROW> rows(h);
    for (std::size_t y = 0; y < h; ++y) rows[y] = image.rgba.data() + y * row_bytes;
    if (!jpeg_pixels(r, rows.data(), jpeg_budget(bytes.size(), int(w), int(h)))) return failed();
    return image;
}

}  // namespace

std::optional<RgbaImage> decode_picture(std::string_view bytes, PictureSize limits,
                                        std::string& error) {
    const PictureKind kind = picture_kind(bytes);
    const bool png = kind == PictureKind::Png;
    if (kind == PictureKind::Unknown) {
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    if (bytes.size() > std::size_t(INT_MAX)) {
        error = "picture file too large";
        return std::nullopt;
    }
    std::optional<RgbaImage> image =
        png ? decode_png(bytes, limits, error) : decode_jpeg(bytes, limits, error);
    if (!image) return std::nullopt;
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        const unsigned a = image->rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            image->rgba[i + c] = std::uint8_t((image->rgba[i + c] * a + 127) / 255);
    }
    error.clear();
    return image;
}

}  // namespace engine
