/*
 * Turns a ScrollRect into a pager by storing, for each page, the content position that brings it
 * into view. Start builds that table, and the buttons, the drag callbacks and the introduction
 * then pick a target through LerpToPage, which update approaches frame by frame. The table,
 * currentPage_ and the lerp_ flag are the state they share. Until start has found a usable
 * content, ready_ stays false and the paging methods do not move anything.
 */
#include "shell/ScrollSnapRect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"
#include "shell/scene_flow.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {

float squared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

// Puts a page's pivot at `local` in its parent's space (what the page's Transform shows).
void place_page(GameObject& page, Vec2 local) {
    if (auto* r = page.get_component<engine::RectLayout>()) {
        engine::UiLayout::rect_of(page);  // its Transform shows where it is now
        const engine::Vec3 now = page.transform().local_position();
        // Moving the anchored position by the difference between target and present place works
        // for whichever anchors the page has, since they need not be known here.
        r->anchored_position = r->anchored_position + (local - Vec2{now.x, now.y});
        engine::UiLayout::rect_of(page);
        return;
    }
    const engine::Vec3 now = page.transform().local_position();
    // A page without a RectLayout is moved directly and keeps its depth.
    page.transform().set_local_position({local.x, local.y, now.z});
}

}  // namespace

void ScrollSnapRect::start() {
    engine::ScrollRect* scroll = game_object().get_component<engine::ScrollRect>();
    GameObject* content = scroll ? scroll->content.get() : nullptr;
    engine::RectLayout* container =
        content ? content->get_component<engine::RectLayout>() : nullptr;
    if (!scroll || !container) {
        engine::log::warn(
            "ScrollSnapRect on '", engine::json_io::object_path(&game_object()),
            "' needs a ScrollRect with a content that has a RectLayout; it stays idle");
        return;
    }
    scroll_.reset(scroll);
    container_.reset(container);
    pageCount_ = content->transform().child_count();
    if (scroll->horizontal && !scroll->vertical) {
        horizontal_ = true;
    } else if (!scroll->horizontal && scroll->vertical) {
        horizontal_ = false;
    } else {
        engine::log::warn(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        horizontal_ = true;
    }
    lerp_ = false;
    // This must be set before the calls below, because SetPage returns at once while it is false.
    ready_ = true;

    // The order matters: SetPage needs the positions stored here, and SetPageSelection does
    // nothing until InitPageSelection has turned the indicators on.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    SetPageSelection(startingPage);

    // The listeners hold a Ref and test it on each press, so a press that comes after this
    // component is gone does nothing.
    const engine::Ref<ScrollSnapRect> self(this);
    auto bind = [](const engine::Ref<GameObject>& obj, const char* field, auto action) {
        GameObject* o = obj.get();
        if (!o) return;
        if (auto* b = o->get_component<engine::Button>())
            b->add_listener(action);
        else
            engine::log::warn("ScrollSnapRect: ", field, " '", o->name(), "' has no Button");
    };
    bind(nextButton, "nextButton", [self] {
        if (ScrollSnapRect* s = self.get()) s->NextScreen();
    });
    bind(prevButton, "prevButton", [self] {
        if (ScrollSnapRect* s = self.get()) s->PreviousScreen();
    });

    start_routine(Introduction());
}

void ScrollSnapRect::SetPagePositions() {
    engine::RectLayout* c = container_.get();
    GameObject& content = c->game_object();
    const Vec2 view = engine::UiLayout::rect_of(game_object()).size;
    // Whole units from here on: a view 800.6 wide gives pages of 800.
    pageSize_ = int(horizontal_ ? view.x : view.y);
    const int s = pageSize_;
    const int n = pageCount_;
    const int total = n * s;

    // The content spans the pages along the direction and its anchor box across it.
    if (horizontal_) {
        // Clearing the cross size first makes the rect_size read on the next line give the anchor
        // box alone, which is then passed back unchanged.
        c->size.y = 0;
        c->set_rect_size({float(total), c->rect_size().y});
        c->anchored_position = {float(total / 2), 0};
    } else {
        c->size.x = 0;
        c->set_rect_size({c->rect_size().x, float(total)});
        c->anchored_position = {0, float(total / 2)};
    }
    engine::UiLayout::rect_of(content);

    pagePositions_.clear();
    for (int i = 0; i < n; ++i) {
        // Places are measured from the middle of the content. With three pages of 800 the total is
        // 2400, so horizontal pages lie at -800, 0 and 800; vertical ones run downwards, at 800, 0
        // and -800.
        const int at = horizontal_ ? s / 2 - total / 2 + i * s : total / 2 - s / 2 - i * s;
        const Vec2 local = horizontal_ ? Vec2{float(at), 0} : Vec2{0, float(at)};
        if (engine::Transform* page = content.transform().child(i))
            place_page(page->game_object(), local);
        // The content has to move opposite to the page's place, so the horizontal example stores
        // 800, 0 and -800. An entry is added even when the child is null, which keeps the indices
        // equal to page numbers.
        pagePositions_.push_back(local * -1.0f);
    }
}

void ScrollSnapRect::SetPage(int i) {
    if (!ready_ || pagePositions_.empty()) return;
    // The table holds one entry per page, so the empty test above also guarantees that the upper
    // bound is not below 0.
    i = std::clamp(i, 0, pageCount_ - 1);
    scroll_->set_content_position(pagePositions_[std::size_t(i)]);
    currentPage_ = i;
}

void ScrollSnapRect::LerpToPage(int i) {
    if (!ready_ || pagePositions_.empty()) return;
    i = std::clamp(i, 0, pageCount_ - 1);
    lerpTo_ = pagePositions_[std::size_t(i)];
    lerp_ = true;
    // The target becomes the current page at once, not on arrival, so a second press during the
    // animation counts on from the target.
    currentPage_ = i;
    // NOTE: the snap alone moves the content; coasting left from the flick would fight it.
    if (engine::ScrollRect* s = scroll_.get()) s->stop_movement();
}

void ScrollSnapRect::update() {
    if (!ready_ || !lerp_) return;
    engine::ScrollRect* s = scroll_.get();
    if (!s) return;
    const float dt = float(engine::Engine::current().time().delta_s);
    // The share of the remaining way covered in this frame: at rate 10 and 60 frames a second
    // about a sixth. The cap at 1 makes a long frame, here anything over 0.1 s, land on the target
    // instead of overshooting it.
    const float decelerate = std::min(decelerationRate * dt, 1.0f);
    const Vec2 now = s->content_position();
    Vec2 next = now + (lerpTo_ - now) * decelerate;
    // Each step covers only a fraction of the rest, so the approach needs an end: closer than half
    // a unit (0.25 is its square), the content is put exactly on the page.
    if (squared(next - lerpTo_) < 0.25f) {
        next = lerpTo_;
        lerp_ = false;
        s->stop_movement();
    }
    s->set_content_position(next);
    // The nearest page is taken from the position just set, so the indicator changes on the way,
    // about halfway between two pages.
    if (showPageSelection_) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::set_pressable(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get())
        if (auto* b = o->get_component<engine::Button>()) b->set_interactable(on);
}

void ScrollSnapRect::NextScreen() {
    shell::play_click();
    LerpToPage(currentPage_ + 1);
    set_pressable(prevButton, true);
    // LerpToPage has already updated currentPage_: with three pages, going on from page 1 gives 2,
    // the last, and the button is switched off.
    if (currentPage_ == pageCount_ - 1) set_pressable(nextButton, false);
}

void ScrollSnapRect::PreviousScreen() {
    shell::play_click();
    LerpToPage(currentPage_ - 1);
    set_pressable(nextButton, true);
    if (currentPage_ == 0) set_pressable(prevButton, false);
}

int ScrollSnapRect::GetNearestPage() const {
    const engine::ScrollRect* s = scroll_.get();
    if (pagePositions_.empty() || !s) return currentPage_;
    const Vec2 at = s->content_position();
    int nearest = currentPage_;
    float best = INFINITY;
    for (std::size_t i = 0; i < pagePositions_.size(); ++i) {
        const float d = squared(at - pagePositions_[i]);
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::on_begin_drag(engine::ScrollRect& s) {
    // Ends a running snap, which would otherwise keep pulling the content away from the finger in
    // update.
    lerp_ = false;
    // Where the drag started: the content has not followed the finger yet.
    dragging_ = true;
    timeStamp_ = engine::Engine::current().time().unscaled_time_s;
    startPosition_ = s.content_position();
}

void ScrollSnapRect::on_drag(engine::ScrollRect& s) {
    // If no drag start was recorded, the first movement serves as one, so on_end_drag has a time
    // and a position to measure from.
    if (!dragging_) {
        dragging_ = true;
        timeStamp_ = engine::Engine::current().time().unscaled_time_s;
        startPosition_ = s.content_position();
    } else if (showPageSelection_) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::on_end_drag(engine::ScrollRect& s) {
    if (!ready_) return;
    float d = along(startPosition_ - s.content_position());
    // Positive must mean the next page. Horizontal positions fall with the page number: from 800
    // to 650 gives 150, a step forward. Vertical ones rise: from -800 to -650 gives -150, so the
    // sign is turned.
    if (!horizontal_) d = -d;
    const double held_s = engine::Engine::current().time().unscaled_time_s - timeStamp_;
    // With the default limits, 150 units in 0.2 s is a flick. Too slow, too short, or a full page
    // or more, and the drag settles on the nearest page instead, since a flick turns exactly one
    // page from currentPage_.
    if (held_s < double(fastSwipeThresholdTime) &&
        float(fastSwipeThresholdDistance) < std::fabs(d) && std::fabs(d) < float(pageSize_)) {
        if (d > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    dragging_ = false;
}

void ScrollSnapRect::InitPageSelection() {
    showPageSelection_ = bool(unselectedPage) && bool(selectedPage);
    pageSelectionImages_.clear();
    if (!showPageSelection_) return;
    GameObject* icons = pageSelectionIcons.get();
    // The icons are addressed by page number, so their count must match the pages exactly.
    if (!icons || icons->transform().child_count() != pageCount_) {
        engine::log::warn(
            "Different count of pages and selection icons - will not show page selection");
        showPageSelection_ = false;
        return;
    }
    for (int i = 0; i < pageCount_; ++i) {
        GameObject& icon = icons->transform().child(i)->game_object();
        auto* image = icon.get_component<engine::Image>();
        if (!image)
            engine::log::warn("Page selection icon at position " + std::to_string(i) +
                              " is missing Image component");
        // A missing image is still stored, as an empty Ref, to keep later icons at their page's
        // index; SetPageSelection skips it.
        pageSelectionImages_.emplace_back(image);
    }
}

void ScrollSnapRect::SetPageSelection(int i) {
    // Called on every frame of a snap or drag, so an unchanged page returns early. The index
    // starts at -1, which the range check in show ignores, so the first call has no old icon to
    // reset.
    if (!showPageSelection_ || previousPageSelectionIndex_ == i) return;
    auto show = [this](int index, engine::Picture picture) {
        if (index < 0 || index >= int(pageSelectionImages_.size())) return;
        if (engine::Image* image = pageSelectionImages_[std::size_t(index)].get()) {
            image->picture = picture;
            image->set_native_size();
        }
    };
    show(previousPageSelectionIndex_, unselectedPage);
    show(i, selectedPage);
    previousPageSelectionIndex_ = i;
}

engine::Routine ScrollSnapRect::Introduction() {
    // Shows the player that the panel scrolls: three pages on and three back.
    co_await engine::wait(0.3);
    // With five pages and a start at 0 the targets are 1, 2, 3, 2, 1, 0. Going through the button
    // methods also plays the click and updates the buttons, so this run ends with prevButton off.
    for (int step = 0; step < 6; ++step) {
        if (step < 3)
            NextScreen();
        else
            PreviousScreen();
        if (step < 5) co_await engine::wait(0.3);
    }
}

void ScrollSnapRect::EnableBoxCollider(int i) {
    // Switching everything off first leaves at most one page's collider on; an index out of range
    // leaves them all off.
    DisableColliders();
    GameObject* content = container_ ? &container_->game_object() : nullptr;
    if (!content || i < 0 || i >= content->transform().child_count()) return;
    engine::Transform& page = *content->transform().child(i);
    if (page.child_count() == 0) return;
    if (auto* c = page.child(0)->game_object().get_component<engine::ColliderBase>())
        c->set_enabled(true);
}

void ScrollSnapRect::DisableColliders() {
    GameObject* content = container_ ? &container_->game_object() : nullptr;
    if (!content) return;
    for (engine::Transform* page : content->transform().children())
        if (page->child_count() > 0)
            if (auto* c = page->child(0)->game_object().get_component<engine::ColliderBase>())
                c->set_enabled(false);
}

void ScrollSnapRect::describe(engine::Schema<ScrollSnapRect>& s) {
    s.field("startingPage", &ScrollSnapRect::startingPage);
    s.field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime);
    s.field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance);
    s.field("decelerationRate", &ScrollSnapRect::decelerationRate);
    s.field("prevButton", &ScrollSnapRect::prevButton);
    s.field("nextButton", &ScrollSnapRect::nextButton);
    s.field("unselectedPage", &ScrollSnapRect::unselectedPage);
    s.field("selectedPage", &ScrollSnapRect::selectedPage);
    s.field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons);
    s.method("NextScreen", &ScrollSnapRect::NextScreen);
    s.method("PreviousScreen", &ScrollSnapRect::PreviousScreen);
    s.method("SetPage", &ScrollSnapRect::SetPage);
    s.method("LerpToPage", &ScrollSnapRect::LerpToPage);
    s.method("EnableBoxCollider", &ScrollSnapRect::EnableBoxCollider);
    s.method("DisableColliders", &ScrollSnapRect::DisableColliders);
}

ENGINE_REGISTER(ScrollSnapRect);
