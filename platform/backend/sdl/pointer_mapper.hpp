#pragma once
// Turns SDL's mouse, finger and key events into the one pointer and the back key of Input.
//
// Mouse and finger both drive the same pointer, one at a time: while the left button is held
// the fingers are ignored, and while a finger is down the mouse and the other fingers are. SDL
// also makes up mouse events for every touch (which == SDL_TOUCH_MOUSEID) and may make up touch
// events for the mouse (touchId == SDL_MOUSE_TOUCHID); both copies are dropped, so a touch
// counts once.
//
// Positions go out in drawable pixels with the origin at the bottom left: mouse coordinates are
// window points (scaled by drawable ÷ window size on HiDPI screens), finger coordinates are
// fractions of the window.
#include <SDL.h>

#include <vector>

#include "platform/core/math.hpp"

namespace engine {

class Input;

// What one SDL event means for the game's pointer.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Back };
    Kind kind = Kind::Down;
    Vec2 px{};  // Down, Move: pixels from the bottom left

    bool operator==(const PointerEvent&) const = default;
};

// Hands pointer events to Input in order.
void feed_input(Input& input, const std::vector<PointerEvent>& events);

class PointerMapper {
public:
    // The window's size in points and its drawable size in pixels (equal unless HiDPI).
    void set_sizes(int window_w, int window_h, int drawable_w_px, int drawable_h_px);

    // Appends what the event means for the pointer (nothing for the copies and the fingers that
    // do not count); false when it is not a mouse, finger or back-key event at all.
    bool translate(const SDL_Event& event, std::vector<PointerEvent>& out);
    // Lifts a held pointer (minimised, focus lost), so that no touch stays stuck.
    void cancel(std::vector<PointerEvent>& out);

    // A pointer is held, by the mouse or by a finger.
    bool held() const { return source_ != Source::None; }

private:
    // Where a mouse position in window points lands, in pixels from the bottom left.
    Vec2 mouse_to_px(int x, int y) const;
    // Where a finger position (0..1 of the window, from the top left) lands.
    Vec2 finger_to_px(float x, float y) const;

    enum class Source { None, Mouse, Finger };

    int window_w_ = 1, window_h_ = 1;
    int drawable_w_ = 1, drawable_h_ = 1;
    Source source_ = Source::None;
    SDL_TouchID touch_ = 0;
    SDL_FingerID finger_ = 0;
};

}  // namespace engine
