#pragma once
// Packs pictures into atlas pages, folder by folder, and draws and encodes the pages, each picture
// framed by a border of its own edge pixels so that bilinear sampling at its edge never picks up a
// neighbour.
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
    std::vector<int> page_groups;                 // the group whose pictures each page holds
    std::vector<Placement> placements;            // one per input, in input order
};

// Places pictures of the given sizes on pages. Pictures of one group (a top-level art folder)
// share pages and no page holds two groups, so a scene that draws one folder decodes no other
// folder's pixels. Groups take their pages in ascending order, each as few pages as it can, each
// page the smallest (sides in steps of 32 px, or max_page_px) that holds its share. groups has
// one entry per size; every size must fit max_page_px - 2 * border_px.
std::optional<AtlasLayout> layout_atlas(const std::vector<std::pair<int, int>>& sizes,
                                        const std::vector<int>& groups, int max_page_px,
                                        int border_px, std::string& error);

// Draws one page: every picture placed on it, with its edge pixels repeated border_px outwards.
RgbaImage compose_page(const AtlasLayout& layout, int page, const std::vector<RgbaImage>& images,
                       int border_px);

// The page as a page file (tools/README.md, "Page files"): premultiplied, losslessly packed so
// that the game decodes it in a few milliseconds.
std::string encode_page(const RgbaImage& page);

}  // namespace tools
