#pragma once
// The controller of the strawberry-cake creaming scene ("strawberycreaming"): slides the cream
// bowl in when the scene starts and makes it draggable once it is there. The pours are the
// cake's (creamdrop), whose next button leads on to the decoration.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class strawberycream : public engine::Component {
public:
    // The cream bowl ("bowl0").
    engine::Ref<engine::GameObject> bowl;

    // Slides the cream bowl to its place beside the cake.
    void start() override;
    // The bowl has arrived (called by name): it gets its dollbowldrag, and "iteminsound" plays.
    void knifedrag();
    // Press handler: this scene again, from the start.
    void nextleve();

    static void describe(engine::Schema<strawberycream>& s);
};
