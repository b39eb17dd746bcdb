// What a child touches in "treetoping", stage by stage, on phones from 4:3 to 20:9: every jar
// and button is whole on the screen, at least a fingertip (1.4 world units) across, and clear of
// the others.
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/box_collider.hpp"
#include "tests/treetoping/treetoping_fixture.hpp"

namespace treetoping_test {
namespace {

// Plays one run of the scene per screen size and measures the layout at four points along the way.
// Each check gathers the targets showing at that moment as world-space boxes, so colliders and UI
// buttons can be compared with each other. The steps must stay in order, since each tap relies on
// the stage the previous ones opened. Layout failures are non-fatal, so a bad stage does not hide
// later ones.
constexpr float kFingertip = 1.4f;
constexpr float kSlack = 1e-3f;

struct Target {
    std::string name;
    Vec2 lo, hi;
    // Strict comparisons let boxes share an edge: x ranges 0..2 and 2..4 do not overlap.
    bool overlaps(const Target& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

class Layout : public TreeTopingTest, public ::testing::WithParamInterface<std::pair<int, int>> {
public:
    void SetUp() override {
        // Set before the base SetUp opens the scene, so the scene loads at the size under test.
        e.screen() = Screen{GetParam().first, GetParam().second};
        TreeTopingTest::SetUp();
    }

    // The jars (solid colliders a finger picks up) and the buttons that show now.
    std::vector<Target> targets() {
        std::vector<Target> out;
        for (BoxCollider* c : e.find_objects_of_type<BoxCollider>()) {
            const std::string& name = c->game_object().name();
            if (c->is_trigger || name.rfind("jar", 0) != 0) continue;
            const WorldBox b = c->world_box();
            out.push_back({name, b.min, b.max});
        }
        Camera* cam = Camera::main();
        for (Button* b : e.find_objects_of_type<Button>()) {
            // A button scaled to zero in x counts as hidden, even though its object is still
            // found.
            if (b->game_object().transform().local_scale().x == 0) continue;
            const UiRect r = b->game_object().get_component<RectLayout>()->screen_rect();
            const Vec3 lo = cam->screen_to_world({r.min.x, r.min.y, 10});
            const Vec3 hi = cam->screen_to_world({r.max().x, r.max().y, 10});
            out.push_back({b->game_object().name(), lo.xy(), hi.xy()});
        }
        return out;
    }

    void check(const char* stage) {
        SCOPED_TRACE(stage);
        Camera* cam = Camera::main();
        const float hw = cam->half_width(), hh = cam->half_height();
        const std::vector<Target> all = targets();
        EXPECT_FALSE(all.empty());
        for (const Target& t : all) {
            SCOPED_TRACE(t.name);
            // The smaller side decides: a 2.0 by 1.2 target fails.
            EXPECT_GE(std::min(t.hi.x - t.lo.x, t.hi.y - t.lo.y), kFingertip);
            // The bounds are symmetric about zero, so this holds only for a camera centred on the
            // world origin.
            EXPECT_TRUE(t.lo.x >= -hw - kSlack && t.hi.x <= hw + kSlack && t.lo.y >= -hh - kSlack &&
                        t.hi.y <= hh + kSlack)
                << "off the screen: " << t.lo.x << ", " << t.lo.y << " .. " << t.hi.x << ", "
                << t.hi.y;
        }
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i].overlaps(all[j])) << all[i].name << " and " << all[j].name;
    }
};

TEST_P(Layout, EveryStageIsFingerSizedAndOnTheScreen) {
    pour(0);
    // A fatal assertion inside pour only returns from pour, so the test must stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    check("the jars, with the next button");
    ASSERT_TRUE(a.tap("jarsnext"));
    ASSERT_TRUE(a.tap("shapebutton1"));
    a.wait(1.1);
    check("the shapes");
    ASSERT_TRUE(a.tap("shapesnext"));
    sprinkle(0);
    ASSERT_FALSE(HasFatalFailure());
    a.wait(3.1);
    check("the sprinkles, with the next button");
    ASSERT_TRUE(a.tap("next3button"));
    a.wait(1.1);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(a.down({-0.3f, -1.5f}));
        // Stepping after both the press and the release gives each its own frame.
        a.step();
        ASSERT_TRUE(a.up());
        a.step();
    }
    check("the end buttons");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, Layout,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080},
                                           std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace treetoping_test
