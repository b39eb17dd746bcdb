#include "tools/pictures/atlas.hpp"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>

namespace tools {
namespace {

// Page sizes to try, smallest area first: powers of two up to the limit, and the limit itself.
std::vector<std::pair<int, int>> candidate_sizes(int max_page_px) {
    std::vector<int> sides;
    for (int s = 64; s < max_page_px; s *= 2) sides.push_back(s);
    sides.push_back(max_page_px);
    std::vector<std::pair<int, int>> sizes;
    for (int w : sides)
        for (int h : sides)
            if (h <= w) sizes.emplace_back(w, h);
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        return static_cast<long>(a.first) * a.second < static_cast<long>(b.first) * b.second;
    });
    return sizes;
}

// Packs rects into one w x h page; true when all of them fit.
bool pack_into(std::vector<stbrp_rect>& rects, int w, int h) {
    stbrp_context ctx;
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_init_target(&ctx, w, h, nodes.data(), w);
    for (auto& r : rects) r.was_packed = 0;
    return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

std::optional<AtlasLayout> layout_atlas(const std::vector<std::pair<int, int>>& sizes,
                                        int max_page_px, int border_px, std::string& error) {
    AtlasLayout layout;
    layout.placements.resize(sizes.size());
    std::vector<stbrp_rect> remaining;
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
        remaining.push_back(r);
    }
    const auto candidates = candidate_sizes(max_page_px);
    while (!remaining.empty()) {
        int page = static_cast<int>(layout.page_sizes.size());
        std::pair<int, int> chosen{max_page_px, max_page_px};
        bool all = false;
        for (auto [w, h] : candidates) {
            if (pack_into(remaining, w, h)) {
                chosen = {w, h};
                all = true;
                break;
            }
        }
        if (!all) pack_into(remaining, chosen.first, chosen.second);
        std::vector<stbrp_rect> rest;
        for (const auto& r : remaining) {
            if (r.was_packed) {
                layout.placements[static_cast<size_t>(r.id)] = {page, r.x + border_px,
                                                                r.y + border_px};
            } else {
                rest.push_back(r);
            }
        }
        if (rest.size() == remaining.size()) {
            error = "the packer placed nothing on a fresh page";
            return std::nullopt;
        }
        layout.page_sizes.push_back(chosen);
        remaining = std::move(rest);
    }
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

}  // namespace tools
