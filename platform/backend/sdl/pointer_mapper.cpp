/*
 * Works as a small state machine: a press claims the pointer for the mouse or for one finger, only
 * that holder's moves and release pass, and the release frees it again. The results pile up as
 * PointerEvents in the caller's list, which feed_input later plays into Input in order. Positions
 * depend on the last set_sizes call, so the sizes must be given before the first press and again
 * after a resize.
 */
#include "platform/backend/sdl/pointer_mapper.hpp"

#include <algorithm>

#include "platform/input/input.hpp"

namespace engine {

void feed_input(Input& input, const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                input.pointer_down(e.px);
                break;
            case PointerEvent::Kind::Move:
                input.pointer_move(e.px);
                break;
            case PointerEvent::Kind::Up:
                input.pointer_up();
                break;
            case PointerEvent::Kind::Back:
                input.back_key();
                break;
        }
    }
}

// Sizes below 1 are raised to 1, because mouse_to_px divides by the window size and a window
// shrunk to nothing may report 0.
void PointerMapper::set_sizes(int window_w, int window_h, int drawable_w_px, int drawable_h_px) {
    window_w_ = std::max(window_w, 1);
    window_h_ = std::max(window_h, 1);
    drawable_w_ = std::max(drawable_w_px, 1);
    drawable_h_ = std::max(drawable_h_px, 1);
}

Vec2 PointerMapper::mouse_to_px(int x, int y) const {
    // The centre of the pointed-at window pixel, flipped so that y grows upwards.
    const float sx = float(drawable_w_) / float(window_w_);
    const float sy = float(drawable_h_) / float(window_h_);
    // With a 640x360 window on a 1280x720 drawable the scale is 2, so the point (10, 20) lands at
    // x = 10.5 * 2 = 21 and y = 720 - 20.5 * 2 = 679.
    return {(float(x) + 0.5f) * sx, float(drawable_h_) - (float(y) + 0.5f) * sy};
}

// Fractions outside 0..1 are pulled to the window's edge. On a 1280x720 drawable (0.25, 0.25)
// gives (320, 540).
Vec2 PointerMapper::finger_to_px(float x, float y) const {
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    return {x * float(drawable_w_), (1.0f - y) * float(drawable_h_)};
}

bool PointerMapper::translate(const SDL_Event& event, std::vector<PointerEvent>& out) {
    using Kind = PointerEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // The mouse copy of a touch: the finger event itself counts.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return true;
            const Vec2 px = mouse_to_px(b.x, b.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Still true while something else holds the pointer: the event is a pointer event,
                // just one that has no effect.
                if (source_ != Source::None) return true;
                source_ = Source::Mouse;
                out.push_back({Kind::Down, px});
            } else if (source_ == Source::Mouse) {
                source_ = Source::None;
                // Up carries no position, so a Move first brings the pointer to where the button
                // was let go.
                out.push_back({Kind::Move, px});
                out.push_back({Kind::Up, {}});
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // Without a held button there is no hover: the motion is swallowed.
            if (m.which != SDL_TOUCH_MOUSEID && source_ == Source::Mouse)
                out.push_back({Kind::Move, mouse_to_px(m.x, m.y)});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // The touch copy of a mouse click: the mouse event itself counts.
            if (f.touchId == SDL_MOUSE_TOUCHID) return true;
            const Vec2 px = finger_to_px(f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                if (source_ != Source::None) return true;  // one finger at a time
                source_ = Source::Finger;
                touch_ = f.touchId;
                finger_ = f.fingerId;
                out.push_back({Kind::Down, px});
                return true;
            }
            // Once cancel has cleared source_, the late motion and lift of a finger still on the
            // glass end here too.
            if (source_ != Source::Finger || f.touchId != touch_ || f.fingerId != finger_)
                return true;
            out.push_back({Kind::Move, px});
            if (event.type == SDL_FINGERUP) {
                source_ = Source::None;
                out.push_back({Kind::Up, {}});
            }
            return true;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return false;
            // A key held down repeats its event; only the first one counts, so one press is one
            // Back.
            if (!event.key.repeat) out.push_back({Kind::Back, {}});
            return true;
        }
        default:
            return false;
    }
}

// Up goes out without a Move, as no new position is known. The real release that may follow finds
// source_ at None and adds nothing, so Input gets one Up per Down.
void PointerMapper::cancel(std::vector<PointerEvent>& out) {
    if (source_ == Source::None) return;
    source_ = Source::None;
    out.push_back({PointerEvent::Kind::Up, {}});
}

}  // namespace engine
