#include "platform/services/picture_decode.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// What stb may allocate during one decode. A small file can ask for a lot: an IDAT chunk that
// claims a gigabyte, a few megabytes of deflate that inflate to gigabytes. stb allocates through
// the functions below, which refuse once the decode's budget is spent (stb then gives up with
// "outofmem"), and hand out zeroed memory so that a corrupt file that makes stb read memory it
// never wrote reads zeros rather than whatever the heap held (which can be an index).
struct DecodeBudget {
    std::size_t limit = 0;
    std::size_t used = 0;
};
thread_local DecodeBudget* t_budget = nullptr;

// Each block carries its size in front (16 bytes keep the alignment malloc gives).
constexpr std::size_t kHeader = 16;

std::size_t block_size(void* p) {
    std::size_t n = 0;
    std::memcpy(&n, static_cast<unsigned char*>(p) - kHeader, sizeof n);
    return n;
}

bool affordable(std::size_t more) {
    const DecodeBudget* b = t_budget;
    return b && more <= b->limit - std::min(b->limit, b->used) && more <= SIZE_MAX - kHeader;
}

void* budget_malloc(std::size_t n) {
    if (!affordable(n)) return nullptr;
    auto* base = static_cast<unsigned char*>(std::calloc(1, n + kHeader));
    if (!base) return nullptr;
    std::memcpy(base, &n, sizeof n);
    t_budget->used += n;
    return base + kHeader;
}

void budget_free(void* p) {
    if (!p) return;
    if (t_budget) t_budget->used -= std::min(t_budget->used, block_size(p));
    std::free(static_cast<unsigned char*>(p) - kHeader);
}

void* budget_realloc(void* p, std::size_t n) {
    if (!p) return budget_malloc(n);
    const std::size_t old = block_size(p);
    if (n > old && !affordable(n - old)) return nullptr;  // stb keeps and later frees `p`
    auto* base = static_cast<unsigned char*>(
        std::realloc(static_cast<unsigned char*>(p) - kHeader, n + kHeader));
    if (!base) return nullptr;
    if (n > old) std::memset(base + kHeader + old, 0, n - old);
    std::memcpy(base, &n, sizeof n);
    t_budget->used = t_budget->used - std::min(t_budget->used, old) + n;
    return base + kHeader;
}

// Sets the budget of the decodes on this thread while it lives.
class BudgetScope {
public:
    explicit BudgetScope(std::size_t limit) : budget_{limit, 0}, previous_(t_budget) {
        t_budget = &budget_;
    }
    ~BudgetScope() { t_budget = previous_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    DecodeBudget budget_;
    DecodeBudget* previous_;
};

}  // namespace
}  // namespace engine

// A private copy of stb_image that knows PNG and JPEG and nothing else, with no file access,
// allocating within the budget above.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MALLOC(n) ::engine::budget_malloc(n)
#define STBI_REALLOC(p, n) ::engine::budget_realloc(p, n)
#define STBI_FREE(p) ::engine::budget_free(p)
#include <stb_image.h>

