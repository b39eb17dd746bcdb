/*
 * Loads the index of an asset folder and turns its page files into RGBA pixels on request. open()
 * reads pictures.json and sounds.json into lookup tables; a broken entry is logged and dropped,
 * while an unusable index makes open() fail. Pixels are decoded later: load_page() gives a whole
 * page and stream_page() hands it out in bands, both through the same path of usable_page(),
 * page_bytes(), page_ops() and PixelOps. A page that cannot be decoded is logged once and gives
 * the checker picture or false, so drawing can go on. open() has to run before the lookups, and
 * running it again discards what they returned.
 */
#include "platform/assets/pack.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>

#include "platform/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An empty file gives an empty string, not nullopt; read_index() then refuses it as invalid JSON.
std::optional<std::string> read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

// A file named by the pack must stay inside the pack: relative, without "..".
std::optional<fs::path> inside(const fs::path& dir, const json& name) {
    if (!name.is_string()) return std::nullopt;
    fs::path rel(name.get<std::string>());
    // On Windows a path such as C:x is not absolute but has a root name, and joining it could
    // replace dir altogether.
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    // Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would
    // end up inside.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return dir / rel;
}

// Reads and checks one index file; logs and returns nullopt when it cannot be used.
std::optional<json> read_index(const fs::path& file, const char* format, int version) {
    auto text = read_text(file);
    if (!text) {
        log::error("asset pack: cannot read ", file.string(),
                   " (build the 'assets' target, or pass --assets DIR)");
        return std::nullopt;
    }
    json j;
    try {
        j = json::parse(*text);
    } catch (const json::exception& e) {
        log::error("asset pack: ", file.string(), " is not valid JSON: ", e.what());
        return std::nullopt;
    }
    // value() throws on anything but an object, so the type is tested first. A missing "format"
    // becomes null, which is unequal to the wanted text and fails here too.
    if (!j.is_object() || j.value("format", json()) != format) {
        log::error("asset pack: ", file.string(), " is not a ", format, " index");
        return std::nullopt;
    }
    // Another version is no reason to stop: the callers check each entry by itself, so what still
    // fits is used.
    if (j.value("version", json()) != version)
        log::warn("asset pack: ", file.string(), " has version ", j.value("version", json()).dump(),
                  "; reading it as version ", version, " (rebuild the 'assets' target)");
    return j;
}

bool finite_number(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// A whole number in [lo, hi], or nullopt for anything else (text, fractions, out of range).
std::optional<int> int_in(const json& v, int lo, int hi) {
    // The number's JSON type counts, not its value: 3.0 is a float and is refused.
    if (!v.is_number_integer()) return std::nullopt;
    // Read wide and narrowed after the range test; otherwise 4294967297 would turn into 1 and
    // pass.
    long long n = v.get<long long>();
    if (n < lo || n > hi) return std::nullopt;
    return static_cast<int>(n);
}

// Two numbers [a, b].
std::optional<Vec2> pair_of(const json& v) {
    if (!v.is_array() || v.size() != 2 || !finite_number(v[0]) || !finite_number(v[1]))
        return std::nullopt;
    return Vec2{v[0].get<float>(), v[1].get<float>()};
}

// A picture's outline: x, y numbers of 3 to kMaxHullPoints corners in [0, w] x [0, h], in order
// round a convex polygon of some area, either way round.
bool read_hull(const json& v, double w, double h, PictureInfo& info) {
    constexpr std::size_t most = PictureInfo::kMaxHullPoints;
    // The upper limit keeps the corners within p, and the lower one guarantees three corners for
    // the turns below.
    if (!v.is_array() || v.size() % 2 != 0 || v.size() < 6 || v.size() > 2 * most) return false;
    Vec2 p[most];
    const int n = int(v.size() / 2);
    for (int i = 0; i < n; ++i) {
        const json &x = v[std::size_t(2 * i)], &y = v[std::size_t(2 * i + 1)];
        if (!finite_number(x) || !finite_number(y)) return false;
        const double px = x.get<double>(), py = y.get<double>();
        if (px < 0 || py < 0 || px > w || py > h) return false;
        p[i] = {float(px), float(py)};
    }
    // Every turn the same way (none straight on), and once round only.
    double turns = 0, twice_area = 0;
    // Each corner gives the cross product of its two edges; a zero (a repeated corner or a
    // straight line) or a change of sign ends the check. The angles must add up to one full turn,
    // since a five-pointed star also turns one way but adds up to two. The square (0,0), (4,0),
    // (4,4), (0,4) has a cross product of 16 and an angle of pi/2 at each corner, 2 pi in all, and
    // a twice_area of 32.
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        const double turn =
            double(b.x - a.x) * double(c.y - b.y) - double(b.y - a.y) * double(c.x - b.x);
        const int s = turn > 0 ? 1 : turn < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
        turns += std::atan2(
            turn, double(b.x - a.x) * double(c.x - b.x) + double(b.y - a.y) * double(c.y - b.y));
        twice_area += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    if (std::abs(std::abs(turns) - 2 * std::numbers::pi) > 1e-3 || std::abs(twice_area) < 1e-6)
        return false;
    // info is written after the last test, so a refused outline leaves it untouched and the caller
    // can simply carry on.
    info.hull_points = n;
    std::copy(p, p + n, info.hull);
    return true;
}

// Builds the picture drawn in place of a page that cannot be used: 8x8 pixels in four 4x4 squares,
// pink at the top left and bottom right, white in the other two, all opaque.
AssetPack::Image checker_image() {
    AssetPack::Image img;
    img.width = img.height = 8;
    img.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool pink = ((x / 4) + (y / 4)) % 2 == 0;
            uint8_t* p = &img.rgba[(y * 8 + x) * 4];
            p[0] = 255;
            p[1] = pink ? 0x7A : 255;
            p[2] = pink ? 0x9A : 255;
            p[3] = 255;
        }
    }
    return img;
}

