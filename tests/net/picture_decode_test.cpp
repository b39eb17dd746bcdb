// The decoder of downloaded pictures on its own: every kind of PNG and JPEG an ad server may
// send comes out as the right premultiplied RGBA pixels, and files made to hurt a decoder (the
// shapes fuzzing found in the one before), cut files and headers over the limits are refused
// with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/services/picture_decode.hpp"
#include "platform/services/picture_header.hpp"
#include "tests/support/http_server.hpp"

namespace net_test {
namespace {

using engine::decode_picture;
using engine::RgbaImage;
namespace fs = std::filesystem;

std::string seed(const char* name) {
    std::ifstream in(fs::path(CAKE_SOURCE_DIR) / "tests/fuzz/seeds/fuzz_picture_decode" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint8_t premultiplied(unsigned c, unsigned a) {
    return std::uint8_t((c * a + 127) / 255);
}

// Compares every pixel with want(x, y) (straight alpha), allowing `slack` on colours (JPEG).
void expect_pixels(const RgbaImage& image, int w, int h, const std::function<Rgba8(int, int)>& want,
                   int slack = 0) {
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    ASSERT_EQ(image.rgba.size(), std::size_t(w) * std::size_t(h) * 4);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* got = &image.rgba[(std::size_t(y) * std::size_t(w) + x) * 4];
            const Rgba8 c = want(x, y);
            bool same = got[3] == c[3];
            for (int k = 0; k < 3; ++k)
                same = same && std::abs(int(got[k]) - int(premultiplied(c[k], c[3]))) <= slack;
            if (!same && wrong++ < 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(got[0]) << ","
                              << int(got[1]) << "," << int(got[2]) << "," << int(got[3])
                              << "; wanted " << int(c[0]) << "," << int(c[1]) << "," << int(c[2])
                              << "," << int(c[3]) << " before premultiplying";
        }
    EXPECT_EQ(wrong, 0);
}

// The scanlines of a w x h picture of `channels` samples of `depth` bits a pixel, sample(x, y, c)
// each, packed as PNG packs them, for every pass of Adam7 when interlaced.
std::string scanlines(int w, int h, int channels, int depth, bool interlaced,
                      unsigned (*sample)(int x, int y, int c)) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    std::string out;
    for (const Pass& p : passes) {
        if (p.x0 >= w || p.y0 >= h) continue;  // a pass with no pixels has no rows
        for (int y = p.y0; y < h; y += p.dy) {
            out += '\0';  // no filter
            unsigned bits = 0, count = 0;
            for (int x = p.x0; x < w; x += p.dx)
                for (int c = 0; c < channels; ++c) {
                    const unsigned v = sample(x, y, c);
                    if (depth == 16) {
                        out += char(v >> 8);
                        out += char(v & 0xFF);
                        continue;
                    }
                    bits = (bits << depth) | v;
                    count += unsigned(depth);
                    if (count == 8) {
                        out += char(bits);
                        bits = count = 0;
                    }
                }
            if (count) out += char(bits << (8 - count));
        }
    }
    return out;
}

unsigned grey(int x, int y) {
    return unsigned(x * 29 + y * 13) & 0xFF;
}
unsigned alpha(int x, int y) {
    return unsigned(x * 31 + y * 17 + 3) & 0xFF;
}
unsigned rgb(int x, int y, int c) {
    return c == 0 ? unsigned(x * 28) : c == 1 ? unsigned(y * 28) : 200u;
}
// A 16-bit sample whose high byte is the 8-bit one and whose low byte is noise.
unsigned wide(unsigned v8, int x, int y) {
    return v8 << 8 | (unsigned(x * 37 + y * 11) & 0xFF);
}
const Rgba8 kPalette[4] = {
    {255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}, {250, 250, 250, 255}};

TEST(PictureDecode, PngsOfEveryColourTypeDepthAndInterlaceGiveTheirPixels) {
    constexpr int kSide = 9;  // odd, and large enough for every Adam7 pass
    struct Format {
        const char* what;
        std::uint8_t colour_type, depth;
        int channels;
        bool interlaced;
        unsigned (*sample)(int x, int y, int c);
        Rgba8 (*want)(int x, int y);
        std::vector<std::pair<std::string, std::string>> chunks;
    };
    const Format formats[] = {
        {"grey, 8 bits", 0, 8, 1, false, [](int x, int y, int) { return grey(x, y); },
         [](int x, int y) {
             return Rgba8{std::uint8_t(grey(x, y)), std::uint8_t(grey(x, y)),
                          std::uint8_t(grey(x, y)), 255};
         }},
        {"grey, 2 bits", 0, 2, 1, false, [](int x, int y, int) { return unsigned(x + y) % 4; },
         [](int x, int y) {
             const auto v = std::uint8_t((unsigned(x + y) % 4) * 85);
             return Rgba8{v, v, v, 255};
         }},
        {"grey with one grey made transparent (tRNS)",
         0,
         8,
         1,
         false,
         [](int x, int y, int) { return unsigned(x + y) * 15; },
         [](int x, int y) {
             const auto v = std::uint8_t(unsigned(x + y) * 15);
             return Rgba8{v, v, v, std::uint8_t(v == 60 ? 0 : 255)};
         },
         {{"tRNS", std::string("\x00\x3c", 2)}}},
        {"grey and alpha, 8 bits", 4, 8, 2, false,
         [](int x, int y, int c) { return c == 0 ? grey(x, y) : alpha(x, y); },
         [](int x, int y) {
             return Rgba8{std::uint8_t(grey(x, y)), std::uint8_t(grey(x, y)),
                          std::uint8_t(grey(x, y)), std::uint8_t(alpha(x, y))};
         }},
        {"RGB, 8 bits", 2, 8, 3, false, rgb,
         [](int x, int y) {
             return Rgba8{std::uint8_t(rgb(x, y, 0)), std::uint8_t(rgb(x, y, 1)), 200, 255};
         }},
        {"RGB, 16 bits", 2, 16, 3, false,
         [](int x, int y, int c) { return wide(rgb(x, y, c), x, y); },
         [](int x, int y) {
             return Rgba8{std::uint8_t(rgb(x, y, 0)), std::uint8_t(rgb(x, y, 1)), 200, 255};
         }},
        {"RGBA, 8 bits, interlaced", 6, 8, 4, true,
         [](int x, int y, int c) { return c < 3 ? rgb(x, y, c) : alpha(x, y); },
         [](int x, int y) {
             return Rgba8{std::uint8_t(rgb(x, y, 0)), std::uint8_t(rgb(x, y, 1)), 200,
                          std::uint8_t(alpha(x, y))};
         }},
        {"RGBA, 16 bits, interlaced", 6, 16, 4, true,
         [](int x, int y, int c) { return wide(c < 3 ? rgb(x, y, c) : alpha(x, y), x, y); },
         [](int x, int y) {
             return Rgba8{std::uint8_t(rgb(x, y, 0)), std::uint8_t(rgb(x, y, 1)), 200,
                          std::uint8_t(alpha(x, y))};
         }},
        {"a palette of four, 4 bits, three of them see-through (tRNS)",
         3,
         4,
         1,
         false,
         [](int x, int y, int) { return unsigned(x + 2 * y) % 4; },
         [](int x, int y) { return kPalette[unsigned(x + 2 * y) % 4]; },
         {{"PLTE", std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xfa\xfa\xfa", 12)},
          {"tRNS", std::string("\x00\x80\xff", 3)}}},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.what);
        const std::string file = png_encoded(
            kSide, kSide, f.depth, f.colour_type, f.interlaced,
            scanlines(kSide, kSide, f.channels, f.depth, f.interlaced, f.sample), f.chunks);
        std::string error;
        auto image = decode_picture(file, {}, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(error, "");
        expect_pixels(*image, kSide, kSide, f.want);
    }
}

// A JPEG made here by libjpeg's encoder: red 10 x, green 15 y, blue 128 (grey: 10 x + 3 y), at
// quality 95 with the usual 2 x 2 colour subsampling; `setup` sets the rest.
std::string jpeg_file(int w, int h, int components, void (*setup)(jpeg_compress_struct&)) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);  // an encoder fault here ends the test program
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (setup) setup(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * std::size_t(components));
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < components; ++k)
                row[std::size_t(x * components + k)] = JSAMPLE(components == 1 ? 10 * x + 3 * y
                                                               : k == 0        ? 10 * x
                                                               : k == 1        ? 15 * y
                                                                               : 128);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string file(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return file;
}

// A progressive grey JPEG of 505 scans (the DC, then each of the 63 AC coefficients in 8 steps
// of precision), which libjpeg takes as well-formed.
std::string jpeg_of_505_scans() {
    return jpeg_file(24, 16, 1, [](jpeg_compress_struct& c) {
        static std::vector<jpeg_scan_info> scans = [] {
            std::vector<jpeg_scan_info> s;
            s.push_back({1, {0}, 0, 0, 0, 0});
            for (int k = 1; k < 64; ++k) {
                s.push_back({1, {0}, k, k, 0, 7});
                for (int al = 6; al >= 0; --al) s.push_back({1, {0}, k, k, al + 1, al});
            }
            return s;
        }();
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    });
}

TEST(PictureDecode, JpegsGiveTheirPixelsOpaque) {
    struct Row {
        const char* what;
        std::string file;
        bool grey;
    };
    const Row rows[] = {
        {"baseline", jpeg_file(24, 16, 3, nullptr), false},
        {"progressive",
         jpeg_file(24, 16, 3, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }), false},
        {"a restart marker every row of blocks",
         jpeg_file(24, 16, 3, [](jpeg_compress_struct& c) { c.restart_in_rows = 1; }), false},
        {"grey", jpeg_file(24, 16, 1, nullptr), true},
        {"made by another encoder (the fuzzer's seed)", seed("gradient.jpg"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string error;
        auto image = decode_picture(row.file, {}, error);
        ASSERT_TRUE(image) << error;
        expect_pixels(
            *image, 24, 16,
            [&](int x, int y) {
                if (row.grey) {
                    const auto v = std::uint8_t(10 * x + 3 * y);
                    return Rgba8{v, v, v, 255};
                }
                return Rgba8{std::uint8_t(10 * x), std::uint8_t(15 * y), 128, 255};
            },
            10);
    }
}

// Replaces the width and height of the first start-of-frame of a baseline JPEG.
std::string jpeg_claiming(std::string file, unsigned w, unsigned h) {
    const std::size_t sof = file.find("\xff\xc0");
    file[sof + 5] = char(h >> 8);
    file[sof + 6] = char(h);
    file[sof + 7] = char(w >> 8);
    file[sof + 8] = char(w);
    return file;
}

// NOTE: a decoder that sized its pixels before checking the header would ask for gigabytes (and
// fail the test by running out of memory) on the rows that claim too much.
TEST(PictureDecode, HostileCutAndOversizedFilesAreRefusedWithAReason) {
    const std::string good_png = png(16, 16, {9, 9, 9, 255});
    const std::string good_jpeg = seed("gradient.jpg");
    std::string empty_idat = detail::png_start(16, 16);
    detail::put_chunk(empty_idat, "IDAT", "");
    detail::put_chunk(empty_idat, "IEND", "");
    struct Row {
        const char* what;
        std::string file;
        const char* error;
    };
    const Row rows[] = {
        // What made the decoder before this one copy through a null pointer and shift a 32-bit
        // value by 32 (undefined behaviour; the sanitized game stopped on them).
        {"an empty IDAT, the file ending in its CRC", seed("empty-idat.png"), "corrupt picture"},
        {"an empty IDAT, then IEND", empty_idat, "corrupt picture"},
        {"a JPEG scan that runs into a marker", seed("scan-runs-into-marker.jpg"),
         "corrupt picture"},
        {"a JPEG Huffman table of over 256 codes", seed("huffman-over-256.jpg"), "corrupt picture"},
        // Cut short: refused rather than shown with a grey or black part.
        {"a PNG cut inside its pixels", seed("truncated.png"), "corrupt picture"},
        {"a PNG cut before its IEND", good_png.substr(0, good_png.size() - 12), "corrupt picture"},
        {"a JPEG cut inside its scan", seed("truncated.jpg"), "corrupt picture"},
        {"a JPEG without its end marker", good_jpeg.substr(0, good_jpeg.size() - 2),
         "corrupt picture"},
        // A small file that would cost minutes: each scan is a pass over the whole picture.
        {"a JPEG of 505 scans", jpeg_of_505_scans(), "corrupt picture (more than 500 scans)"},
        {"a PNG claiming 2147483647 x 2147483647", png_claiming(0x7fffffff, 0x7fffffff),
         "picture of 2147483647x2147483647 px is over the 4096x4096 limit"},
        {"a PNG one pixel wider than the limit", png_claiming(4097, 1),
         "picture of 4097x1 px is over the 4096x4096 limit"},
        {"a JPEG claiming 5000 x 3", jpeg_claiming(good_jpeg, 5000, 3),
         "picture of 5000x3 px is over the 4096x4096 limit"},
        {"a JPEG claiming 65535 x 65535 (over libjpeg's own limit)",
         jpeg_claiming(good_jpeg, 65535, 65535),
         "picture of 65535x65535 px is over the 4096x4096 limit"},
        {"a CMYK JPEG", jpeg_file(8, 8, 4, nullptr), "unsupported picture (a CMYK JPEG)"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),
         "not a PNG or JPEG picture"},
        {"nothing", "", "not a PNG or JPEG picture"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string error = "left over";
        auto image = decode_picture(row.file, {}, error);
        EXPECT_FALSE(image);
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }

    // The limit itself is allowed.
    std::string error;
    auto edge = decode_picture(png(4096, 1, {1, 2, 3, 255}), {}, error);
    ASSERT_TRUE(edge) << error;
    EXPECT_EQ(edge->width, 4096);
}

// The browser build hands a picture to the browser's decoders only after this header check: it
// must refuse what the desktop decoder refuses for its size or kind, before any decoding, and
// pass good files with the size they really have.
TEST(PictureDecode, TheHeaderCheckRefusesSizesAndKindsBeforeDecoding) {
    const std::string good_jpeg = seed("gradient.jpg");
    struct Row {
        const char* what;
        std::string file;
        const char* error;  // "" for a file that passes
    };
    const Row rows[] = {
        {"a PNG claiming 2147483647 x 2147483647", png_claiming(0x7fffffff, 0x7fffffff),
         "picture of 2147483647x2147483647 px is over the 4096x4096 limit"},
        {"a PNG one pixel wider than the limit", png_claiming(4097, 1),
         "picture of 4097x1 px is over the 4096x4096 limit"},
        {"a JPEG claiming 65535 x 65535", jpeg_claiming(good_jpeg, 65535, 65535),
         "picture of 65535x65535 px is over the 4096x4096 limit"},
        {"a PNG claiming no pixels", png_claiming(0, 7), "corrupt picture"},
        {"a PNG cut inside its header", png(16, 16, {9, 9, 9, 255}).substr(0, 20),
         "corrupt picture (no size in the header)"},
        {"a JPEG with no frame marker", std::string("\xFF\xD8\xFF\xD9", 4),
         "corrupt picture (no size in the header)"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),
         "not a PNG or JPEG picture"},
        {"a good PNG at the limit", png(4096, 1, {1, 2, 3, 255}), ""},
        {"a good JPEG", good_jpeg, ""},
        // Markers without a length (TEM) before the frame: libjpeg reads past them, so must this.
        {"a JPEG with a TEM marker and fill bytes after its start",
         good_jpeg.substr(0, 2) + "\xFF\xFF\xFF\x01" + good_jpeg.substr(2), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        long long w = -1, h = -1;
        const std::string refused = engine::check_picture_header(row.file, {}, w, h);
        if (*row.error == 0) {
            EXPECT_EQ(refused, "");
            std::string error;
            auto image = decode_picture(row.file, {}, error);
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(w, image->width);
            EXPECT_EQ(h, image->height);
        } else {
            EXPECT_NE(refused.find(row.error), std::string::npos) << refused;
        }
    }
}

}  // namespace
}  // namespace net_test
