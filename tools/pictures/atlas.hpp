#pragma once
// Packs pictures into atlas pages and draws the pages, each picture framed by a border of its own
// edge pixels so that bilinear sampling at its edge never picks up a neighbour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A straight-alpha RGBA8 image, rows top to bottom.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};

// Where one picture went: its page and the top-left of its own pixels (inside the border).
struct Placement {
    int page = 0;
    int x = 0, y = 0;
};

struct AtlasLayout {
    std::vector<std::pair<int, int>> page_sizes;  // width, height of each page in px
    std::vector<Placement> placements;            // one per input, in input order
};

// Places pictures of the given sizes on as few pages as it can, each page the smallest power of
// two (or max_page_px) that holds its share. Every size must fit max_page_px - 2 * border_px.
std::optional<AtlasLayout> layout_atlas(const std::vector<std::pair<int, int>>& sizes,
                                        int max_page_px, int border_px, std::string& error);

// Draws one page: every picture placed on it, with its edge pixels repeated border_px outwards.
RgbaImage compose_page(const AtlasLayout& layout, int page, const std::vector<RgbaImage>& images,
                       int border_px);

}  // namespace tools