// Built at the first call and kept until the program ends, so the reference stays valid for
// callers that hold on to it.
const AssetPack::Image& checker() {
    static const AssetPack::Image img = checker_image();
    return img;
}

// ---- page files (tools/README.md, "Page files"; the writer is tools/pictures/atlas.cpp) ----

constexpr char kPageMagic[7] = {'C', 'A', 'K', 'E', 'P', 'I', 'X'};
constexpr std::uint8_t kPageVersion = 1;
// 7 bytes of magic, 1 of version, then width, height and payload size as 4-byte little-endian
// numbers: 7 + 1 + 3 * 4 = 20.
constexpr std::size_t kPageHeaderBytes = 20;
// The most bytes a pixel can take (a full RGBA op), which bounds a page file by its size.
constexpr std::size_t kMaxBytesPerPixel = 5;
// The first byte of an op selects its kind by range: below 0x40 a slot of recent colours, 0x40 to
// 0x7F a small change, 0x80 to 0xBF a larger change in two bytes, 0xC0 to 0xFB a short run, 0xFC a
// long run, 0xFE and 0xFF a written-out colour. 0xFD has no meaning and is refused.
constexpr std::uint8_t kOpNear = 0x40, kOpStep = 0x80, kOpRun = 0xC0, kOpLongRun = 0xFC,
                       kOpRgb = 0xFE, kOpRgba = 0xFF;
// The highest short run op is 0xFB, and 0xFB - 0xC0 + 1 = 60; a long run therefore starts counting
// at 61.
constexpr std::size_t kMaxShortRun = 60;

// Pixels are handled as one word with red in the lowest byte, so a word's memory is r, g, b, a.
static_assert(std::endian::native == std::endian::little, "page decoding assumes little-endian");

// Lowest byte first: 00 01 00 00 gives 256. The cast to an unsigned byte matters where char is
// signed, as a byte of 0x80 or more would otherwise set all the higher bits.
std::uint32_t read_u32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(p[i]);
    return v;
}

// Gives the place of a colour in the table of 64 recent ones. The writer of the pages must use the
// same formula, or slot ops would fetch other colours. Opaque black gives 255 * 11 = 2805, and
// 2805 % 64 = 53.
unsigned slot_of(std::uint32_t p) {
    return ((p & 0xFF) * 7u + (p >> 8 & 0xFF) * 5u + (p >> 16 & 0xFF) * 3u + (p >> 24) * 11u) % 64u;
}

