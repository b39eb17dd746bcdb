#pragma once
// The ears of the scene, on the main camera. Switching the listener (or its object) off silences
// the whole output while every source goes on as before; switching it on brings the sound back.
// A scene without any listener still plays its sounds (logged once by the mixer).
#include "platform/core/component.hpp"

namespace engine {

class AudioMixer;

class AudioListener : public Component {
public:
    AudioListener() = default;
    // A copy is a new listener of its own scene.
    AudioListener(const AudioListener& o) : Component(o) {}

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    AudioMixer* mixer_ = nullptr;
};

}  // namespace engine
