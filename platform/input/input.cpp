#include "platform/input/input.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/physics_world.hpp"

namespace engine {
namespace {
// Events kept between two frames (moves in a row count as one); more are dropped with a warning.
constexpr std::size_t kMaxQueued = 64;
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
    engine.add_phase_handler(Phase::Input, this);
}

// ---- feeding ----

void Input::push(Fed event) {
    if (!event.back && (!std::isfinite(event.px.x) || !std::isfinite(event.px.y))) {
        log::warn("input: a pointer position that is not a finite number was ignored");
        return;
    }
    bool is_move = !event.back && event.phase == PointerPhase::Move;
    if (is_move && !queue_.empty() && !queue_.back().back &&
        queue_.back().phase == PointerPhase::Move) {
        queue_.back().px = event.px;  // only the latest position matters
        return;
    }
    if (queue_.size() >= kMaxQueued) {
        ++dropped_;
        return;
    }
    queue_.push_back(event);
}

void Input::pointer_down(Vec2 px) {
    push({PointerPhase::Down, false, px});
}
void Input::pointer_move(Vec2 px) {
    push({PointerPhase::Move, false, px});
}
void Input::pointer_up() {
    push({PointerPhase::Up, false, position_px_});
}
void Input::back_key() {
    push({PointerPhase::Down, true, {}});
}

// ---- UI handlers ----

int Input::add_ui_hit_handler(std::function<bool(Vec2 px, PointerPhase)> handler) {
    if (!handler) {
        log::warn("add_ui_hit_handler: an empty handler was ignored");
        return 0;
    }
    int id = next_ui_id_++;
    ui_handlers_.push_back(UiHandler{id, std::move(handler)});
    return id;
}

void Input::remove_ui_hit_handler(int id) {
    if (id == 0) return;
    for (UiHandler& h : ui_handlers_)
        if (h.id == id) h.id = 0;  // erased between frames, never under a running handler
    if (ui_owner_ == id) ui_owner_ = 0;
}

bool Input::call_ui(std::size_t index, Vec2 px, PointerPhase phase) {
    // A copy: the handler may add handlers (the list may move) or remove itself.
    auto fn = ui_handlers_[index].fn;
    ++dispatching_;
    bool taken = fn(px, phase);
    --dispatching_;
    return taken;
}

// ---- the frame ----

void Input::run(Phase phase) {
    if (phase != Phase::Input) return;
    back_pressed_ = false;
    if (dispatching_ == 0)
        std::erase_if(ui_handlers_, [](const UiHandler& h) { return h.id == 0; });
    if (dropped_ > 0) {
        log::warn("input: ", dropped_, " pointer events in one frame were dropped (more than ",
                  kMaxQueued, ")");
        dropped_ = 0;
    }
    handling_.clear();
    std::swap(handling_, queue_);  // events fed by the hooks below wait for the next frame
    bool began_now = false;
    for (const Fed& e : handling_) {
        if (e.back) {
            back_pressed_ = true;
            continue;
        }
        switch (e.phase) {
            case PointerPhase::Down:
                if (held_) break;  // one finger at a time
                position_px_ = e.px;
                held_ = true;
                began_now = true;
                begin(e.px);
                break;
            case PointerPhase::Move:
                position_px_ = e.px;
                break;
            case PointerPhase::Up:
                if (!held_) break;
                held_ = false;
                began_now = false;
                end();
                break;
        }
    }
    // The held finger is reported every frame after the one it came down in.
    if (!held_ || began_now) return;
    if (ui_owner_ != 0) {
        for (std::size_t i = 0; i < ui_handlers_.size(); ++i)
            if (ui_handlers_[i].id == ui_owner_) {
                call_ui(i, position_px_, PointerPhase::Move);
                break;
            }
    } else {
        send(&Component::on_touch_move);
    }
}

void Input::begin(Vec2 px) {
    ui_owner_ = 0;
    target_.reset();
    receivers_.clear();
    std::size_t n = ui_handlers_.size();
    for (std::size_t i = 0; i < n && i < ui_handlers_.size(); ++i) {
        int id = ui_handlers_[i].id;
        if (id == 0) continue;
        if (call_ui(i, px, PointerPhase::Down)) {
            // Unless the handler removed itself while it took the touch.
            for (const UiHandler& h : ui_handlers_)
                if (h.id == id) ui_owner_ = id;
            return;
        }
    }
    // The world is drawn only in the game area: a touch on a strip kept for a banner finds none
    // of it.
    const Screen& screen = engine_.screen();
    if (px.y < float(screen.game_bottom_px()) ||
        px.y > float(screen.game_bottom_px() + screen.game_height_px()))
        return;
    ColliderBase* hit = engine_.subsystem<PhysicsWorld>().pick(px);
    if (!hit) return;
    GameObject& obj = hit->game_object();
    target_.reset(&obj);
    for (const auto& c : obj.components())
        if (c->is_active_and_enabled()) receivers_.emplace_back(c.get());
    send(&Component::on_touch_begin);
}

void Input::end() {
    if (ui_owner_ != 0) {
        int id = ui_owner_;
        ui_owner_ = 0;
        for (std::size_t i = 0; i < ui_handlers_.size(); ++i)
            if (ui_handlers_[i].id == id) {
                call_ui(i, position_px_, PointerPhase::Up);
                break;
            }
        return;
    }
    send(&Component::on_touch_end);
    receivers_.clear();
    target_.reset();
}

void Input::send(void (Component::*hook)()) {
    // By index: a hook cannot change this list, but stays away from iterator rules anyway.
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        Component* c = receivers_[i].get();
        if (!c || !c->is_active_and_enabled()) {
            receivers_[i].reset();  // out of this touch for good
            continue;
        }
        (c->*hook)();
    }
    std::erase_if(receivers_, [](const Ref<Component>& r) { return !r; });
    if (receivers_.empty()) target_.reset();
}

}  // namespace engine