// p with dr, dg, db added to its colour (each wrapping at 256), alpha kept.
std::uint32_t add_rgb(std::uint32_t p, int dr, int dg, int db) {
    // A negative step becomes a large unsigned number, but the mask keeps the low 8 bits, so red 0
    // with a step of -1 gives 255. The mask also drops the neighbouring channels and any carry out
    // of them.
    std::uint32_t r = (p + std::uint32_t(dr)) & 0xFF, g = ((p >> 8) + std::uint32_t(dg)) & 0xFF,
                  b = ((p >> 16) + std::uint32_t(db)) & 0xFF;
    return (p & 0xFF000000u) | r | g << 8 | b << 16;
}

// Checks a page file's header against the size pictures.json gives; the pixel ops on success.
std::optional<std::string_view> page_ops(std::string_view bytes, int width, int height,
                                         std::string& error) {
    // The length is tested first because the reads of the header below rely on its 20 bytes being
    // there.
    if (bytes.size() < kPageHeaderBytes ||
        std::memcmp(bytes.data(), kPageMagic, sizeof kPageMagic) != 0) {
        error = "not a page file (rebuild the 'assets' target)";
        return std::nullopt;
    }
    if (std::uint8_t(bytes[7]) != kPageVersion) {
        error = "a page file of version " + std::to_string(std::uint8_t(bytes[7])) +
                ", this game reads version " + std::to_string(kPageVersion);
        return std::nullopt;
    }
    const std::uint32_t w = read_u32(&bytes[8]), h = read_u32(&bytes[12]),
                        payload = read_u32(&bytes[16]);
    // Both sizes are tested as positive and within kMaxPagePx before they are cast, and this
    // bounds the products and the pixel buffer that callers derive from them.
    if (width <= 0 || height <= 0 || width > AssetPack::kMaxPagePx ||
        height > AssetPack::kMaxPagePx || w != std::uint32_t(width) || h != std::uint32_t(height)) {
        error = "it is " + std::to_string(w) + "x" + std::to_string(h) + " px, not " +
                std::to_string(width) + "x" + std::to_string(height) + " as pictures.json says";
        return std::nullopt;
    }
    // The payload must fill the rest of the file exactly, so a file cut short or with bytes added
    // is refused before any pixel is decoded.
    if (payload != bytes.size() - kPageHeaderBytes ||
        payload > std::size_t(w) * h * kMaxBytesPerPixel) {
        error = "its header says " + std::to_string(payload) + " bytes of pixels, the file has " +
                std::to_string(bytes.size() - kPageHeaderBytes);
        return std::nullopt;
    }
    // This is a view into the caller's bytes, which must outlive it and any PixelOps made from it.
    return bytes.substr(kPageHeaderBytes);
}

// Turns the pixel ops of a page file into pixels, as many at a time as the caller wants, so that
// a page can be decoded band by band into a small buffer.
class PixelOps {
public:
    // Keeps pointers into ops without copying, so the file's bytes must stay alive and unmoved
    // while decoding. count is the number of pixels of the whole page, not of one band.
    PixelOps(std::string_view ops, std::size_t count)
        : in_(reinterpret_cast<const std::uint8_t*>(ops.data())),
          end_(in_ + ops.size()),
          count_(count) {}

