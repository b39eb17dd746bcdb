// The paged scroll view on the real ScrollRect and the real finger path: the introduction, a flick
// turns one page, slow and over-long drags snap to the nearest page, the buttons at the ends, the
// page indicators and their messages, the colliders of the pages.
#include <string>

#include "platform/physics/box_collider.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "shell/ScrollSnapRect.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {
namespace {

// A 600 × 400 view in the middle of a 1280 × 720 canvas (one unit a pixel) with three pages,
// previous / next buttons below it and three indicator dots; each page holds an item with a
// collider. Page 0 shows with the content at x = 600, page 1 at 0, page 2 at -600.
class ScrollSnap : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ui().set_picture_sizes([](Picture p, Vec2& size) {
            if (p.name() == "dots/on")
                size = {30, 30};
            else if (p.name() == "dots/off")
                size = {16, 16};
            else
                return false;
            return true;
        });
        canvas = &e.create_object("Canvas");
        canvas->add_component<Canvas>();
        canvas->add_component<CanvasScaler>().reference_resolution = {1280, 720};
        view = &element("view", *canvas, {0, 60}, {600, 400});
        view->add_component<Image>();
        scroll = &view->add_component<ScrollRect>();
        scroll->vertical = false;
        content = &element("content", *view, {0, 0}, {0, 0});
        auto& c = *content->get_component<RectLayout>();
        c.anchor_min = {0.5f, 0};
        c.anchor_max = {0.5f, 1};
        scroll->content = *content;
        for (int i = 0; i < 3; ++i) {
            GameObject& page = element("page" + std::to_string(i), *content, {0, 0}, {600, 400});
            page.add_component<Image>();
            GameObject& item = e.create_object("item" + std::to_string(i), &page.transform());
            item.add_component<BoxCollider>();
        }
        prev = &button("prev", {-400, -250});
        next = &button("next", {400, -250});
        dots = &element("dots", *canvas, {0, -250}, {200, 40});
        for (int i = 0; i < 3; ++i)
            element("dot" + std::to_string(i), *dots, {-60.0f + 60.0f * float(i), 0}, {10, 10})
                .add_component<Image>();
        snap = &view->add_component<ScrollSnapRect>();
        snap->prevButton = *prev;
        snap->nextButton = *next;
        snap->unselectedPage = Picture::named("dots/off");
        snap->selectedPage = Picture::named("dots/on");
        snap->pageSelectionIcons = *dots;
    }

    UiSystem& ui() { return e.subsystem<UiSystem>(); }
    GameObject& element(const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = e.create_object(name, &parent.transform());
        auto& r = o.add_component<RectLayout>();
        r.anchored_position = at;
        r.size = size;
        return o;
    }
    GameObject& button(const std::string& name, Vec2 at) {
        GameObject& o = element(name, *canvas, at, {120, 80});
        o.add_component<Image>();
        o.add_component<Button>();
        return o;
    }
    bool pressable(GameObject& o) { return o.get_component<Button>()->interactable; }
    float x() { return scroll->content_position().x; }
    // Past the introduction (three pages on and back), resting on page 0.
    void settle() { run_for(2.5); }
    // A finger dragged from the view's middle by dx pixels over `frames_n` frames, then lifted.
    void drag(float dx, int frames_n) {
        const Vec2 start{640, 420};
        input().pointer_down(start);
        frames(1);
        for (int i = 1; i <= frames_n; ++i) {
            input().pointer_move({start.x + dx * float(i) / float(frames_n), start.y});
            frames(1);
        }
        input().pointer_up();
        frames(1);
    }
    std::string dot_pictures() {
        std::string out;
        for (Transform* t : dots->transform().children())
            out += t->game_object().get_component<Image>()->picture.name() == "dots/on" ? "O" : ".";
        return out;
    }

    GameObject* canvas = nullptr;
    GameObject* view = nullptr;
    GameObject* content = nullptr;
    GameObject* prev = nullptr;
    GameObject* next = nullptr;
    GameObject* dots = nullptr;
    ScrollRect* scroll = nullptr;
    ScrollSnapRect* snap = nullptr;
};

