#pragma once
// The controller of the scene "DollMoulding": brings the bowl of batter in, then the first mould
// below it, and makes the bowl draggable once the bowl has arrived. Everything after that is the
// moulds' (the pour members of mould_pour.hpp): each takes the bowl, pours, clears up and brings
// the next mould, and the last one shows the next button.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class dollmoulding : public engine::Component {
public:
    // The bowl of batter (the object named "bowl0").
    engine::Ref<engine::GameObject> dollbowl;
    // Appended to "mould" to name the first mould; nothing changes it.
    int mouldcounter = 1;

    // Slides the bowl in (it cannot be dragged yet).
    void start() override;
    // The bowl has arrived: the first mould slides in and the bowl can be dragged; called by
    // name when the bowl's slide ends.
    void drawpaste();

    static void describe(engine::Schema<dollmoulding>& s);
};
