#pragma once
// The one-mould pours of the strawberry and tree cakes as data: the one mechanism (cake_pour.hpp)
// reads one row of this table per member. The members share the whole story (the bowl by name,
// the pouring pose, the tilt, the stream, the batter leaving the bowl and coming into the mould,
// the bowl leaving the view, the next button); a row says which drag component is taken off the
// bowl, whether the pour sounds, how long the two batters take and whether a burst ends it.
//
// Times are seconds, positions world units, angles degrees about the axis facing the viewer.
// The tilt, the tilt back and the bowl's way out are keyed tweens with the in-expo curve; the two
// batters are chained scales with the chained style's own curve.
#include "platform/core/math.hpp"
#include "steps/shaping/mould_pour_rules.hpp"  // Timing, shared with the doll's pours

namespace shaping {

struct CakePourRules {
    // Only an object of this name is poured; every other one entering the mould is ignored.
    const char* bowl_name = "bowl0";
    // The drag component (registered name) taken off the bowl at the contact, with its collider.
    const char* bowl_drag = nullptr;

    // The pouring pose: the bowl is put here and tilts to tilt_deg.
    engine::Vec3 pour_at{1.29f, 3.58f, 0};
    float tilt_deg = 60;
    double tilt_s = 1;

    // The sound object of the pour, played at the tilt's end and stopped at the pour's end;
    // nullptr = the pour is silent.
    const char* pour_sound = "Liquiddroping";

    // The batter in the bowl shrinks to bowl_inner_scale (all three axes); it may go on after the
    // pour has ended, while the bowl leaves.
    float bowl_inner_scale = 0.8f;
    Timing shrink{};
    // The batter in the mould grows to 1 (all three axes); its end ends the pour.
    Timing growth{};

    // The end: the bowl tilts back and leaves the view, both at once; the next button shows.
    Timing tilt_back{.time_s = 1, .delay_s = 0};
    engine::Vec3 bowl_away{10, 10, 0};
    Timing bowl_away_timing{.time_s = 1, .delay_s = 0};
    // toravel's particles_1 (the stars and the cheer) as the next button shows.
    bool burst_at_end = true;
};

// ---- the table ----

// The strawberry bowl dragged with strawberybowldragnew (the strawberry scene's pour).
inline constexpr CakePourRules strawberymoiuldingcollidio_rules{
    .bowl_drag = "strawberybowldragnew",
    .pour_sound = "Liquiddroping",
    .shrink = {.time_s = 7, .delay_s = 4},
    .growth = {.time_s = 4, .delay_s = 1},
    .burst_at_end = true,
};

// The strawberry bowl dragged with dollbowldrag: the same pour, slower.
inline constexpr CakePourRules strawberymouldingcollision_rules{
    .bowl_drag = "dollbowldrag",
    .pour_sound = "Liquiddroping",
    .shrink = {.time_s = 15, .delay_s = 4},
    .growth = {.time_s = 5, .delay_s = 2},
    .burst_at_end = true,
};

// The tree cake's pour: silent, the slowest, and no burst at the end.
inline constexpr CakePourRules treemouldingcollision_rules{
    .bowl_drag = "dollbowldrag",
    .pour_sound = nullptr,
    .shrink = {.time_s = 15, .delay_s = 4},
    .growth = {.time_s = 10, .delay_s = 2},
    .burst_at_end = false,
};

}  // namespace shaping
