#pragma once
// The oven family as data: the oven mechanism (oven_mechanism.hpp) reads one row of this table
// per cake (the jelly cake's row is its freezer). Each row tells what its four members do
// differently: where and how fast the mould arrives, what the arrival, the door, the oven contact
// and the closer do, how long it bakes, what the heat looks like, how the mould leaves and where
// the next button leads. What a member does beyond its row (the doll's three moulds one after the
// other) is in its own file, steps/baking/<member>.cpp.
//
// Positions are world units (z = 0), times seconds.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/math.hpp"
#include "platform/tween/ease.hpp"

namespace baking {

// How a pointing hand's frame animation is left when the hand is shown.
enum class HandAnimation : std::uint8_t {
    Unchanged,
    On,
    Off,
};

// What one small piece of scene work does (the heat coming on or going off, the mould's pictures
// put inside the oven or brought out).
enum class WorkOp : std::uint8_t {
    None,
    Tint,   // the picture's tint := tint, at once
    Fade,   // the picture's alpha to `alpha` over time_s (chained fade, its default curve)
    Place,  // the world position := place
    Order,  // the picture's drawing order := order
};

// One piece of scene work; a list holds up to three (unused ones are WorkOp::None).
struct Work {
    WorkOp op = WorkOp::None;
    // The object: a scene object's name, or "@field" for an object field of the member that
    // does the work.
    const char* object = nullptr;
    engine::Color tint{};
    float alpha = 0;
    double time_s = 0;
    engine::Vec3 place{};
    int order = 0;
};
using WorkList = std::array<Work, 3>;

// A keyed move: to a point, after a delay, in a time, on a curve.
struct Move {
    engine::Vec3 to{};
    double delay_s = 0;
    double time_s = 0;
    engine::Ease ease = engine::Ease::InExpo;
};

// The scene starter: brings the mould in.
struct StarterRules {
    Move arrive;
    // Called by name on the starter when the mould has arrived.
    const char* arrival_op = "";
    // "iteminsound" plays as the mould sets off (true) or when it has arrived (false).
    bool slide_sound_at_start = false;
    // "hand1" is shown at the arrival; its animation then.
    HandAnimation hand1 = HandAnimation::Unchanged;
};

// How the door tap puts "hand1" away.
enum class Hand1Away : std::uint8_t {
    Tint,              // tint alpha 0
    TintAndAnimation,  // tint alpha 0, frame animation off
    // The object switched off. NOTE: an arrival after the door's opening then finds no "hand1"
    // and shows none.
    Deactivate,
};

// The door opener: the tap on the closed door.
struct OpenerRules {
    Hand1Away hand1 = Hand1Away::Tint;
};

// The oven contact: the mould enters the oven.
struct ContactRules {
    // The only object it takes; nullptr = every collider (the member decides by name).
    const char* accepted_name = nullptr;
    // "itemrotatesound" at the contact (true) or in indicatoron (false).
    bool rotate_sound_at_contact = true;
    // "hand3" shown (with its animation) at the contact (true) or in indicatoron (false).
    bool hand3_at_contact = false;
    Move inside;
    // Local scale set at once as the mould goes in; none = the member decides (or it stays).
    std::optional<float> inside_scale;
    // indicatoron also enables the closer component on `opened`.
    bool enable_closer = true;
    // Done by indicatoron (the mould's pictures put inside the oven, say).
    WorkList inside_work{};
};

// The closer and baker: the tap on the open door, the bake, the mould out.
struct CloserRules {
    // Played by the tap (nullptr = none).
    std::array<const char*, 2> close_sounds{};
    WorkList heat_on{};
    WorkList heat_off{};
    // The tap sets `close`'s local scale to 1 as it shows it.
    bool close_scale_to_one = false;
    double bake_s = 0;
    // After the bake: "dooropen" plays, and the hit burst plays at the closer.
    bool door_sound_at_end = false;
    bool hit_at_end = false;
    // Done just before the mould is taken out (its pictures brought in front, say).
    WorkList out_work{};
    // The mould's way out (members with one mould).
    Move exit;
    // nextcome also calls toravel's particles_1.
    bool praise_at_next = false;
    // The next button: a scene loaded directly, or else a scene number through the loading scene.
    const char* next_scene = nullptr;
    int next_number = 0;
};

// Where "hand2" goes when it is shown for a mould: at the mould's position plus `offset`
// (the moulds of one scene may wait at different places).
struct Hand2Rules {
    bool follows_mould = false;
    engine::Vec3 offset{};
};

struct OvenRules {
    StarterRules starter;
    OpenerRules opener;
    ContactRules contact;
    CloserRules closer;
    Hand2Rules hand2;
};

// The bar of every oven: reset before the closer's first frame, fill speed in fractions a second.
inline constexpr float kLoadingTime = 0.25f;

// ---- the table ----

// The doll cake: three moulds one after the other (the rest is in the doll members' files).
inline constexpr OvenRules doll_oven{
    .starter = {.arrive = {.to = {0, -4.58f, 0}, .time_s = 1},
                .arrival_op = "indicatoron",
                .slide_sound_at_start = true,
                .hand1 = HandAnimation::Unchanged},
    .opener = {.hand1 = Hand1Away::Tint},
    .contact = {.accepted_name = nullptr,  // every collider; the moulds by name
                .rotate_sound_at_contact = true,
                .hand3_at_contact = true,
                .inside = {.to = {0.61f, -0.32f, 0}, .delay_s = 0, .time_s = 1},
                .inside_scale = std::nullopt,  // mould1 keeps its scale, the others 0.7
                .enable_closer = true},
    .closer = {.close_sounds = {"dooropen", "ovensound"},
               .heat_on = {Work{
                   .op = WorkOp::Tint, .object = "oven_fire", .tint = engine::Color::white()}},
               .heat_off = {Work{
                   .op = WorkOp::Tint, .object = "oven_fire", .tint = engine::Color::clear()}},
               .close_scale_to_one = true,
               .bake_s = 3.5,
               .door_sound_at_end = true,
               .hit_at_end = true,
               .exit = {},  // two stages per mould, in ovencloser
               .praise_at_next = false,
               .next_scene = "dollcakecreaming"},
    // The first mould waits at (0, -4.58), the later ones at (-1.25, -3.77).
    .hand2 = {.follows_mould = true, .offset = {-0.1f, 1.85f, 0}},
};

// The strawberry cake: one round tin whose three pictures (back, batter, front rim) are put behind
// the oven's door while it bakes and in front again when it comes out; the fire and the risen
// cake fade in with the heat.
inline constexpr OvenRules strawberry_oven{
    .starter = {.arrive = {.to = {0, -2.87f, 0}, .time_s = 2},
                .arrival_op = "ovenon",
                .slide_sound_at_start = false,
                .hand1 = HandAnimation::On},
    .opener = {.hand1 = Hand1Away::TintAndAnimation},
    .contact = {.accepted_name = "mould",
                .rotate_sound_at_contact = true,
                .hand3_at_contact = false,
                .inside = {.to = {0.01f, 1.52f, 0}, .delay_s = 0.1, .time_s = 0.5},
                .inside_scale = 0.6f,
                .enable_closer = true,
                .inside_work = {Work{.op = WorkOp::Order, .object = "@mould", .order = 21},
                                Work{.op = WorkOp::Order, .object = "@mixture", .order = 22},
                                Work{.op = WorkOp::Order, .object = "@mouldfront", .order = 23}}},
    .closer = {.close_sounds = {"ovensound", nullptr},
               .heat_on = {Work{.op = WorkOp::Fade, .object = "@fire", .alpha = 1, .time_s = 2},
                           Work{
                               .op = WorkOp::Fade, .object = "@upercake", .alpha = 1, .time_s = 2}},
               .heat_off = {Work{.op = WorkOp::Fade, .object = "@fire", .alpha = 0, .time_s = 0.1}},
               .close_scale_to_one = false,
               .bake_s = 3.5,
               .door_sound_at_end = false,
               .hit_at_end = false,
               .out_work = {Work{.op = WorkOp::Order, .object = "@mould", .order = 26},
                            Work{.op = WorkOp::Order, .object = "@mixture", .order = 27},
                            Work{.op = WorkOp::Order, .object = "@mouldfront", .order = 28}},
               .exit = {.to = {1.43f, -2.69f, 0}, .delay_s = 0.1, .time_s = 0.5},
               .praise_at_next = true,
               .next_scene = "strawberycakecutting"},
    .hand2 = {.follows_mould = false},
};

// The tree cake: one fir-tree tin. The heat is the oven's switch flipped up and its light on;
// the baked cake fades in over the batter while it bakes. The door opener is treeovenopner.
inline constexpr OvenRules tree_oven{
    .starter = {.arrive = {.to = {0, -3.3f, 0}, .time_s = 2},
                .arrival_op = "ovenon",
                .slide_sound_at_start = false,
                .hand1 = HandAnimation::On},
    .opener = {.hand1 = Hand1Away::TintAndAnimation},
    .contact = {.accepted_name = "mould",
                .rotate_sound_at_contact = false,
                .hand3_at_contact = false,
                .inside = {.to = {-0.5f, 1.29f, 0}, .delay_s = 0.1, .time_s = 0.5},
                .inside_scale = 0.5f,
                // NOTE: the scene keeps the tree's closer enabled; its box alone gates the tap.
                .enable_closer = false},
    .closer =
        {.close_sounds = {"dooropen", "ovensound"},
         .heat_on = {Work{.op = WorkOp::Place, .object = "@ovenbutton", .place = {2.9f, 1.225f, 0}},
                     Work{.op = WorkOp::Order, .object = "@ovenlight", .order = 9},
                     Work{.op = WorkOp::Fade, .object = "@mouldbaked", .alpha = 1, .time_s = 3}},
         .heat_off = {},
         .close_scale_to_one = false,
         .bake_s = 3,
         .door_sound_at_end = false,
         .hit_at_end = false,
         .exit = {.to = {2.2f, -3.69f, 0}, .delay_s = 0.5, .time_s = 0.5},
         .praise_at_next = true,
         .next_scene = nullptr,
         .next_number = 9},  // "treetoping"
    .hand2 = {.follows_mould = false},
};

// The jelly cake's freezer: the mould slides in (and flattens to the picture plane) on its way,
// so the arrival comes twice; "hand1" is switched off by the door. The frost fades in over the
// door with the frozen sheen on the jelly while it freezes, and the frost goes as the door opens.
// The dressing of the mould and its growing back on the way out are in the members' files.
inline constexpr OvenRules jelly_freezer{
    .starter = {.arrive = {.to = {0, -2.42f, 0}, .time_s = 2, .ease = engine::Ease::OutExpo},
                .arrival_op = "ovenon",
                .slide_sound_at_start = false,
                .hand1 = HandAnimation::Off},
    .opener = {.hand1 = Hand1Away::Deactivate},
    .contact = {.accepted_name = "mould",
                .rotate_sound_at_contact = true,
                .hand3_at_contact = false,
                .inside = {.to = {-0.5f, 2.14f, 0}, .delay_s = 0, .time_s = 0.5},
                .inside_scale = 0.5f,
                .enable_closer = true},
    .closer =
        {.close_sounds = {"dooropen", "ovensound"},
         .heat_on = {Work{.op = WorkOp::Fade, .object = "freez1", .alpha = 1, .time_s = 2},
                     Work{.op = WorkOp::Fade, .object = "freez2", .alpha = 1, .time_s = 2},
                     Work{.op = WorkOp::Fade, .object = "@moudjellyuper", .alpha = 1, .time_s = 2}},
         .heat_off = {Work{.op = WorkOp::Fade, .object = "freez1", .alpha = 0, .time_s = 0.1},
                      Work{.op = WorkOp::Fade, .object = "freez2", .alpha = 0, .time_s = 0.1}},
         .close_scale_to_one = false,
         .bake_s = 3,
         .door_sound_at_end = false,
         .hit_at_end = false,
         .exit = {.to = {-0.27f, -2.64f, 0}, .delay_s = 0.5, .time_s = 0.5},
         .praise_at_next = true,
         .next_scene = nullptr,
         .next_number = 7},  // "jellycaketopping"
    .hand2 = {.follows_mould = false},
};

}  // namespace baking
