#pragma once
// A device held upright (the screen higher than wide) shows a friendly "turn me" picture over
// everything: a phone that tips onto its side, with a round arrow, and no words. Until the device
// is turned back the game's clock stands still and the picture takes every touch, so nothing of
// the scene below moves or is played.
//
// install() once at start-up (shell::install does it); the watch looks at the screen every frame.
#include "platform/core/engine.hpp"
#include "platform/core/handle.hpp"

namespace shell {

class TurnMe : public engine::Subsystem {
public:
    explicit TurnMe(engine::Engine& engine);
    static TurnMe& install(engine::Engine& engine);

    // Whether the picture is up now.
    bool showing() const;
    // The picture's root object while it is up (nullptr otherwise).
    engine::GameObject* picture() const;

    void run(engine::Phase) override;

private:
    void show();
    void hide();

    engine::Engine& engine_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> phone_;
    bool up_ = false;
    double time_scale_ = 1;  // the clock's rate before the picture came up
    double shown_s_ = 0;     // unscaled time the picture came up at
};

}  // namespace shell
