#pragma once
// The batter pours of the moulding scenes as data: the one mechanism (mould_pour.hpp) reads one
// row of this table per member. A member is the contact-and-pour component on one mould; its row
// says what its references are called in the scene data, where the bowl is put and how far it
// tilts, how the batter leaves the bowl and comes into the mould, which feedback ends the pour
// and what follows once the bowl is back.
//
// Times are seconds, positions world units, angles degrees about the axis facing the viewer.
// Every animation of a row is a keyed tween with the in-expo curve, except a FadeIn fill, which
// is a chained alpha fade with the chained style's own curve.
#include <cstdint>

#include "platform/core/math.hpp"

namespace shaping {

// How long an animation runs and how long it waits before it starts.
struct Timing {
    double time_s = 1;
    double delay_s = 0;
};

// How the batter left in the bowl thins at each pour.
enum class BowlThinning : std::uint8_t {
    // To bowl_scale in all three axes.
    ToScale,
    // x and y to the bowl batter's current x scale less bowl_step; z to bowl_scale.
    StepFromCurrent,
};

// How the batter comes into the mould.
enum class MouldFill : std::uint8_t {
    // Grows to scale 1 from the scale the scene data gives it (below full size).
    Grow,
    // Made clear (tint 1, 1, 1, 0), set to fill_start_scale, then its alpha fades up to 1.
    FadeIn,
};

// The feedback when the mould is full, after the hit burst on the mould.
enum class DoneFeedback : std::uint8_t {
    // The sound object "subtask".
    SubtaskSound,
    // toravel's particles_2 (the hearts and the sparkle sound).
    Particles2,
};

// What comes once the bowl is back at its place.
enum class AfterPour : std::uint8_t {
    // The next mould (the row's next field) slides in and the bowl can be dragged again.
    NextMould,
    // The next button (the row's next field) is shown; the bowl stays out of the player's hands.
    NextButton,
};

struct MouldPourRules {
    // The scene-data names of the member's references.
    const char* bowl_field = "bowl";
    const char* bowl_paste_field = "bowlpaste";
    const char* stream_field = "panepastepartical";
    // The batter picture inside the member's own mould.
    const char* paste_field = nullptr;
    // The member's own mould.
    const char* mould_field = nullptr;
    // The mould that follows, or the next button.
    const char* next_field = nullptr;

    // Only an object of this name is poured; every other one entering the mould is ignored.
    const char* bowl_name = "bowl0";
    // The drag component (registered name) taken off the bowl at the contact and given back
    // to it for the next mould.
    const char* bowl_drag = "dollbowldrag";

    // The pouring pose: the bowl is put here and tilts to tilt_deg.
    engine::Vec3 pour_at{1.15f, 2.63f, 0};
    float tilt_deg = 70;
    double tilt_s = 0.1;
    // Sound objects: the tilt and the pour; nullptr = none.
    const char* tilt_sound = "itemrotatesound";
    const char* pour_sound = "Liquiddroping";

    // The batter in the bowl.
    BowlThinning thinning = BowlThinning::ToScale;
    float bowl_scale = 0.95f;
    float bowl_step = 0.05f;
    Timing bowl_timing{.time_s = 1, .delay_s = 0.2};

    // The batter in the mould; its end ends the pour.
    MouldFill fill = MouldFill::Grow;
    engine::Vec3 fill_start_scale{1, 1, 0};
    Timing fill_timing{.time_s = 2, .delay_s = 0.5};
    DoneFeedback feedback = DoneFeedback::SubtaskSound;

    // Clearing up: the bowl tilts back, the full mould leaves the view, the bowl goes home.
    Timing tilt_back{.time_s = 1, .delay_s = 0};
    engine::Vec3 mould_away{-10, -10, 0};
    Timing mould_away_timing{.time_s = 1, .delay_s = 0.8};
    engine::Vec3 bowl_home{0.33f, 0.58f, 0};
    Timing bowl_home_timing{.time_s = 1, .delay_s = 0.3};

    // Once the bowl is home.
    AfterPour after = AfterPour::NextMould;
    engine::Vec3 next_mould_at{};
    Timing next_mould_timing{.time_s = 1, .delay_s = 0.3};
    const char* next_mould_sound = "iteminsound";

    // The scene that the member's nextscene loads directly; nullptr = nextscene does nothing.
    const char* next_scene = nullptr;
};

// ---- the table: the doll cake's moulds ----

// The dome mould of the skirt: the bowl's batter goes to 0.95, the mould's batter grows.
inline constexpr MouldPourRules mouldonedroppaste_rules{
    .paste_field = "cup1paste",
    .mould_field = "mould1",
    .next_field = "mould2",
    .thinning = BowlThinning::ToScale,
    .bowl_scale = 0.95f,
    .fill = MouldFill::Grow,
    .fill_timing = {.time_s = 2, .delay_s = 0.5},
    .feedback = DoneFeedback::SubtaskSound,
    .after = AfterPour::NextMould,
    .next_mould_at = {-0.56f, -2.88f, 0},
};

// The first layer tin: its batter fades in at 0.8 of full size.
inline constexpr MouldPourRules mouldtwopastedrop_rules{
    .paste_field = "cup2paste",
    .mould_field = "mould2",
    .next_field = "mould3",
    .thinning = BowlThinning::StepFromCurrent,
    .fill = MouldFill::FadeIn,
    .fill_start_scale = {0.8f, 0.8f, 0},
    .fill_timing = {.time_s = 2, .delay_s = 1},
    .feedback = DoneFeedback::SubtaskSound,
    .after = AfterPour::NextMould,
    .next_mould_at = {-0.56f, -3.41f, 0},
};

// The second layer tin: the last one the scene brings; then the next button.
inline constexpr MouldPourRules mouldthreepaste_rules{
    .paste_field = "cup3paste",
    .mould_field = "mould3",
    .next_field = "nextbu",
    .thinning = BowlThinning::StepFromCurrent,
    .fill = MouldFill::FadeIn,
    .fill_start_scale = {1, 1, 0},
    .fill_timing = {.time_s = 2, .delay_s = 1},
    .feedback = DoneFeedback::SubtaskSound,
    .after = AfterPour::NextButton,
};

// A fourth mould, poured only where the scene places it in reach; it carries the way out.
inline constexpr MouldPourRules mouldfourpaste_rules{
    .paste_field = "cup4paste",
    .mould_field = "mould4",
    .next_field = "nextbu",
    .thinning = BowlThinning::StepFromCurrent,
    .fill = MouldFill::FadeIn,
    .fill_start_scale = {1, 1, 0},
    .fill_timing = {.time_s = 2, .delay_s = 1},
    .feedback = DoneFeedback::Particles2,
    .after = AfterPour::NextButton,
    .next_scene = "dollbaking",
};

}  // namespace shaping