TEST_F(ScrollSnap, LaysThePagesOutAndShowsOnceThatThePanelScrolls) {
    frames(1);
    EXPECT_EQ(snap->page_count(), 3);
    EXPECT_TRUE(snap->horizontal());
    ASSERT_EQ(snap->page_positions().size(), 3u);
    EXPECT_EQ(snap->page_positions()[0], (Vec2{600, 0}));
    EXPECT_EQ(snap->page_positions()[1], (Vec2{0, 0}));
    EXPECT_EQ(snap->page_positions()[2], (Vec2{-600, 0}));
    EXPECT_EQ(content->get_component<RectLayout>()->rect_size(), (Vec2{1800, 400}));
    EXPECT_EQ(x(), 600);
    // Each page sits one page width further on, in the view while its turn has come.
    EXPECT_FLOAT_EQ(e.find("page1")->get_component<RectLayout>()->screen_rect().center().x -
                        e.find("page0")->get_component<RectLayout>()->screen_rect().center().x,
                    600);
    EXPECT_EQ(dot_pictures(), "O..");

    // Introduction: after 0.3 s on to page 1, 2, 2 (clamped), then back 1, 0, 0.
    int furthest = 0;
    while (e.time().time_s < 2.2) {
        frames(1);
        furthest = std::max(furthest, snap->current_page());
    }
    EXPECT_EQ(furthest, 2);
    EXPECT_EQ(snap->current_page(), 0);
    EXPECT_FALSE(snap->snapping());
    EXPECT_EQ(x(), 600);
    EXPECT_EQ(dot_pictures(), "O..");
    EXPECT_FALSE(pressable(*prev));
    EXPECT_TRUE(pressable(*next));
}

TEST_F(ScrollSnap, AQuickFlickTurnsOnePageAndSlowOrOverlongDragsSnapToTheNearest) {
    settle();
    struct Row {
        const char* what;
        float dx;
        int frames_n;
        int page;
    };
    for (auto [what, dx, frames_n, page] : {
             Row{"flick of 150 in 0.2 s: next page", -150, 12, 1},
             Row{"the same drag in 1 s: back to the nearest", -150, 60, 0},
             Row{"a slow drag past the middle: the nearest is the next", -400, 60, 1},
             Row{"a flick further than a page: the nearest", -1000, 12, 2},
             Row{"a short flick (below the distance): the nearest", -80, 6, 0},
             Row{"a flick the other way at page 0 stays on page 0", 150, 12, 0},
         }) {
        SCOPED_TRACE(what);
        snap->SetPage(0);
        frames(1);
        drag(dx, frames_n);
        EXPECT_EQ(snap->current_page(), page);
        run_for(1.5);
        EXPECT_FALSE(snap->snapping());
        EXPECT_EQ(x(), snap->page_positions()[std::size_t(page)].x);
        EXPECT_EQ(scroll->velocity, (Vec2{}));
    }
    // Half-way between two pages the lower page is the nearest.
    scroll->set_content_position({300, 0});
    EXPECT_EQ(snap->GetNearestPage(), 0);
    scroll->set_content_position({-300, 0});
    EXPECT_EQ(snap->GetNearestPage(), 1);
    scroll->set_content_position({-310, 0});
    EXPECT_EQ(snap->GetNearestPage(), 2);
    // A flick back from page 1 turns one page back.
    snap->SetPage(1);
    frames(1);
    drag(150, 12);
    EXPECT_EQ(snap->current_page(), 0);
}