namespace engine {
namespace {

bool starts_with(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

std::string size_text(long long w, long long h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

std::uint32_t be16(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}

// The width and height the file's header claims, read here as well because stb does not report
// a size it could never decode: the log should still say what the file claimed.
bool claimed_size(std::string_view b, bool png, long long& w, long long& h) {
    if (png) {  // the IHDR chunk comes first
        if (b.size() < 24 || b.substr(12, 4) != "IHDR") return false;
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    // JPEG: markers with lengths up to the first start-of-frame (C0..CF but C4, C8 and CC).
    std::size_t at = 2;
    while (at + 4 <= b.size() && std::uint8_t(b[at]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = be16(b, at + 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (at + 9 > b.size()) return false;
            h = be16(b, at + 5);
            w = be16(b, at + 7);
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

// stb_image (Debian's copy) does not check that a JPEG Huffman table holds at most 256 codes:
// a table that claims more makes it write past the table with bytes of the file. A JPEG with
// such a table is refused before stb sees it. stb takes any FF C4 it meets as a table (it finds
// markers by searching for FF after a scan, and when a segment ends out of step), so every
// occurrence is checked, reading bytes past the end as zeros as stb does.
bool jpeg_tables_fit(std::string_view b) {
    auto byte = [&](std::size_t at) -> std::uint32_t {
        return at < b.size() ? std::uint8_t(b[at]) : 0;
    };
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (std::uint8_t(b[i]) != 0xFF || std::uint8_t(b[i + 1]) != 0xC4) continue;
        long left = long((byte(i + 2) << 8) | byte(i + 3)) - 2;
        std::size_t at = i + 4;
        while (left > 0 && at < b.size()) {
            std::uint32_t codes = 0;
            for (std::size_t k = 0; k < 16; ++k) codes += byte(at + 1 + k);
            if (codes > 256) return false;
            at += 17 + codes;
            left -= long(17 + codes);
        }
    }
    return true;
}

}  // namespace

std::optional<RgbaImage> decode_picture(std::string_view bytes, PictureSize limits,
                                        std::string& error) {
    constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
    const bool png = starts_with(bytes, kPng);
    if (!png && !starts_with(bytes, kJpeg)) {
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    if (bytes.size() > std::size_t(INT_MAX)) {
        error = "picture file too large";
        return std::nullopt;
    }
    if (!png && !jpeg_tables_fit(bytes)) {
        error = "corrupt picture (a Huffman table with more than 256 codes)";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = int(bytes.size());
    const std::string limit = size_text(limits.max_width_px, limits.max_height_px);

    int w = 0, h = 0, channels = 0;
    bool known = false;
    {
        // Reading the header needs little: the file's size and some tables.
        BudgetScope budget(2 * bytes.size() + (1u << 20));
        known = stbi_info_from_memory(data, length, &w, &h, &channels) != 0;
    }
    if (!known) {
        long long cw = 0, ch = 0;
        if (claimed_size(bytes, png, cw, ch) &&
            (cw > limits.max_width_px || ch > limits.max_height_px)) {
            error = "picture of " + size_text(cw, ch) + " px is over the " + limit + " limit";
        } else {
            // stb's reason is the last format it tried, not this one's: say it plainly.
            error = png ? "corrupt picture (unreadable PNG header)"
                        : "corrupt picture (unreadable JPEG header)";
        }
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > limits.max_width_px || h > limits.max_height_px) {
        error = "picture of " + size_text(w, h) + " px is over the " + limit + " limit";
        return std::nullopt;
    }

    // A decode takes a few copies of the pixels besides the file itself; the most is for an
    // interlaced 16-bit PNG (inflated rows grown by doubling, 16-bit samples, the result).
    const std::size_t pixels_bytes = std::size_t(w) * std::size_t(h) * 4;
    BudgetScope budget(8 * pixels_bytes + 2 * bytes.size() + (4u << 20));
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &dw, &dh, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        // stb tries PNG first: for a JPEG that fails without a word, the word left is PNG's.
        if (!png && why && std::strcmp(why, "bad png sig") == 0) why = nullptr;
        error = why && std::strcmp(why, "outofmem") == 0
                    ? "corrupt picture (it needs more memory than its size allows)"
                    : std::string("corrupt picture (") + (why ? why : "undecodable data") + ")";
        return std::nullopt;
    }
    if (dw != w || dh != h) {  // never expected; the header is what was checked
        stbi_image_free(pixels);
        error = "corrupt picture (size changed while decoding)";
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    const std::size_t n = std::size_t(w) * std::size_t(h) * 4;
    image.rgba.resize(n);
    for (std::size_t i = 0; i < n; i += 4) {
        const unsigned a = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = std::uint8_t((pixels[i + c] * a + 127) / 255);
        image.rgba[i + 3] = std::uint8_t(a);
    }
    stbi_image_free(pixels);
    error.clear();
    return image;
}

}  // namespace engine
