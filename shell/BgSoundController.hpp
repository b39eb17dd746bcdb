#pragma once
// The carrier of the background music: the first one survives every scene load, so the music
// plays on without a break; a later one (a scene with its own carrier loaded again) destroys
// itself at once. The music is the looping sound on the carrier's object.
#include "platform/core/component.hpp"

class BgSoundController : public engine::Component {
public:
    // The surviving carrier (empty before the first and once it is gone).
    static engine::Ref<BgSoundController> instance;
    static BgSoundController* Instance() { return instance.get(); }

    void awake() override;
};
