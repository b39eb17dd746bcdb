// A line that grows a point at a time (a cream stroke under a finger) keeps its strip up to date
// in place: whatever the edits, the strip and its bounds are exactly those a line made from the
// same points in one go has.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/render/line_renderer.hpp"

using namespace engine;

namespace {

// The line built afresh from `grown`'s points, widths and colour, compared vertex by vertex.
void expect_same_as_fresh(LineRenderer& grown, Engine& e, const std::string& after) {
    LineRenderer& fresh = e.create_object("fresh").add_component<LineRenderer>();
    fresh.start_width = grown.start_width;
    fresh.end_width = grown.end_width;
    fresh.color = grown.color;
    fresh.set_points(grown.points());
    const auto& a = grown.strip();
    const auto& b = fresh.strip();
    ASSERT_EQ(a.size(), b.size()) << after;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].x, b[i].x) << after << ", vertex " << i;
        ASSERT_EQ(a[i].y, b[i].y) << after << ", vertex " << i;
        ASSERT_EQ(a[i].rgba, b[i].rgba) << after << ", vertex " << i;
    }
    Vec2 lo_a, hi_a, lo_b, hi_b;
    const bool has_a = grown.bounds(lo_a, hi_a), has_b = fresh.bounds(lo_b, hi_b);
    ASSERT_EQ(has_a, has_b) << after;
    if (has_a) {
        EXPECT_EQ(lo_a, lo_b) << after;
        EXPECT_EQ(hi_a, hi_b) << after;
    }
    e.destroy(fresh.game_object());
}

// A finger's worth of edits in a seeded random order: mostly appends (one by one, and the way a
// stroke component does it: count up by one, then the new point), with the last point dragged,
// repeats, points that are not finite, a point changed further back, the line cut shorter, hairpin
// turns, and now and then a taper or a new colour.
TEST(LineGrowth, EveryEditLeavesTheStripAFreshBuildWouldMake) {
    Engine e(11);
    Random& rnd = e.random();
    LineRenderer& line = e.create_object("stroke").add_component<LineRenderer>();
    line.start_width = line.end_width = 0.3f;
    Vec3 at{0, 0, 0};
    float heading = 0;
    for (int step = 0; step < 1500; ++step) {
        const float roll = rnd.value();
        std::string what;
        if (roll < 0.45f) {
            heading += rnd.range(-0.6f, 0.6f);
            at = at + Vec3{std::cos(heading), std::sin(heading), 0} * rnd.range(0.002f, 0.3f);
            line.add_point(at);
            what = "append";
        } else if (roll < 0.75f) {
            heading += rnd.range(-0.6f, 0.6f);
            at = at + Vec3{std::cos(heading), std::sin(heading), 0} * rnd.range(0.002f, 0.3f);
            line.set_point_count(line.point_count() + 1);
            line.set_point(line.point_count() - 1, at);
            what = "count up, then the new point";
        } else if (roll < 0.82f && line.point_count() > 0) {
            at = at + Vec3{rnd.range(-0.1f, 0.1f), rnd.range(-0.1f, 0.1f), 0};
            line.set_point(line.point_count() - 1, at);
            what = "move the last point";
        } else if (roll < 0.86f) {
            line.add_point(line.points().empty() ? at : line.points().back());
            what = "repeat the last point";
        } else if (roll < 0.88f) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            line.add_point({nan, at.y, 0});
            what = "a point that is not finite";
        } else if (roll < 0.90f) {
            heading += 3.1f;  // all but straight back
            at = at + Vec3{std::cos(heading), std::sin(heading), 0} * 0.2f;
            line.add_point(at);
            what = "hairpin turn";
        } else if (roll < 0.92f && line.point_count() > 2) {
            const int i = rnd.range(0, line.point_count() - 1);
            line.set_point(i, line.points()[std::size_t(i)] + Vec3{0.05f, -0.05f, 0});
            what = "change point " + std::to_string(i);
        } else if (roll < 0.94f && line.point_count() > 1) {
            line.set_point_count(rnd.range(0, line.point_count()));
            if (line.point_count() > 0) at = line.points().back();
            what = "cut to " + std::to_string(line.point_count()) + " points";
        } else if (roll < 0.96f) {
            line.end_width = line.end_width == line.start_width ? 0.6f : line.start_width;
            what = "taper on or off";
        } else if (roll < 0.97f) {
            line.color = {rnd.value(), rnd.value(), rnd.value(), 1};
            what = "new colour";
        } else {
            // Several edits between two frames are redone together.
            for (int k = 0; k < 5; ++k) {
                at = at + Vec3{0.05f, rnd.range(-0.05f, 0.05f), 0};
                line.add_point(at);
            }
            what = "five appends in one frame";
        }
        expect_same_as_fresh(line, e, "step " + std::to_string(step) + " (" + what + ")");
        if (HasFatalFailure()) return;
    }
}

TEST(LineGrowth, AnAppendedPointIsANewVersionAndAnUnchangedCountIsNot) {
    Engine e;
    LineRenderer& line = e.create_object("stroke").add_component<LineRenderer>();
    line.set_points({{0, 0, 0}, {1, 0, 0}});
    line.strip();
    const std::uint64_t v = line.strip_version();
    line.set_point_count(2);
    line.set_point(1, {1, 0, 0});
    line.strip();
    EXPECT_EQ(line.strip_version(), v) << "writing what is there already changes nothing";
    line.add_point({2, 1, 0});
    EXPECT_EQ(line.strip().size(), 6u);
    EXPECT_NE(line.strip_version(), v) << "the GPU copy must follow the new point";
}

}  // namespace
