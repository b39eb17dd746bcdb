// The scroll view: the content follows the finger, a flick leaves it coasting and slowing down, a
// slow drag leaves it still, listeners hear the drag, buttons inside lose the press to a drag,
// and the viewport clips what is drawn and touched.
#include <cmath>

#include "tests/ui/ui_fixture.hpp"

namespace ui_test {

// Writes down the drag events of the scroll view it sits on, with the content's x at the begin.
struct UiTestDragNotes : Component, ScrollDragListener {
    void on_begin_drag(ScrollRect& s) override {
        heard().push_back("begin:" + std::to_string(int(std::lround(s.content_position().x))));
    }
    void on_drag(ScrollRect&) override { heard().push_back("drag"); }
    void on_end_drag(ScrollRect&) override { heard().push_back("end"); }
};

namespace {

// A 600 × 400 viewport in the middle of the screen with three 600-wide pages side by side in a
// 1800-wide content; page 0 shows (content at 600), each page has a 200 × 100 button.
class Scrolling : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& c = make_canvas();
        view = &centred("view", c, {}, {600, 400});
        scroll = &view->add_component<ScrollRect>();
        scroll->vertical = false;
        content = &centred("content", *view, {600, 0}, {1800, 400});
        scroll->content = *content;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "page" + std::to_string(i);
            Button& b = button(name, *content, {-600.0f + 600.0f * float(i), 0}, {200, 100});
            b.add_listener([name] { heard().push_back(name); });
        }
    }
    float x() const { return scroll->content_position().x; }

    GameObject* view = nullptr;
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(Scrolling, AFlickLeavesTheContentCoastingAndSlowingByTheDecelerationRate) {
    down({640, 360});
    for (int i = 1; i <= 5; ++i) move({640.0f - 30.0f * float(i), 360});  // 1800 px/s
    EXPECT_FLOAT_EQ(x(), 600 - 150);
    up();
    const float v0 = scroll->velocity.x;
    EXPECT_LT(v0, -800);
    const float x0 = x();
    EXPECT_LT(x0, 450);  // already coasting in the frame of the lift
    frames(60);
    // One second later the speed is deceleration_rate (0.135) of what it was.
    EXPECT_NEAR(scroll->velocity.x / v0, 0.135f, 1e-3f);
    EXPECT_LT(x(), x0 - 300);
    EXPECT_GT(x(), -600);  // not at the clamp
    EXPECT_EQ(scroll->velocity.y, 0);
    // A finger coming down (beside the buttons) stops the coasting.
    down({640, 500});
    EXPECT_EQ(scroll->velocity.x, 0);
    const float held = x();
    frames(10);
    EXPECT_EQ(x(), held);
    up();
    // The velocity is settable (a paged view zeroes it when it snaps).
    scroll->velocity = {-500, 0};
    frames(1);
    EXPECT_LT(x(), held);
    EXPECT_EQ(take(), Lines{});  // no button was pressed by any of this
}

TEST_F(Scrolling, ASlowDragFollowsTheFingerAndLeavesNoVelocity) {
    down({640, 360});
    for (int i = 1; i <= 60; ++i) move({640.0f - 2.0f * float(i), 360});  // 120 px/s
    EXPECT_FLOAT_EQ(x(), 600 - 120);
    EXPECT_NEAR(scroll->velocity.x, -120, 1);
    frames(30);  // the finger rests before it lifts
    up();
    EXPECT_EQ(scroll->velocity.x, 0);
    frames(30);
    EXPECT_FLOAT_EQ(x(), 600 - 120);
}

TEST_F(Scrolling, ListenersHearTheDragAndAButtonUnderTheFingerLosesThePress) {
    view->add_component<UiTestDragNotes>();
    tap({640, 360});
    EXPECT_EQ(take(), Lines{"page0"});
    // A move within the drag threshold is still a tap.
    down({640, 360});
    move({646, 362});
    up();
    EXPECT_EQ(take(), Lines{"page0"});
    // A drag that starts on the button.
    down({640, 360});
    move({600, 360});
    move({560, 360});
    up();
    EXPECT_EQ(take(), (Lines{"begin:600", "drag", "drag", "end"}));
    EXPECT_FALSE(view->get_component<ScrollRect>()->dragging());
    // The drag starts where the finger came down: the content moved with the whole 80 px.
    EXPECT_LE(x(), 520);
}

TEST_F(Scrolling, ClampedContentKeepsCoveringTheViewportUnrestrictedDoesNot) {
    down({640, 360});
    move({940, 360});  // page 0 is the left end: nothing more to show on the left
    EXPECT_FLOAT_EQ(x(), 600);
    up();
    scroll->velocity = {};
    scroll->movement = ScrollMovement::Unrestricted;
    down({640, 360});
    move({940, 360});
    EXPECT_FLOAT_EQ(x(), 900);
    up();
}

TEST_F(Scrolling, TheViewportClipsWhatIsDrawnAndTouched) {
    // Page 1 lies right of the viewport: its button cannot be touched there.
    tap({1240, 360});
    EXPECT_EQ(take(), Lines{});
    // Move the content so that page 0 and page 1 each stick out halfway.
    scroll->set_content_position({300, 0});
    scroll->inertia = false;
    std::vector<UiQuad> quads = draw();
    ASSERT_EQ(quads.size(), 2u);  // page 2 is wholly outside
    const UiQuad& left = quads[0];
    EXPECT_FLOAT_EQ(left.corners_px[0].x, 340);  // the viewport's left edge
    EXPECT_FLOAT_EQ(left.corners_px[1].x, 440);
    EXPECT_FLOAT_EQ(left.uv[0].x, 0.5f);  // the right half of the picture
    EXPECT_FLOAT_EQ(left.uv[1].x, 1.0f);
    const UiQuad& right = quads[1];
    EXPECT_FLOAT_EQ(right.corners_px[0].x, 840);
    EXPECT_FLOAT_EQ(right.corners_px[1].x, 940);
    EXPECT_FLOAT_EQ(right.uv[1].x, 0.5f);
    // Touches follow: the visible part of page 0 takes a tap, the part beyond the edge does not.
    tap({400, 360});
    tap({300, 360});
    EXPECT_EQ(take(), Lines{"page0"});
    // Without clipping everything shows.
    scroll->clip = false;
    EXPECT_EQ(draw().size(), 3u);
}

}  // namespace
}  // namespace ui_test