TEST_F(ScrollSnap, TheButtonsTurnPagesAndLockAtTheEndsAndTheDotsFollow) {
    settle();
    tap_element(*next);
    run_for(1);
    EXPECT_EQ(snap->current_page(), 1);
    EXPECT_EQ(dot_pictures(), ".O.");
    EXPECT_TRUE(pressable(*prev));
    EXPECT_TRUE(pressable(*next));
    // Dots take their picture's own size.
    EXPECT_EQ(e.find("dot1")->get_component<RectLayout>()->rect_size(), (Vec2{30, 30}));
    EXPECT_EQ(e.find("dot0")->get_component<RectLayout>()->rect_size(), (Vec2{16, 16}));
    tap_element(*next);
    run_for(1);
    EXPECT_EQ(snap->current_page(), 2);
    EXPECT_EQ(dot_pictures(), "..O");
    EXPECT_FALSE(pressable(*next));
    tap_element(*next);  // locked: nothing happens
    run_for(1);
    EXPECT_EQ(snap->current_page(), 2);
    tap_element(*prev);
    tap_element(*prev);
    run_for(1);
    EXPECT_EQ(snap->current_page(), 0);
    EXPECT_FALSE(pressable(*prev));
    EXPECT_TRUE(pressable(*next));
    EXPECT_EQ(dot_pictures(), "O..");
}

TEST_F(ScrollSnap, IndicatorsThatDoNotFitAreLoggedAndLeftOut) {
    // One dot too few.
    e.find("dot2")->transform().set_parent(&canvas->transform());
    frames(1);
    EXPECT_TRUE(logs.contains(
        "Different count of pages and selection icons - will not show page selection"));
    EXPECT_FALSE(snap->showing_indicators());
    settle();
    EXPECT_EQ(snap->current_page(), 0);  // the pages work all the same
}

TEST_F(ScrollSnap, AnIndicatorWithoutAnImageIsNamedAndTheOthersStillShow) {
    e.find("dot1")->remove_component<Image>();
    frames(1);
    EXPECT_TRUE(logs.contains("Page selection icon at position 1 is missing Image component"));
    snap->SetPage(2);
    snap->LerpToPage(2);
    run_for(0.5);
    EXPECT_EQ(e.find("dot2")->get_component<Image>()->picture.name(), "dots/on");
}

TEST_F(ScrollSnap, BothDirectionsAreConfusingAndCollidersFollowThePage) {
    scroll->vertical = true;
    frames(1);
    EXPECT_TRUE(logs.contains(
        "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
    EXPECT_TRUE(snap->horizontal());
    auto on = [&](int i) {
        return e.find_any("item" + std::to_string(i))->get_component<BoxCollider>()->enabled();
    };
    snap->game_object().send_message("EnableBoxCollider", Arg::of(1));
    EXPECT_FALSE(on(0));
    EXPECT_TRUE(on(1));
    EXPECT_FALSE(on(2));
    snap->game_object().send_message("DisableColliders");
    EXPECT_FALSE(on(0) || on(1) || on(2));
}

// A vertical view: the pages go downwards and a flick upwards turns to the next one.
TEST_F(ScrollSnap, AVerticalViewStacksThePagesDownwards) {
    scroll->horizontal = false;
    scroll->vertical = true;
    auto& c = *content->get_component<RectLayout>();
    c.anchor_min = {0, 0.5f};
    c.anchor_max = {1, 0.5f};
    frames(1);
    EXPECT_FALSE(snap->horizontal());
    EXPECT_EQ(snap->page_positions()[0], (Vec2{0, -400}));
    EXPECT_EQ(snap->page_positions()[2], (Vec2{0, 400}));
    settle();
    input().pointer_down({640, 420});
    frames(1);
    for (int i = 1; i <= 12; ++i) {
        input().pointer_move({640, 420 + 150.0f * float(i) / 12});
        frames(1);
    }
    input().pointer_up();
    frames(1);
    EXPECT_EQ(snap->current_page(), 1);
}

}  // namespace
}  // namespace shell_test