    // Writes the next n pixels (RGBA8) to out; false, with the reason in error, when the ops
    // break off, are broken or would give more pixels than the page has.
    bool next(std::uint8_t* out, std::size_t n, std::string& error) {
        // given_ never exceeds count_, so the subtraction cannot wrap.
        if (n > count_ - given_) return fail(error, "more pixels were asked for than the page has");
        const std::size_t stop = given_ + n;
        while (given_ < stop) {
            // A run may cross the end of a call; what is left of it waits in run_left_. With 10
            // pixels asked for at a time, a run of 25 fills one call, the next, and half of the
            // third. Repeated pixels need no entry in seen_, since the table already holds prev_
            // in its slot.
            if (run_left_ > 0) {
                std::size_t k = std::min(run_left_, stop - given_);
                for (std::size_t j = 0; j < k; ++j, out += 4) std::memcpy(out, &prev_, 4);
                run_left_ -= k;
                given_ += k;
                continue;
            }
            if (in_ == end_) return cut_short(error);
            const std::uint8_t op = *in_++;
            if (op >= kOpRun && op <= kOpLongRun) {
                std::size_t run = std::size_t(op - kOpRun) + 1;
                if (op == kOpLongRun) {
                    if (end_ - in_ < 2) return cut_short(error);
                    // The two bytes are a little-endian count on top of 61: 0x27 0x00 is 39,
                    // giving a run of 100 pixels. The longest is 61 + 65535 = 65596.
                    run = kMaxShortRun + 1 + (std::size_t(in_[0]) | std::size_t(in_[1]) << 8);
                    in_ += 2;
                }
                // Measured against the rest of the page, not of this call, because a run may
                // rightly go on into the next band.
                if (run > count_ - given_)
                    return fail(error, "a run of " + std::to_string(run) + " pixels at pixel " +
                                           std::to_string(given_) + " goes past the last one");
                run_left_ = run;
                continue;
            }
            if (op < kOpNear) {
                // A slot that no pixel has filled yet gives transparent black.
                prev_ = seen_[op];
            } else if (op < kOpStep) {
                // Three 2-bit fields for red, green and blue, each stored with 2 added, so they
                // reach from -2 to 1. 0x7B has the fields 3, 2, 3: red + 1, green unchanged, blue
                // + 1.
                prev_ = add_rgb(prev_, (op >> 4 & 3) - 2, (op >> 2 & 3) - 2, (op & 3) - 2);
            } else if (op < kOpRun) {
                if (in_ == end_) return cut_short(error);
                // Green moves by -32 to 31; red and blue move by the same amount plus -8 to 7 of
                // their own. 0xA5 0x97 gives dg = 37 - 32 = 5, red 5 + 9 - 8 = 6 and blue 5 + 7 -
                // 8 = 4.
                const int dg = (op & 63) - 32, rest = *in_++;
                prev_ = add_rgb(prev_, dg + (rest >> 4) - 8, dg, dg + (rest & 15) - 8);
            } else if (op == kOpRgb) {
                if (end_ - in_ < 3) return cut_short(error);
                // The alpha of the previous pixel is kept; a new alpha comes from an RGBA op or
                // from a slot.
                prev_ = (prev_ & 0xFF000000u) | std::uint32_t(in_[0]) | std::uint32_t(in_[1]) << 8 |
                        std::uint32_t(in_[2]) << 16;
                in_ += 3;
            } else if (op == kOpRgba) {
                if (end_ - in_ < 4) return cut_short(error);
                prev_ = read_u32(reinterpret_cast<const char*>(in_));
                in_ += 4;
            } else {
                return fail(error, "an unknown op " + std::to_string(op) + " at pixel " +
                                       std::to_string(given_));
            }
            // Done after every op that makes a single pixel, even one fetched from a slot, so that
            // the table passes through the same states as the writer's.
            seen_[slot_of(prev_)] = prev_;
            // Copied bytewise because out is a plain byte pointer that need not be aligned for a
            // 32-bit word.
            std::memcpy(out, &prev_, 4);
            out += 4;
            ++given_;
        }
        return true;
    }

    // True when every pixel has been given and no byte is left over.
    bool finish(std::string& error) const {
        // A run is never accepted past count_, so once all pixels are given no part of a run can
        // be left over either.
        if (given_ != count_) return fail(error, "the page was not read to its end");
        if (in_ != end_)
            return fail(error, "the last pixel is followed by " + std::to_string(end_ - in_) +
                                   " more byte(s)");
        return true;
    }

private:
    // Returns false each time, so that callers can set the reason and leave in one statement.
    static bool fail(std::string& error, std::string why) {
        error = std::move(why);
        return false;
    }
    bool cut_short(std::string& error) const {
        return fail(error, "the pixels stop at pixel " + std::to_string(given_) + " of " +
                               std::to_string(count_));
    }

