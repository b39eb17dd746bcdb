#pragma once
// The pouring area on the doll ("dropingdye"): when the cream bottle (tagged "bottel") is dragged
// into it, the bottle is taken over, tips and pours; the colour bowl fills, then the dress fills
// with the chosen colour, and the bottle goes away until the next colour is chosen.
//
//   bottle in → buttons off, tilt 100° in 0.1 s → drop: cream flows, the bowl grows (1 s delay,
//   1.5 s) → stopdroping: 0.5 s the filling takes its colour; 1 s buttons on, bottle away,
//   button 5 unlocks, the dress fills; 0.5 s the bowl shrinks and the filling joins the doll
//
// While it fills, the filling's picture grows in height at an even pace up to kFilledHeight;
// the growing is switched on and off with the filling's FrameAnimation (enabled and playing =
// growing), as the decoration controller stops it when the next bottle is chosen.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class GameObject;
class Collider;
class Button;
}  // namespace engine

class dolltopingcollision : public engine::Component {
public:
    // The dress filling (the same object as DollToping.fillingimage).
    engine::Ref<engine::GameObject> fillingimage;
    // The cream bottle ("bottledrop").
    engine::Ref<engine::GameObject> bottel;
    // Selection button 5, made pressable after the pour.
    engine::Ref<engine::GameObject> selection5button;
    // The colour bowl that grows while the cream pours.
    engine::Ref<engine::GameObject> bowlcolour;
    // Every button that must not be pressed while the cream pours.
    std::vector<engine::Ref<engine::Button>> buttonsoff;

    // The filling's full height (world units) and how long it takes to get there.
    static constexpr float kFilledHeight = 4.5f;
    static constexpr double kFill_s = 1.5;

    // Takes the bottle when it enters; anything not tagged "bottel" is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // Grows the filling while its frame animation plays.
    void update() override;
    // The pour, called by name when the bottle's tilt ends.
    void drop();
    // The end of the pour, once the bowl is full.
    engine::Routine stopdroping();
    // Hides the bottle (local scale 0) when it has moved aside: the pour is over, and a bottle
    // that landed meanwhile is made ready (DollToping::pour_finished).
    void botteloff();
    // From the bottle's arrival until it has gone aside.
    bool pouring() const { return pouring_; }

    static void describe(engine::Schema<dolltopingcollision>& s);

private:
    void switch_buttons(bool on);
    bool pouring_ = false;
};
