#include "tools/pictures/atlas.hpp"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace tools {
namespace {

// Page sides step by this much. GLES 2 takes textures of any size as long as they clamp at their
// edges and have no mipmaps (as the game's pages do), so a page need not be a power of two.
constexpr int kSideStepPx = 32;

// Packs rects into one w x h page; true when all of them fit.
bool pack_into(std::vector<stbrp_rect>& rects, int w, int h) {
    stbrp_context ctx;
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_init_target(&ctx, w, h, nodes.data(), w);
    for (auto& r : rects) r.was_packed = 0;
    return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

// Sides to try: steps of kSideStepPx up to the limit, and the limit itself.
std::vector<int> page_sides(int max_page_px) {
    std::vector<int> sides;
    for (int s = kSideStepPx; s < max_page_px; s += kSideStepPx) sides.push_back(s);
    sides.push_back(max_page_px);
    return sides;
}

// The smallest page (by area; of two the same, the wider) that holds all the rects, and the rects
// packed into it; nullopt when not even a max_page_px square does.
std::optional<std::pair<int, int>> smallest_page(std::vector<stbrp_rect>& rects, int max_page_px) {
    const std::vector<int> sides = page_sides(max_page_px);
    std::optional<std::pair<int, int>> best;
    auto area = [](std::pair<int, int> s) { return static_cast<long>(s.first) * s.second; };
    for (int w : sides) {
        if (!pack_into(rects, w, max_page_px)) continue;
        // The lowest height that holds them at this width: the packer puts every rect as low as
        // it can, so a taller page never packs worse and the heights can be bisected.
        size_t lo = 0, hi = sides.size() - 1;  // sides[hi] holds them
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (pack_into(rects, w, sides[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        std::pair<int, int> size{w, sides[hi]};
        if (!best || area(size) <= area(*best)) best = size;  // of a tie, the later is wider
    }
    if (best) pack_into(rects, best->first, best->second);
    return best;
}

// Puts one group's pictures on fresh pages: each page the smallest that holds all of what is
// left, else a full-size page with as many as fit, until none are left.
bool pack_group(std::vector<stbrp_rect> remaining, int max_page_px, int border_px, int group,
                AtlasLayout& layout, std::string& error) {
    while (!remaining.empty()) {
        std::vector<stbrp_rect> placed, rest;
        std::optional<std::pair<int, int>> size = smallest_page(remaining, max_page_px);
        if (size) {
            placed = std::move(remaining);
        } else {
            // A full page takes what fits; it then shrinks to the smallest that holds those.
            pack_into(remaining, max_page_px, max_page_px);
            for (const auto& r : remaining) (r.was_packed ? placed : rest).push_back(r);
            if (placed.empty()) {
                error = "the packer placed nothing on a fresh page";
                return false;
            }
            size = smallest_page(placed, max_page_px);
            if (!size) {  // cannot happen: they fitted a full page just now
                size = {max_page_px, max_page_px};
                pack_into(placed, max_page_px, max_page_px);
            }
        }
        const int page = static_cast<int>(layout.page_sizes.size());
        for (const auto& r : placed)
            layout.placements[static_cast<size_t>(r.id)] = {page, r.x + border_px, r.y + border_px};
        layout.page_sizes.push_back(*size);
        layout.page_groups.push_back(group);
        remaining = std::move(rest);
    }
    return true;
}

}  // namespace

std::optional<AtlasLayout> layout_atlas(const std::vector<std::pair<int, int>>& sizes,
                                        const std::vector<int>& groups, int max_page_px,
                                        int border_px, std::string& error) {
    if (groups.size() != sizes.size()) {
        error = "every picture needs a group";
        return std::nullopt;
    }
    AtlasLayout layout;
    layout.placements.resize(sizes.size());
    std::map<int, std::vector<stbrp_rect>> by_group;
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto [w, h] = sizes[i];
        if (w <= 0 || h <= 0 || w + 2 * border_px > max_page_px ||
            h + 2 * border_px > max_page_px) {
            error = "picture " + std::to_string(i) + " (" + std::to_string(w) + "x" +
                    std::to_string(h) + ") does not fit a page";
            return std::nullopt;
        }
        stbrp_rect r{};
        r.id = static_cast<int>(i);
        r.w = w + 2 * border_px;
        r.h = h + 2 * border_px;
        by_group[groups[i]].push_back(r);
    }
    for (auto& [group, rects] : by_group)
        if (!pack_group(std::move(rects), max_page_px, border_px, group, layout, error))
            return std::nullopt;
    return layout;
}

RgbaImage compose_page(const AtlasLayout& layout, int page, const std::vector<RgbaImage>& images,
                       int border_px) {
    RgbaImage out;
    out.width = layout.page_sizes[static_cast<size_t>(page)].first;
    out.height = layout.page_sizes[static_cast<size_t>(page)].second;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        const Placement& p = layout.placements[i];
        if (p.page != page) continue;
        const RgbaImage& img = images[i];
        for (int dy = -border_px; dy < img.height + border_px; ++dy) {
            int sy = std::clamp(dy, 0, img.height - 1);
            for (int dx = -border_px; dx < img.width + border_px; ++dx) {
                int sx = std::clamp(dx, 0, img.width - 1);
                const uint8_t* src = &img.pixels[(static_cast<size_t>(sy) * img.width + sx) * 4];
                uint8_t* dst =
                    &out.pixels[(static_cast<size_t>(p.y + dy) * out.width + (p.x + dx)) * 4];
                std::memcpy(dst, src, 4);
            }
        }
    }
    return out;
}

namespace {

// Page files: see tools/README.md ("Page files"); the game's reader is AssetPack::decode_page.
constexpr char kPageMagic[8] = {'C', 'A', 'K', 'E', 'P', 'I', 'X', 1};
constexpr size_t kPageHeaderBytes = 20;
constexpr uint8_t kOpSeen = 0x00, kOpNear = 0x40, kOpStep = 0x80, kOpRun = 0xC0, kOpLongRun = 0xFC,
                  kOpRgb = 0xFE, kOpRgba = 0xFF;
constexpr size_t kMaxShortRun = 60, kMaxLongRun = kMaxShortRun + 1 + 0xFFFF;

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

unsigned slot_of(Pixel p) {
    return (p.r * 7u + p.g * 5u + p.b * 3u + p.a * 11u) % 64u;
}

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put(std::string& out, unsigned byte) {
    out += static_cast<char>(byte & 0xFF);
}

void put_run(std::string& out, size_t run) {
    while (run > 0) {
        if (run > kMaxShortRun) {
            size_t n = std::min(run, kMaxLongRun);
            put(out, kOpLongRun);
            put(out, static_cast<unsigned>(n - kMaxShortRun - 1));
            put(out, static_cast<unsigned>((n - kMaxShortRun - 1) >> 8));
            run -= n;
        } else {
            put(out, kOpRun + static_cast<unsigned>(run - 1));
            run = 0;
        }
    }
}

}  // namespace

std::string encode_page(const RgbaImage& page) {
    std::string out(kPageMagic, sizeof kPageMagic);
    put_u32(out, static_cast<uint32_t>(page.width));
    put_u32(out, static_cast<uint32_t>(page.height));
    put_u32(out, 0);  // the payload length, filled in at the end
    Pixel seen[64] = {};
    Pixel prev;
    size_t run = 0;
    const size_t count = static_cast<size_t>(page.width) * page.height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = &page.pixels[i * 4];
        // Premultiplied, rounded to nearest: what bilinear filtering and "over" blending want.
        auto times_alpha = [a = s[3]](uint8_t c) {
            return static_cast<uint8_t>((c * a + 127) / 255);
        };
        Pixel p{times_alpha(s[0]), times_alpha(s[1]), times_alpha(s[2]), s[3]};
        if (p == prev) {
            ++run;
            continue;
        }
        put_run(out, run);
        run = 0;
        const unsigned slot = slot_of(p);
        if (seen[slot] == p) {
            put(out, kOpSeen + slot);
            prev = p;
            continue;
        }
        seen[slot] = p;
        if (p.a == prev.a) {
            // Differences wrap around at 256, as the reader adds them.
            int dr = static_cast<int8_t>(p.r - prev.r), dg = static_cast<int8_t>(p.g - prev.g),
                db = static_cast<int8_t>(p.b - prev.b);
            int rg = dr - dg, bg = db - dg;
            if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                put(out, kOpNear + ((dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
            } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
                put(out, kOpStep + (dg + 32));
                put(out, (rg + 8) << 4 | (bg + 8));
            } else {
                put(out, kOpRgb);
                put(out, p.r), put(out, p.g), put(out, p.b);
            }
        } else {
            put(out, kOpRgba);
            put(out, p.r), put(out, p.g), put(out, p.b), put(out, p.a);
        }
        prev = p;
    }
    put_run(out, run);
    const uint32_t payload = static_cast<uint32_t>(out.size() - kPageHeaderBytes);
    for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<char>((payload >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace tools