    const std::uint8_t* in_;
    const std::uint8_t* const end_;
    const std::size_t count_;
    std::size_t given_ = 0;     // pixels written so far
    std::size_t run_left_ = 0;  // pixels of the current run not written yet
    std::uint32_t prev_ = 0;    // the last pixel; transparent black before the first
    // The latest pixel stored under each slot_of() value; a colour with the same slot replaces the
    // one before it.
    std::uint32_t seen_[64] = {};
};

std::optional<std::string> read_page_file(const fs::path& file, std::size_t max_bytes,
                                          std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > max_bytes) {
        error = "it is " + std::to_string(size) + " bytes, more than a page of its size can take";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(file, std::ios::binary);
    // Reading fewer bytes than file_size() reported counts as a failure. A file of zero bytes
    // passes here with an empty string and is refused by page_ops().
    if (!in || !in.read(bytes.data(), std::streamsize(bytes.size()))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Empties the tables first, so pointers from earlier picture() and sound() calls become invalid,
// even when opening then fails.
bool AssetPack::open(const fs::path& dir) {
    dir_ = dir;
    pages_.clear();
    pictures_.clear();
    sounds_.clear();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        log::error("asset pack: ", dir.string(),
                   " is not a folder (build the 'assets' target, or pass --assets DIR)");
        return false;
    }
    // Both indexes are read even if the first fails, so one start logs the faults of both. After a
    // false result one of the tables may still be filled.
    bool pictures_ok = read_pictures(dir / "pictures.json");
    bool sounds_ok = read_sounds(dir / "sounds.json");
    if (pictures_ok && sounds_ok)
        log::info("asset pack: ", pictures_.size(), " pictures on ", pages_.size(), " page(s) and ",
                  sounds_.size(), " sounds from ", dir.string());
    return pictures_ok && sounds_ok;
}

bool AssetPack::read_pictures(const fs::path& file) {
    auto index = read_index(file, "cake-pictures", 2);
    if (!index) return false;
    // The [] operator adds a null for a missing key, which then fails the type tests below instead
    // of throwing.
    const json& pages = (*index)["pages"];
    const json& pictures = (*index)["pictures"];
    if (!pages.is_array() || !pictures.is_object()) {
        log::error("asset pack: ", file.string(), " lacks its \"pages\" list or \"pictures\"");
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        // A broken page keeps its slot (so later pages keep their numbers) but no picture uses it.
        Page page;
        const json& p = pages[i];
        // value() throws on a page entry that is not an object, so each of the three reads tests
        // for that first and gives nullopt.
        auto path = p.is_object() ? inside(dir_, p.value("file", json())) : std::nullopt;
        auto w = p.is_object() ? int_in(p.value("width", json()), 1, kMaxPagePx) : std::nullopt;
        auto h = p.is_object() ? int_in(p.value("height", json()), 1, kMaxPagePx) : std::nullopt;
        std::error_code ec;
        if (!path || !w || !h) {
            log::error("asset pack: page ", i, " in ", file.string(), " is broken: ", p.dump());
        } else if (!files_come_later_ && !fs::is_regular_file(*path, ec)) {
            log::error("asset pack: page file ", path->string(), " is missing");
        } else {
            page.file = *path;
            page.width = *w;
            page.height = *h;
        }
        pages_.push_back(std::move(page));
    }
    for (const auto& item : pictures.items()) {
        // Named copies, not structured bindings: lambdas below capture them.
        const std::string& name = item.key();
        const json& e = item.value();
        auto skip = [&](const std::string& why) {
            log::warn("asset pack: picture '", name, "' in ", file.string(), " ", why,
                      "; it is skipped");
        };
        if (!e.is_object()) {
            skip("is not an object");
            continue;
        }
        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // end of this round of the loop.
        const json& page = e.value("page", json());
        const json& rect = e.value("rect", json());
        auto size = pair_of(e.value("size", json()));
        // No pivot at all means the centre, while one that is present but malformed gives nullopt
        // and drops the picture further down.
        auto pivot =
            e.contains("pivot") ? pair_of(e["pivot"]) : std::optional<Vec2>(Vec2{0.5f, 0.5f});
        if (!page.is_number_integer() || page.get<long long>() < 0 ||
            page.get<long long>() >= static_cast<long long>(pages_.size())) {
            skip("has no valid page");
            continue;
        }
        const Page& pg = pages_[page.get<size_t>()];
        if (pg.file.empty()) {
            skip("lies on a broken page");
            continue;
        }
        if (!rect.is_array() || rect.size() != 4 ||
            !std::all_of(rect.begin(), rect.end(),
                         [](const json& v) { return v.is_number_integer(); })) {
            skip("has no rect [x, y, w, h]");
            continue;
        }
        long long x = rect[0].get<long long>(), y = rect[1].get<long long>(),
                  w = rect[2].get<long long>(), h = rect[3].get<long long>();
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pg.width || y + h > pg.height) {
            skip("has a rect outside its page");
            continue;
        }
        if (!size || size->x <= 0 || size->y <= 0) {
            skip("has no positive size [w, h]");
            continue;
        }
        if (!pivot) {
            skip("has a broken pivot");
            continue;
        }
        PictureInfo info;
        info.name = name;
        // The casts from here on lose nothing: the page number is below the page count, and the
        // rect lies inside a page of at most kMaxPagePx a side.
        info.page = page.get<int>();
        info.x = static_cast<int>(x);
        info.y = static_cast<int>(y);
        info.w = static_cast<int>(w);
        info.h = static_cast<int>(h);
        // Texture coordinates are fractions of the page: a rect from x = 256 to 512 on a page 1024
        // wide gives u0 = 0.25 and u1 = 0.5.
        info.u0 = static_cast<float>(x) / pg.width;
        info.v0 = static_cast<float>(y) / pg.height;
        info.u1 = static_cast<float>(x + w) / pg.width;
        info.v1 = static_cast<float>(y + h) / pg.height;
        info.size_world = *size;
        info.pivot = *pivot;
        const json& opaque = e.value("opaque", json(false));
        if (!opaque.is_boolean())
            log::warn("asset pack: picture '", name, "' in ", file.string(),
                      " has an \"opaque\" that is not true or false; it is drawn as "
                      "transparent");
        info.opaque = opaque.is_boolean() && opaque.get<bool>();
        info.shown_w = info.w, info.shown_h = info.h;
        // A part of the rect as [x, y, w, h]; false (with a log line) when it is broken.
        auto part = [&](const char* key, int& px, int& py, int& pw, int& ph) {
            const json& sh = e[key];
            const bool four = sh.is_array() && sh.size() == 4 &&
                              std::all_of(sh.begin(), sh.end(),
                                          [](const json& v) { return v.is_number_integer(); });
            // Anything but four whole numbers gets -1 and 0 here, so the single range test below
            // refuses it along with real values outside the rect.
            const long long sx = four ? sh[0].get<long long>() : -1,
                            sy = four ? sh[1].get<long long>() : -1,
                            sw = four ? sh[2].get<long long>() : 0,
                            sh_h = four ? sh[3].get<long long>() : 0;
            if (sx < 0 || sy < 0 || sw <= 0 || sh_h <= 0 || sx + sw > w || sy + sh_h > h) {
                log::warn("asset pack: picture '", name, "' in ", file.string(), " has a \"", key,
                          "\" that is not [x, y, w, h] inside its rect; it is not used");
                return false;
            }
            px = int(sx), py = int(sy), pw = int(sw), ph = int(sh_h);
            return true;
        };
        // A broken "shown" falls back to the whole rect so that nothing is cut off, whereas a
        // broken "solid" becomes an empty area so that no part is taken as solid.
        if (e.contains("shown") &&
            !part("shown", info.shown_x, info.shown_y, info.shown_w, info.shown_h))
            info.shown_x = info.shown_y = 0, info.shown_w = info.w, info.shown_h = info.h;
        if (e.contains("solid") &&
            !part("solid", info.solid_x, info.solid_y, info.solid_w, info.solid_h))
            info.solid_w = info.solid_h = 0;
        if (e.contains("hull") && !read_hull(e["hull"], double(w), double(h), info))
            log::warn("asset pack: picture '", name, "' in ", file.string(),
                      " has a \"hull\" that is not a convex outline of 3 to ",
                      PictureInfo::kMaxHullPoints,
                      " corners (x, y, x, y, ...) inside its rect; "
                      "its shown rect is drawn instead");
        pictures_.emplace(name, std::move(info));
    }
    return true;
}

