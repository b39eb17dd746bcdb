#pragma once
// The final cake of the doll-cake creaming scene: its trigger area takes the creamed layers one
// after the other (each brings the next tool in) and then the knife, which shapes the cake in
// three seconds; then the shaped top shows and the next button comes.
//
//   "cake1" → tool two in · "cake2" → tool three in · "kinife" → cakeshap → next button
//
// Only an object that can be dragged right now (it carries its dollbowldrag) is taken: a layer
// that stands in the cake's place while it is being creamed is no drop.
#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

class dollcareemcolision : public engine::Component {
public:
    // The second and third creaming tools.
    engine::Ref<engine::GameObject> creamingtooltwo, creamingtoolthree;
    // Parent of the stacked layers.
    engine::Ref<engine::GameObject> finalcake;
    // The knife; its frame animation is the shaping.
    engine::Ref<engine::GameObject> knife;
    // The shaped cake top, and the sprite that shows it.
    engine::Picture cakeready;
    engine::Ref<engine::GameObject> upercream;
    // The next button, hidden until the cake is shaped.
    engine::Ref<engine::GameObject> nextbutton;

    // Takes "cake1", "cake2" or "kinife"; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // Brings the second tool on screen (called by name when "cake1" has been stacked).
    void careemingon();
    // Brings the third tool on screen (called by name when "cake2" has been stacked).
    void careem2ingon();
    // The shaping: three seconds of the knife, then the shaped top, a burst and the next button.
    engine::Routine cakeshap();

    static void describe(engine::Schema<dollcareemcolision>& s);

private:
    // Stacks a layer under finalcake at its place; `then` is called by name when it is there.
    void stack(engine::GameObject& layer, engine::Vec3 place, const char* then);
};
