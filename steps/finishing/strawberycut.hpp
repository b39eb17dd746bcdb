#pragma once
// The strawberry cake's trigger area in the cutting scene: the knife dropped on it cuts for
// eight seconds (its cutting frames, the crumbs, the second effect "startp" and the sound
// "cutting"); then the cake shows its cut shape, the knife leaves the view and the next button
// comes with the big burst.
//
// Only the knife the player is carrying (it has its dollbowldrag) cuts: the knife sliding in
// cannot, and after the cut it has neither drag member nor collider, so the cut happens once.
#include "platform/core/asset_ref.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class GameObject;
class Collider;
}  // namespace engine

class strawberycut : public engine::Component {
public:
    // The knife ("knife01").
    engine::Ref<engine::GameObject> knife;
    // The cake picture that takes the cut shape.
    engine::Ref<engine::GameObject> shape;
    // The cut cake.
    engine::Picture shapesprite;
    // The next button, hidden until the cut is done.
    engine::Ref<engine::GameObject> nextbutton;
    // The crumbs while cutting (a particle effect).
    engine::Ref<engine::GameObject> cuttingpart;

    // Takes "knife01" when the player drops it here; anything else is ignored.
    void on_trigger_enter(engine::Collider& other) override;
    // The end of the cut, eight seconds after the knife came.
    engine::Routine stopknife();

    static void describe(engine::Schema<strawberycut>& s);
};