// A broken sound is skipped with a warning and the result is still true; false means that the
// index itself was unusable. Sound files are not opened here, and at most their existence is
// checked.
bool AssetPack::read_sounds(const fs::path& file) {
    auto index = read_index(file, "cake-sounds", 1);
    if (!index) return false;
    const json& sounds = (*index)["sounds"];
    if (!sounds.is_object()) {
        log::error("asset pack: ", file.string(), " lacks its \"sounds\"");
        return false;
    }
    for (const auto& item : sounds.items()) {
        // Named copies, not structured bindings: lambdas below capture them.
        const std::string& name = item.key();
        const json& e = item.value();
        auto skip = [&](const std::string& why) {
            log::warn("asset pack: sound '", name, "' in ", file.string(), " ", why,
                      "; it is skipped");
        };
        // As each entry goes down a single if chain, it is logged with the first reason found and
        // no other.
        auto path = e.is_object() ? inside(dir_, e.value("file", json())) : std::nullopt;
        const json& duration = e.is_object() ? e.value("duration_s", json()) : json();
        std::error_code ec;
        if (!path) {
            skip("names no file inside the pack");
        } else if (!finite_number(duration) || duration.get<double>() < 0) {
            skip("has no duration_s");
        } else if (!files_come_later_ && !fs::is_regular_file(*path, ec)) {
            skip("has no file " + path->string());
        } else {
            sounds_.emplace(name, SoundInfo{name, *path, duration.get<float>()});
        }
    }
    return true;
}

