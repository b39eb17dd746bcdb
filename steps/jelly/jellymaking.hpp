#pragma once
// The controller of the scene "jellycakemaking": slides the water jug in and makes it draggable,
// and once the stove burns slides the spoon in and lets the player pick it up. The pot
// (jellymakingcollision) does the pouring and the stirring; the stove switch (firestart) calls
// spoonwork.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
}

class jellymaking : public engine::Component {
public:
    // The water jug (the object named "water_pouring").
    engine::Ref<engine::GameObject> waterjug;
    // The spoon (named "spoon"): its jugdrag starts disabled and its box off.
    engine::Ref<engine::GameObject> spoon;

    // The jug slides in (1 s); it cannot be picked up until it has arrived.
    void start() override;
    // The jug has arrived: its sound, a jugdrag and a box; called by name when the slide ends.
    void itemdragstart();
    // The stove burns: the spoon slides in (0.5 s); called by the stove switch.
    void spoonwork();
    // The spoon has arrived: its sound, its jugdrag and box switched on; called by name.
    void spoonitemdragstart();

    static void describe(engine::Schema<jellymaking>& s);
};
