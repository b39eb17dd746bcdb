#pragma once
// The one pointer (a finger or the mouse) and the back key.
//
// The backend feeds events in screen pixels (origin bottom-left, y up) whenever they come; the
// Input phase of the next frame handles them in the order fed, so a down and an up within one
// frame both count. A move only updates the position.
//
// Routing of a touch, decided at the down:
//   1. UI hit handlers (platform/ui), in the order added: the first that returns true takes the
//      touch and alone gets its Move (every frame while held) and Up; world objects get nothing.
//   2. Else the physics world picks the collider under the finger; every enabled component of
//      that object hears on_touch_begin, then on_touch_move every later frame while the finger is
//      down (wherever it is), then on_touch_end on the frame it lifts.
// A component stops hearing the touch for good once it is seen disabled or removed, or its object
// destroyed or switched off; it gets no on_touch_end then. Components added to the object during
// the touch do not hear it. One finger at a time: a down while one is held is ignored.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/engine.hpp"

namespace engine {

enum class PointerPhase { Down, Move, Up };

class Input : public Subsystem {
public:
    explicit Input(Engine& engine);

    // ---- fed by the backend (or a test, or a replay) ----
    void pointer_down(Vec2 px);
    void pointer_move(Vec2 px);
    void pointer_up();
    void back_key();

    // ---- read by components ----
    // Where the finger is (or was last), in screen pixels.
    Vec2 pointer_position() const { return position_px_; }
    // A finger is down.
    bool pointer_held() const { return held_; }
    // The back key was pressed since the last frame.
    bool back_pressed_this_frame() const { return back_pressed_; }
    // The object whose components hear the current touch, if any.
    GameObject* touched_object() const { return target_.get(); }

    // Whether the game asked for several fingers; only readable, one finger is always used.
    bool multi_touch_enabled = true;

    // A UI layer that may take touches before the world: called with Down at every touch, and
    // with Move and Up for the touches it took. Returns an id for remove_ui_hit_handler.
    int add_ui_hit_handler(std::function<bool(Vec2 px, PointerPhase)> handler);
    // Safe from inside a handler; a touch the handler had taken just ends there.
    void remove_ui_hit_handler(int id);

    void run(Phase phase) override;

private:
    struct Fed {
        PointerPhase phase;  // Down, Move or Up
        bool back = false;
        Vec2 px{};
    };
    struct UiHandler {
        int id;  // 0 once removed
        std::function<bool(Vec2, PointerPhase)> fn;
    };

    void push(Fed event);
    void begin(Vec2 px);
    void end();
    void send(void (Component::*hook)());
    bool call_ui(std::size_t index, Vec2 px, PointerPhase phase);

    Engine& engine_;
    std::vector<Fed> queue_;
    std::vector<Fed> handling_;  // the events of this frame, while they are handled
    std::size_t dropped_ = 0;
    Vec2 position_px_{};
    bool held_ = false;
    bool back_pressed_ = false;

    std::vector<UiHandler> ui_handlers_;
    int next_ui_id_ = 1;
    int ui_owner_ = 0;  // id of the handler that took the current touch
    int dispatching_ = 0;

    Ref<GameObject> target_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
