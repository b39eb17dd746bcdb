#pragma once
// A paged scroll view: sits on the object of a ScrollRect whose content's children are the pages,
// lays the pages out side by side (or one under the other), snaps to whole pages after a drag,
// turns one page on a quick flick, drives optional previous / next buttons and page indicators,
// and shows once at the start that the panel scrolls.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/scroll_rect.hpp"

class ScrollSnapRect : public engine::Component, public engine::ScrollDragListener {
public:
    // The page shown first.
    int startingPage = 0;
    // A drag shorter than this (seconds, unscaled) may count as a swipe.
    float fastSwipeThresholdTime = 0.3f;
    // A swipe must move farther than this (canvas units).
    int fastSwipeThresholdDistance = 100;
    // Speed factor of the snap animation.
    float decelerationRate = 10;
    // Optional previous / next page buttons (objects with a Button).
    engine::Ref<engine::GameObject> prevButton, nextButton;
    // Page-indicator pictures.
    engine::Picture unselectedPage, selectedPage;
    // Parent of one indicator image per page.
    engine::Ref<engine::GameObject> pageSelectionIcons;

    void start() override;
    void update() override;

    // Snaps to the next / previous page (with the click sound) and updates the buttons.
    void NextScreen();
    void PreviousScreen();
    // Shows page i at once (clamped to the pages there are).
    void SetPage(int i);
    // Snaps to page i (clamped).
    void LerpToPage(int i);
    // The page whose place is nearest to the content's (the lower one on a tie).
    int GetNearestPage() const;
    // Switches on the collider of the first child of page i, and off those of the other pages.
    void EnableBoxCollider(int i);
    // Switches off the colliders of the first children of all pages.
    void DisableColliders();

    void on_begin_drag(engine::ScrollRect&) override;
    void on_drag(engine::ScrollRect&) override;
    void on_end_drag(engine::ScrollRect&) override;

    // ---- state, readable for tests and the automation door ----
    int current_page() const { return currentPage_; }
    int page_count() const { return pageCount_; }
    bool snapping() const { return lerp_; }
    bool horizontal() const { return horizontal_; }
    bool showing_indicators() const { return showPageSelection_; }
    const std::vector<engine::Vec2>& page_positions() const { return pagePositions_; }

    static void describe(engine::Schema<ScrollSnapRect>& s);

private:
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int i);
    void set_pressable(const engine::Ref<engine::GameObject>& obj, bool on);
    engine::Routine Introduction();
    float along(engine::Vec2 v) const { return horizontal_ ? v.x : v.y; }

    engine::Ref<engine::ScrollRect> scroll_;
    engine::Ref<engine::RectLayout> container_;
    int pageSize_ = 0;
    bool horizontal_ = true;
    int pageCount_ = 0;
    int currentPage_ = 0;
    engine::Vec2 lerpTo_{};
    bool lerp_ = false;
    std::vector<engine::Vec2> pagePositions_;
    bool dragging_ = false;
    double timeStamp_ = 0;
    engine::Vec2 startPosition_{};
    bool showPageSelection_ = false;
    int previousPageSelectionIndex_ = -1;
    std::vector<engine::Ref<engine::Image>> pageSelectionImages_;
    bool ready_ = false;
};
