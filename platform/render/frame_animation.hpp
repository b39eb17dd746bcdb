#pragma once
// A flip-book: a list of pictures shown one after another on the SpriteRenderer of the same object
// (the pointing hand's tap, a bubbling pot), at `rate` frames a second, once or looping.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

class SpriteRenderer;

class FrameAnimation : public Component {
public:
    // The pictures in the order shown.
    std::vector<Picture> frames;
    // Frames a second.
    float rate = 10;
    // Starts over after the last frame; otherwise the last frame stays.
    bool loop = true;
    // Plays whenever the component is enabled.
    bool play_on_awake = true;

    // Starts from the first frame (shown at once).
    void play();
    // Holds the frame shown now.
    void stop();
    bool is_playing() const { return playing_.on; }
    // Index of the frame shown (0 when there are no frames).
    int current_frame() const { return frame_.index; }
    // The name of the picture shown: the sprite's picture, or the current frame's when the
    // object has no sprite; "" when there is none.
    std::string current_picture() const;

    // Moves on by dt_s seconds (the renderer calls it in the animation phase).
    void advance(double dt_s);

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<FrameAnimation>& s);

private:
    template <class T>
    friend class SlotList;
    struct Playhead {
        double time_s = 0;
        int index = 0;
        bool shown = false;  // frames[index] is on the sprite
        Playhead() = default;
        Playhead(const Playhead&) {}
        Playhead& operator=(const Playhead&) { return *this; }
    };
    struct Flag {
        bool on = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    };
    void show(int index);

    Playhead frame_;
    Flag playing_;
    Flag warned_;
    Ref<SpriteRenderer> sprite_;
    RenderSlot slot_;
};

}  // namespace engine
