#pragma once
// The grocery shop's scene controller: rolls the cart in, offers the items one after the other
// ("item1" to "item17", always in that order) and leaves for the mixing scene.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "toolkit/step_counters.hpp"

class Shoping : public engine::Component {
public:
    // Number of the item to be bought now (1 to 17; 18 once all are bought). The same variable
    // as the counter the drag member `shopdrag` reads, so there is one count of the shop.
    static inline int& itemcounter = toolkit::StepCounters::shop_itemcounter;
    // Index of the next board picture to show (into shopingcollision's picture lists).
    static inline int boardItemIndex = 0;

    // The number of items on the shelves.
    static constexpr int kItemCount = 17;
    // Items up to this one go into the cart at the first shelf; then the camera pans.
    static constexpr int kFirstShelfItems = 10;

    // The cart, which rolls in from off screen.
    engine::Ref<engine::GameObject> shopingcart;
    // Shown from the start when the shop has been completed before in this process.
    engine::Ref<engine::GameObject> skipbutton;

    // Resets the counters, shows the skip button after an earlier completion and rolls the
    // cart in; the first item is offered when the cart stands.
    void start() override;
    // Makes the current item draggable and starts its idle bob.
    static void itemdrag();
    // Leaves for the mixing scene (next and skip buttons, the rewarded-video reward).
    void nextlevel();

    static void describe(engine::Schema<Shoping>& s);
};
