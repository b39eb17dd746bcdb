#pragma once
// A line through world points (cream strokes, guides): a triangle strip with mitred joints, its
// width going from start_width to end_width along its length.
//
// The strip is kept between frames (also on the GPU) and only redone where it changed, so a still
// line of tens of thousands of points costs one draw call a frame and no vertex work, and a stroke
// that a finger draws grows by a point at a time:
//   - points appended, or the last point moved, on a line of one width (start_width ==
//     end_width): only the last joint and the new points are computed (O(1) a point);
//   - a tapered line, a point changed further back, a new width or colour: the whole strip is
//     built again, once, when it is next drawn.
// NOTE: change the points through the setters below. The scene loader writes `points` before the
// line wakes, which is fine; any other direct write would go unseen.
//
// Piles (`pile`): a child piles up thousands of cream strokes, each its own line. Lines that have
// `pile` set and share a parent, a drawing order, a mask and a depth are drawn together once they
// have settled (drawn, then unchanged for a few frames): the oldest of them draws the whole pile
// in one call, the others leave the renderer's list, so a frame costs the same whether the pile
// holds ten strokes or a thousand (a pile takes up to 32,768 vertices, then a new one starts).
// Lines settle in the order they were made. A piled line changed through a setter leaves its pile
// at once, together with the pile's newer lines (which are drawn over it); one switched off or
// destroyed just leaves. A pile line that draws nothing (a single point) stays out of the
// renderer's list until it changes.
// With GL, a settled pile is drawn once into a picture of the target's size when it changes (a
// line settles into it or leaves, the view or the size changes) and each frame shows that picture
// with one quad, so a pile costs one fill of its area whatever its strokes overlap.
// NOTE: a pile is drawn where its oldest line would be; a sprite of exactly the same drawing order
// and depth made between two of its lines is drawn above the pile. A settled line's widths,
// colour, order and mask are those it had when it settled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

struct LinePile;
class LinePiles;

class LineRenderer : public Component {
public:
    // Widths in world units at the first and the last point, linear along the length between.
    float start_width = 0.1f;
    float end_width = 0.1f;
    // Straight (not premultiplied) RGBA.
    Color color = Color::white();
    // Drawing order, as for sprites.
    int order = 0;
    // A MaskInteraction value, as for sprites.
    int mask = 0;
    // Drawn with the other settled lines of its pile (see above).
    bool pile = false;

    const std::vector<Vec3>& points() const { return points_; }
    int point_count() const { return static_cast<int>(points_.size()); }
    void set_points(std::vector<Vec3> points);
    void add_point(Vec3 p);
    // Moves one point; out-of-range indices are ignored with a log line.
    void set_point(int index, Vec3 p);
    // Keeps the first n points, or adds copies of the last (or the origin) up to n.
    void set_point_count(int n);
    void clear_points() { set_points({}); }

    // The cached strip (two vertices a point drawn), brought up to date first; for the line that
    // draws a pile, the strips of the whole pile.
    const std::vector<DrawVertex>& strip();
    // The x/y bounds of what strip() gives; false when the line draws nothing.
    bool bounds(Vec2& min, Vec2& max);
    // The line has settled into a pile (and draws it when it is the pile's oldest line).
    bool piled() const { return pile_.of != nullptr; }
    // The line draws a settled pile (it is the pile's oldest line).
    bool draws_pile() const;
    // Bumped each time the strip changes (the GPU copy follows it).
    std::uint64_t strip_version() const { return version_; }

    void awake() override { changed_all(); }
    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<LineRenderer>& s);

private:
    template <class T>
    friend class SlotList;
    friend class GlBatcher;
    friend class LinePiles;
    // The GPU copy of the strip, and the picture of the pile it draws (what that was drawn
    // from: strip version, view and size); a copied component has none yet.
    struct GpuCopy {
        unsigned buffer = 0;
        std::uint64_t version = 0;
        unsigned texture = 0, framebuffer = 0;
        int width_px = 0, height_px = 0;
        std::uint64_t baked_version = 0;  // a digest of the piles' lines and strip versions
        ViewRect baked_view{};
        int box_px[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the pixels the pile can touch
        GpuCopy() = default;
        GpuCopy(const GpuCopy&) {}
        GpuCopy& operator=(const GpuCopy&) { return *this; }
    };
    // Where a line stands with the piles; a copied component is in none.
    struct PileLink {
        LinePile* of = nullptr;  // its pile once it has settled
        int waiting = -1;        // its place in the list of lines not settled yet
        bool parked = false;     // it draws nothing: out of the lists until it changes
        int quiet_frames = 0;    // frames it has stayed as drawn
        std::uint64_t seen_version = 0;
        PileLink() = default;
        PileLink(const PileLink&) {}
        PileLink& operator=(const PileLink&) { return *this; }
    };
    static constexpr std::size_t kNothingChanged = static_cast<std::size_t>(-1);

    // A setter is about to change the points: a settled line leaves its pile first, a parked one
    // is drawn again.
    void unsettle();
    void changed_from(std::size_t index) {
        unsettle();
        changed_from_ = std::min(changed_from_, index);
    }
    void changed_all() {
        unsettle();
        all_changed_ = true;
    }
    // Nothing waits to be redone, and the strip is the one the look asks for.
    bool up_to_date() const;
    // The whole strip from the points.
    void rebuild();
    // The strip from the point `from` on; the part before stays as it is.
    void extend(std::size_t from);
    // Adds points_[i] to the points drawn unless it is not finite or repeats the last one.
    void keep(std::size_t i);
    // The two vertices of drawn point j, at half width `half` (before the mitre's stretch).
    void push_pair(std::size_t j, float half, std::uint32_t rgba);
    // min_/max_ from the body's bounds and the last pair.
    void finish_bounds();
    void grow_body(std::size_t pair);

    std::vector<Vec3> points_;
    // The points drawn (finite, repeats dropped) and the index in points_ each came from.
    std::vector<Vec2> kept_;
    std::vector<std::uint32_t> kept_from_;
    std::vector<DrawVertex> strip_;
    // Bounds of every pair but the last (whose joint changes when a point is appended), and of
    // the whole strip.
    Vec2 body_min_{}, body_max_{};
    Vec2 min_{}, max_{};
    // The first point changed since the strip was made, and whether everything must be redone.
    std::size_t changed_from_ = kNothingChanged;
    bool all_changed_ = true;
    std::uint64_t version_ = 0;
    float built_start_ = -1, built_end_ = -1;
    Color built_color_{};
    RenderSlot slot_;
    GpuCopy gpu_;
    PileLink pile_;
};

}  // namespace engine
