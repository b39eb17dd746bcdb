#pragma once
// The sprinkle step of the strawberry-, tree- and jelly-cake decorations as data: the one
// mechanism (sprinkle_step.hpp) reads one row of this table per controller. What the rows share
// (the flight, the eleven sprinkles, the 3 s pour) is in the mechanism.
#include "platform/core/math.hpp"

namespace finishing {

struct SprinkleRules {
    // The pouring bottle above the cake (a scene object with a frame animation).
    const char* bottle = nullptr;
    // Its drawing order while it pours.
    int pouring_order = 0;
    // The touch outside the ±12 square holds the bottle choice back too (the tree's test holds
    // back its shape choice only).
    bool square_holds_bottle = false;
    // The controller's field names of the sprinkle buttons and of the next button shown after a
    // pour, and the name of its button-status operation.
    const char* buttons_field = nullptr;
    const char* next_field = nullptr;
    const char* status_method = nullptr;
    // The controller's field names of the eating layer and of the panel hidden when eating
    // starts (nullptr: the controller has no such field of the step).
    const char* eating_field = "eatwork";
    const char* panel_field = "lastselection";
    // The flying copy's drawing order.
    int copy_order = 200;
    // Where the bottle stands after a pour, upright, and its drawing order there.
    engine::Vec3 bottle_rests{2.94f, -2.587f, 0};
    int resting_order = 50;
    // The bottle's picture is switched on when a copy sets off and off again after the pour
    // (the bottle shows only while it pours).
    bool bottle_shows_while_pouring = false;
};

// ---- the table ----

inline constexpr SprinkleRules treetopingwork_sprinkles{
    .bottle = "treebotttel",
    .pouring_order = 110,
    .square_holds_bottle = false,
    .buttons_field = "sprinklesBtn",
    .next_field = "next3button",
    .status_method = "SprinklesStatus",
};

inline constexpr SprinkleRules strawberytopping_sprinkles{
    .bottle = "splashbottle8strawbery",
    .pouring_order = 16,
    .square_holds_bottle = true,
    .buttons_field = "barParticlesBtns",
    .next_field = "nextbutton",
    .status_method = "ButtonStatus",
};

// The jelly's bottle shows only while it pours; its controller's eating layer is "eatworkon"
// and its panels are its own fields.
inline constexpr SprinkleRules jellytopping_sprinkles{
    .bottle = "splashbottle8",
    .pouring_order = 16,
    .square_holds_bottle = true,
    .buttons_field = "sprinklesBtn",
    .next_field = "nextbutton",
    .status_method = "SprinklesBtnStatus",
    .eating_field = "eatworkon",
    .panel_field = nullptr,
    .copy_order = 50,
    .bottle_rests = {2.61f, -3.2f, 0},
    .resting_order = 50,
    .bottle_shows_while_pouring = true,
};

}  // namespace finishing
