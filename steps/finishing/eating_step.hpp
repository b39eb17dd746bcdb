#pragma once
// Eating the finished cake, as every decoration controller starts and ends it: the shared story
// once, what each controller does differently as one row of data.
//
//   nextscene: the eating layer shows, the decoration controls go, the cake hops, the
//              celebration burst plays, "Eat-it" slides to its y in 1 s, and the row's further
//              step runs. From then on the bites are EatScript's and EatRect's.
//   eatagain:  every bite of "Container" goes, the cake hops again, the end buttons "replay",
//              "home" and "eateagian" shrink to nothing. The bite counter is left alone.
//   replay:    scene number 101 (the cake selection) through "LoadingScene".
//   home:      scene number 100 (the main menu) through "LoadingScene".
//   nextlevele: the cake selection "Selection" directly (the strawberry and tree controllers).
//
// The eating layer and the hidden controls are fields of the controller, read by their field
// names through the registry, so that one mechanism serves controllers of different classes.
#include <cstdint>
#include <span>

#include "platform/core/math.hpp"

namespace engine {
class Component;
}

namespace finishing {

// The last thing a controller's nextscene does, beyond the shared story.
struct FurtherStep {
    enum class Kind : std::uint8_t {
        None,
        // The picture of the object in the controller's field `name` gets mask mode `mask`.
        SetMask,
        // The scene object called `name` gets local scale (0, 0, 0).
        HideByScale,
    };
    Kind kind = Kind::None;
    const char* name = nullptr;
    int mask = 0;
};

// One decoration controller's row.
struct EatingRules {
    // The controller's field that holds the eating layer (shown by nextscene).
    const char* eating_layer = nullptr;
    // The controller's fields whose objects nextscene switches off.
    std::span<const char* const> hidden;
    // The scene object put at hop_place and jumping on the spot; nullptr for no hop.
    const char* hop_object = nullptr;
    engine::Vec3 hop_place{};
    // World y that "Eat-it" slides to.
    float eat_it_y = 0;
    FurtherStep further;
};

// The hop of the cake: one jump, 1.5 units high, in 1 s.
inline constexpr float kHopPower = 1.5f;
inline constexpr int kHopCount = 1;
inline constexpr double kHop_s = 1;
// "Eat-it" slides in over 1 s with the chained style's default curve.
inline constexpr double kEatItSlide_s = 1;

// ---- the table (the jelly, strawberry and tree controllers join it as their scenes come) ----

inline constexpr const char* kDollTopingHidden[] = {
    "selection1", "selection2", "selection3",      "selection4", "selection5",
    "selection6", "selection7", "selectionpannel", "nextbutton", "taptap",
};

inline constexpr EatingRules DollToping_eating{
    .eating_layer = "eatworkon",
    .hidden = kDollTopingHidden,
    .hop_object = "doll",
    .hop_place = {0, 2.39f, 0},
    .eat_it_y = -4.5f,
    // NOTE: the filling is a picture of the cake like the others, so it is drawn outside the bite
    // masks from here on (mode 2); with no mask mode at all the bites would not show through it.
    .further = {.kind = FurtherStep::Kind::SetMask, .name = "fillingimage", .mask = 2},
};

inline constexpr const char* kTreeTopingHidden[] = {"lastselection", "lasteselection2",
                                                    "next3button"};

// The tree cake stands still: no hop.
inline constexpr EatingRules treetopingwork_eating{
    .eating_layer = "eatwork",
    .hidden = kTreeTopingHidden,
    .eat_it_y = -3.19f,
};

// The button handlers every decoration controller forwards to.
class EatingStep {
public:
    // Starts eating: see the top of this file. `controller` carries the row's fields.
    static void nextscene(engine::Component& controller, const EatingRules& rules);
    // Takes every bite away and hides the end buttons again.
    static void eatagain(const EatingRules& rules);
    // To the cake selection, through the loading scene.
    static void replay();
    // To the main menu, through the loading scene.
    static void home();
    // To the cake selection directly, without the loading scene.
    static void nextlevele();

    // The names of the end buttons that 20 bites show and eatagain hides.
    static constexpr const char* kEndButtons[] = {"replay", "home", "eateagian"};
};

}  // namespace finishing
