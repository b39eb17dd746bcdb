#pragma once
// The cake selection: writes the chosen cake into GameManager and sends the player to the shop
// or, for the jelly cake, to jelly making (both through the loading scene).
#include "platform/core/component.hpp"

class selection : public engine::Component {
public:
    // Clears the three background flags (selectedShape stays as it was).
    void start() override;
    // Press handler of the baked-cake buttons: 1 doll, 2 strawberry, 3 tree.
    void selectedshape(int sceneInd);
    // Press handler of the jelly-cake button; the argument is ignored.
    void Loadlevel(int sceneInd);
    // Press handler of the back button: straight to "Main MenuE".
    void LoadMain();

    static void describe(engine::Schema<selection>& s);
};