// Gives nullptr for an unknown name without logging. The pointer leads into the table and lasts
// until the next open().
const PictureInfo* AssetPack::picture(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

const SoundInfo* AssetPack::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

const PictureInfo& AssetPack::fallback_picture() {
    static const PictureInfo info = [] {
        PictureInfo p;
        p.name = "(missing)";
        p.page = -1;
        p.w = p.h = 8;
        return p;
    }();
    return info;
}

const PictureInfo& AssetPack::picture_or_fallback(std::string_view name) const {
    const PictureInfo* p = picture(name);
    return p ? *p : fallback_picture();
}

// Needs nothing but the bytes and the expected size. The header is checked before the buffer is
// sized, and finish() refuses a page with bytes left over even though all its pixels were decoded.
std::optional<AssetPack::Image> AssetPack::decode_page(std::string_view bytes, int width,
                                                       int height, std::string& error) {
    auto ops = page_ops(bytes, width, height, error);
    if (!ops) return std::nullopt;
    Image img;
    img.width = width;
    img.height = height;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    img.rgba.resize(count * 4);
    PixelOps pixels(*ops, count);
    if (!pixels.next(img.rgba.data(), count, error) || !pixels.finish(error)) return std::nullopt;
    return img;
}

AssetPack::Page* AssetPack::usable_page(int n) {
    if (n < 0 || n >= static_cast<int>(pages_.size())) {
        // Remembers the numbers already warned about for the life of the program, so a picture
        // drawn in every frame does not fill the log.
        static std::set<int> told;
        if (n != -1 && told.insert(n).second)
            log::warn("asset pack: there is no page ", n, "; drawing the stand-in");
        return nullptr;
    }
    Page& page = pages_[static_cast<size_t>(n)];
    return page.file.empty() ? nullptr : &page;  // a broken entry was told about at open()
}

// The limit is the header plus the largest possible pixels: for a 2x2 page, 20 + 4 * 5 = 40 bytes.
std::optional<std::string> AssetPack::page_bytes(const Page& page, std::string& error) {
    return read_page_file(
        page.file,
        kPageHeaderBytes + std::size_t(page.width) * std::size_t(page.height) * kMaxBytesPerPixel,
        error);
}

void AssetPack::tell_broken(Page& page, const std::string& error) {
    // exchange() sets the flag and returns its old value, so just the first failure of a page is
    // logged however often it is asked for.
    if (!std::exchange(page.told, true))
        log::error("asset pack: page ", page.file.string(), ": ", error, "; drawing the stand-in");
}

// Always returns a picture that can be drawn. On failure it is 8x8, whatever page_size() says for
// that page, so the size must be taken from the image.
AssetPack::Image AssetPack::load_page(int n) {
    Page* page = usable_page(n);
    if (!page) return checker();
    std::string error;
    std::optional<Image> img;
    if (auto bytes = page_bytes(*page, error))
        img = decode_page(*bytes, page->width, page->height, error);
    if (!img) {
        tell_broken(*page, error);
        return checker();
    }
    return std::move(*img);
}

// Hands the page to take from the top down with a single band in memory. A fault may show up late,
// so false can come after some or even all bands were delivered, and the caller must then drop
// them. The pixels of a Band are valid during the call alone, as the next band overwrites the
// buffer.
bool AssetPack::stream_page(int n, int band_rows, const std::function<void(const Band&)>& take) {
    Page* page = usable_page(n);
    if (!page) return false;
    std::string error;
    auto bytes = page_bytes(*page, error);
    // ops points into bytes, so bytes has to live until the last band is decoded.
    auto ops = bytes ? page_ops(*bytes, page->width, page->height, error) : std::nullopt;
    if (!ops) {
        tell_broken(*page, error);
        return false;
    }
    const std::size_t row_px = std::size_t(page->width);
    // Zero or a negative count becomes one row, without which the loop would never advance; a
    // count above the height becomes one band for the whole page.
    band_rows = std::clamp(band_rows, 1, page->height);
    std::vector<std::uint8_t> buffer(std::size_t(band_rows) * row_px * 4);
    PixelOps pixels(*ops, row_px * std::size_t(page->height));
    for (int y = 0; y < page->height; y += band_rows) {
        // The last band may be shorter: a height of 100 in bands of 32 gives 32, 32, 32 and 4
        // rows.
        const int rows = std::min(band_rows, page->height - y);
        if (!pixels.next(buffer.data(), std::size_t(rows) * row_px, error)) {
            tell_broken(*page, error);
            return false;
        }
        take(Band{page->width, page->height, y, rows, buffer.data()});
    }
    if (!pixels.finish(error)) {
        tell_broken(*page, error);
        return false;
    }
    return true;
}

std::pair<int, int> AssetPack::page_size(int n) const {
    if (n < 0 || n >= static_cast<int>(pages_.size())) return {0, 0};
    const Page& page = pages_[static_cast<size_t>(n)];
    return {page.width, page.height};
}

const AssetPack::Image& AssetPack::stand_in() {
    return checker();
}

std::vector<std::string> AssetPack::picture_names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : pictures_) names.push_back(name);
    return names;
}

