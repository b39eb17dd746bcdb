/*
 * Builds one frame's draw list by appending quads and line strips, joining neighbouring quads into
 * batches that one draw call each can draw.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>

namespace engine {

void DrawList::add_quads(int page, std::uint8_t mask, const DrawQuad* q, std::size_t n,
                         bool opaque) {
    if (n == 0) return;
    quads.insert(quads.end(), q, q + n);
    std::uint32_t first = std::uint32_t(quads.size() - n);
    while (n > 0) {
        DrawBatch* last = batches.empty() ? nullptr : &batches.back();
        if (last && last->kind == DrawBatch::Kind::Quads && last->page == page &&
            last->mask == mask && last->opaque == opaque && last->count < kMaxQuadsPerBatch) {
            std::uint32_t take =
                std::min<std::uint32_t>(std::uint32_t(n), kMaxQuadsPerBatch - last->count);
            last->count += take;
            first += take;
            n -= take;
            continue;
        }
        DrawBatch b;
        b.kind = DrawBatch::Kind::Quads;
        b.page = page;
        b.mask = mask;
        b.opaque = opaque;
        b.first = first;
        // Starts empty: the next turn of the loop finds this batch as the last one and fills it.
        // In an empty list, 40,000 quads become batches of 16,384, 16,384 and 7,232.
        b.count = 0;
        batches.push_back(b);
    }
}

void DrawList::add_strip(LineRenderer* line, std::uint8_t mask) {
    DrawBatch b;
    b.kind = DrawBatch::Kind::Strip;
    b.mask = mask;
    b.page = -1;
    b.line = line;
    batches.push_back(b);
}

}  // namespace engine
