#pragma once
// The controller of the strawberry-cake cutting scene ("strawberycakecutting"): slides the knife
// in when the scene starts and makes it draggable once it is there; its next button opens the
// strawberry-cake creaming. The cut itself is the cake's (strawberycut).
//
//   knife in (2 s) → knifedrag → dropped on the cake → 8 s of cutting → next button → nextleve
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class strawberycutting : public engine::Component {
public:
    // The knife ("knife01"); its frame animation (the cutting) is off at the start.
    engine::Ref<engine::GameObject> knife;

    // Slides the knife to its place beside the cake.
    void start() override;
    // The knife has arrived (called by name): it gets its dollbowldrag and can be picked up.
    void knifedrag();
    // Press handler of the next button: "strawberycreaming", loaded directly.
    void nextleve();

    static void describe(engine::Schema<strawberycutting>& s);
};
