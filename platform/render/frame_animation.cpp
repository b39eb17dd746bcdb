/*
 * Turns elapsed time into a frame index and writes that frame's picture to the SpriteRenderer of
 * the same object. Enabling adds the component to the renderer, play() resets the clock, and
 * advance() moves it and calls show() when the index changes. A frame that could not be shown
 * stays marked so, and advance() tries it again.
 */
#include "platform/render/frame_animation.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace engine {

void FrameAnimation::play() {
    playing_.on = true;
    frame_.time_s = 0;
    show(0);
}

void FrameAnimation::stop() {
    playing_.on = false;
}

void FrameAnimation::show(int index) {
    frame_.index = index;
    frame_.shown = false;
    if (index < 0 || std::size_t(index) >= frames.size()) return;
    SpriteRenderer* sprite = sprite_.get();
    // Looked up again when the kept sprite is gone or belongs to another object.
    if (!sprite || &sprite->game_object() != &game_object()) {
        sprite = game_object().get_component<SpriteRenderer>();
        sprite_.reset(sprite);
    }
    if (!sprite) {
        if (!warned_.on)
            log::warn("FrameAnimation of '", json_io::object_path(&game_object()),
                      "': the object has no SpriteRenderer to show its frames");
        warned_.on = true;
        return;
    }
    sprite->picture = frames[std::size_t(index)];
    frame_.shown = true;
}

void FrameAnimation::advance(double dt_s) {
    if (!playing_.on || frames.empty()) return;
    if (!(rate > 0) || !std::isfinite(rate)) return;  // a still picture
    // A negative step counts as 0, so the clock never runs backwards.
    frame_.time_s += std::max(0.0, dt_s);
    const int n = static_cast<int>(frames.size());
    // A small allowance so that 6 frames of 1/60 s at 10 frames a second land on frame 1.
    double f = std::floor(frame_.time_s * double(rate) + 1e-6);
    int index;
    if (loop) {
        double cycle_s = double(n) / double(rate);
        // Wrapping keeps the clock small. With 4 frames at 10 a second, 0.5 s wraps to 0.1 s,
        // while f, taken before the wrap, is 5 and gives frame 1.
        if (frame_.time_s >= cycle_s) frame_.time_s = std::fmod(frame_.time_s, cycle_s);
        index = static_cast<int>(std::fmod(f, double(n)));
    } else if (f >= double(n - 1)) {
        index = n - 1;
        // Playing ends as soon as the last frame comes up, not when its time has passed.
        playing_.on = false;  // the last frame stays
    } else {
        index = static_cast<int>(f);
    }
    // Frames given after play() (a component added from code) show at the next step.
    if (index != frame_.index || !frame_.shown) show(index);
}

std::string FrameAnimation::current_picture() const {
    if (const auto* sprite = game_object().get_component<SpriteRenderer>())
        return sprite->picture ? sprite->picture.name() : std::string();
    if (frame_.index < 0 || std::size_t(frame_.index) >= frames.size()) return {};
    const Picture& p = frames[std::size_t(frame_.index)];
    return p ? p.name() : std::string();
}

void FrameAnimation::on_enable() {
    Engine::current().subsystem<Renderer>().add(this);
    if (play_on_awake) play();
}

void FrameAnimation::on_disable() {
    // The renderer may be gone by now; then there is nothing to leave.
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
}

void FrameAnimation::describe(Schema<FrameAnimation>& s) {
    s.field("frames", &FrameAnimation::frames)
        .field("rate", &FrameAnimation::rate)
        .field("loop", &FrameAnimation::loop)
        .field("play_on_awake", &FrameAnimation::play_on_awake);
    s.method("play", &FrameAnimation::play).method("stop", &FrameAnimation::stop);
}

ENGINE_REGISTER(FrameAnimation);

}  // namespace engine
