#pragma once
// The controller of the strawberry-cake decoration "strawberytopping". The cream is poured from
// the jars first (straberycreamdrop on the cake); the button "selection2buton" opens the second
// panel, where a sprinkle bottle is chosen: a copy of it flies onto the pouring bottle above the
// cake and the sprinkles rain down (sprinkle_step.hpp). Its next button starts the eating
// (eating_step.hpp).
//
//   jars (straberycreamdrop, any number of pours) → slection2load → sprinkles (any number of
//   pours) → nextscene: eating → home / replay / eatagain / nextlevele
//
// NOTE: unlike the tree's, this scene's touch step holds a bottle choice back too while the
// touch lies outside the ±12 square.
#include "steps/finishing/eating_step.hpp"
#include "steps/finishing/sprinkle_step.hpp"

namespace finishing {

// The controller's fields whose objects go when eating starts: the sprinkles panel, the next
// button.
inline constexpr const char* kStrawberyToppingHidden[] = {"lastselection", "nextbutton"};

// The strawberry cake stands still; the pouring bottle goes when eating starts.
inline constexpr EatingRules strawberytopping_eating{
    .eating_layer = "eatwork",
    .hidden = kStrawberyToppingHidden,
    .eat_it_y = -3.19f,
    .further = {.kind = FurtherStep::Kind::HideByScale, .name = "splashbottle8strawbery"},
};

}  // namespace finishing

// The strawberry scene's controller: the sprinkle step with its row, and the eating's handlers.
class strawberytopping : public finishing::SprinkleStep {
public:
    strawberytopping() : SprinkleStep(finishing::strawberytopping_sprinkles) {}

    // ---- eating and the end buttons (eating_step.hpp) ----
    void nextscene();
    void eatagain();
    void replay();
    void home();
    // To the cake selection directly.
    void nextlevele();

    static void describe(engine::Schema<strawberytopping>& s);
};
