#pragma once
// A line through world points (cream strokes, guides): a triangle strip with mitred joints, its
// width going from start_width to end_width along its length.
//
// The strip is built only when the points, widths or colour change, and kept (also on the GPU),
// so a still line of tens of thousands of points costs one draw call a frame and no vertex work.
// NOTE: change the points through the setters below. The scene loader writes `points` before the
// line wakes, which is fine; any other direct write would go unseen.
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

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

    const std::vector<Vec3>& points() const { return points_; }
    int point_count() const { return static_cast<int>(points_.size()); }
    void set_points(std::vector<Vec3> points);
    void add_point(Vec3 p);
    // Moves one point; out-of-range indices are ignored with a log line.
    void set_point(int index, Vec3 p);
    // Keeps the first n points, or adds copies of the last (or the origin) up to n.
    void set_point_count(int n);
    void clear_points() { set_points({}); }

    // The cached strip (two vertices a point), rebuilt first if anything changed.
    const std::vector<DrawVertex>& strip();
    // The strip's x/y bounds; false when the line draws nothing.
    bool bounds(Vec2& min, Vec2& max);
    // Bumped each time the strip is rebuilt (the GPU copy follows it).
    std::uint64_t strip_version() const { return version_; }

    void awake() override { dirty_ = true; }
    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<LineRenderer>& s);

private:
    template <class T>
    friend class SlotList;
    friend class GlBatcher;
    // The GPU copy of the strip; a copied component has none yet.
    struct GpuCopy {
        unsigned buffer = 0;
        std::uint64_t version = 0;
        GpuCopy() = default;
        GpuCopy(const GpuCopy&) {}
        GpuCopy& operator=(const GpuCopy&) { return *this; }
    };
    void rebuild();

    std::vector<Vec3> points_;
    std::vector<DrawVertex> strip_;
    Vec2 min_{}, max_{};
    bool dirty_ = true;
    std::uint64_t version_ = 0;
    float built_start_ = -1, built_end_ = -1;
    Color built_color_{};
    RenderSlot slot_;
    GpuCopy gpu_;
};

}  // namespace engine
