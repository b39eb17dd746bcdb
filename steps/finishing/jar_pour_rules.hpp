#pragma once
// The cream-jar pours on a cake as data: the one mechanism (jar_pour.hpp) reads one row of this
// table per member. A member is the trigger-area component on the cake that takes a jar dragged
// onto it, tips it, pours its cream, gives the cake top that jar's picture and sends the jar back
// to where it was picked up, draggable again.
//
// Times are seconds, positions world units, angles degrees about the axis facing the viewer.
// Keyed tweens (the tilt, the way back) use the in-expo curve; chained tweens (the cream top's
// growing and fading) use the chained style's own curve.
#include <cstdint>
#include <optional>

#include "platform/core/math.hpp"

namespace finishing {

// How the cream comes onto the cake top.
enum class CreamIn : std::uint8_t {
    // The top grows to scale 1 and its alpha fades up to 1; the end of the fade ends the pour.
    GrowAndFade,
    // The top's frame animation plays (the cream spreading); the pour ends pour_s later. Its
    // pictures are each jar's spreading in turn, as many for every jar, and a pour plays its own
    // jar's (all of them when there are fewer pictures than jars).
    Animation,
};

// Which object gets the new drag member and collider when the jar is back.
enum class GiveBackTo : std::uint8_t {
    IndexedJar,  // jars[index]
    Temp,        // the jar that came in (temp)
};

struct JarPourRules {
    // The jars' drag member (registered name), for the log.
    const char* jar_drag = nullptr;

    // The pouring pose: the jar is put here and tips to tilt_deg.
    engine::Vec3 pour_at{};
    float tilt_deg = 0;
    double tilt_s = 0.5;
    const char* pour_sound = "Liquiddroping";

    CreamIn cream_in = CreamIn::GrowAndFade;
    // GrowAndFade: the growing, and the fade (its delay counted from the pour's start).
    double grow_s = 2;
    double fade_s = 3;
    double fade_delay_s = 1.5;
    // Animation: how long the cream runs.
    double pour_s = 2;

    // The way back: the jar stands up and goes to where it was picked up.
    double tilt_back_s = 0.5;
    double return_s = 0.5;
    // The completion call of the way back, by name (the member's own spelling).
    const char* back_method = nullptr;

    // Drawing order of the jar when the pour ends / once it is back; none = left as it is.
    std::optional<int> order_at_pour_end;
    std::optional<int> order_when_back;
    // The next button (field `nextbutton`) shows when the pour ends.
    bool next_button_at_pour_end = false;
    // The button that opens the next panel (field `selection2buton`) shows once the jar is back.
    bool selection2buton_when_back = false;
    // Sound object played with the hit burst when the pour ends; nullptr = none.
    const char* done_sound = nullptr;
    GiveBackTo give_back_to = GiveBackTo::IndexedJar;

    // Scene object scaled to nothing when the jars are finished with (slection2load); nullptr =
    // none.
    const char* away_on_next_panel = nullptr;
};

// ---- the table ----

// The tree cake: the jar tips far over the cone's tip; its cream grows and fades in.
inline constexpr JarPourRules treecollision_rules{
    .jar_drag = "treebowldrag",
    .pour_at = {0.6f, 1.29f, 0},
    .tilt_deg = 120,
    .tilt_s = 0.5,
    .cream_in = CreamIn::GrowAndFade,
    .grow_s = 2,
    .fade_s = 3,
    .fade_delay_s = 1.5,
    .back_method = "jaragain",
    .order_at_pour_end = 50,
    .next_button_at_pour_end = true,
    .done_sound = "subtask",
    .give_back_to = GiveBackTo::IndexedJar,
    .away_on_next_panel = "bg1_0",
};

// The strawberry cake: the jar tips above the cake; the cake top's animation spreads the cream.
inline constexpr JarPourRules straberycreamdrop_rules{
    .jar_drag = "strawberybowldrag",
    .pour_at = {0.13f, 4.62f, 0},
    .tilt_deg = 80,
    .tilt_s = 0.5,
    .cream_in = CreamIn::Animation,
    .pour_s = 2,
    .back_method = "TaskCompleted",
    .order_when_back = 5,
    .selection2buton_when_back = true,
    .give_back_to = GiveBackTo::Temp,
};

}  // namespace finishing