std::vector<std::string> AssetPack::sound_names() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : sounds_) names.push_back(name);
    return names;
}

fs::path AssetPack::find_pack(const char* argv0, std::optional<fs::path> override_dir) {
    // An explicit folder is returned unchecked, so a wrong one is reported by open() and not
    // silently replaced by another pack.
    if (override_dir) return *override_dir;
    std::error_code ec;
    // On Linux this link names the running binary however it was started. Elsewhere argv0 is used,
    // resolved against the current folder, and without it a made-up name in the current folder.
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    if (ec || binary.empty()) {
        binary = argv0 && *argv0 ? fs::weakly_canonical(fs::absolute(argv0, ec), ec) : fs::path();
        if (binary.empty()) binary = fs::current_path(ec) / "cakegame";
    }
    return find_pack_near(binary);
}

// For /usr/bin/cakegame the candidates are /usr/bin/pack, /usr/pack and /usr/share/cakegame.
fs::path AssetPack::find_pack_near(const fs::path& binary) {
    const fs::path dir = binary.parent_path();
    const fs::path candidates[] = {dir / "pack", (dir / ".." / "pack").lexically_normal(),
                                   (dir / ".." / "share" / binary.filename()).lexically_normal()};
    std::error_code ec;
    // A folder with an index beats an earlier one without. The second pass settles for a folder
    // that merely exists, and the last resort is the first candidate, so that open() has a path to
    // name in its error.
    for (const auto& c : candidates)
        if (fs::is_regular_file(c / "pictures.json", ec)) return c;
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return c;
    return candidates[0];
}

}  // namespace engine
