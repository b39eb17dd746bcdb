#pragma once
// The drag family as data: the one mechanism (drag_mechanism.hpp) reads one row of this table
// per member. What a member does beyond its row (its own fields: the hand, the oven, the mould,
// the jar positions, the upper picture) is in its own file, toolkit/drag/<member>.cpp.
#include <cstdint>
#include <optional>

#include "toolkit/step_counters.hpp"

namespace toolkit {

// The frame in which the start position is remembered and restored.
enum class DragFrame : std::uint8_t {
    Local,  // relative to the parent (follows the parent when it moves)
    World,
};

// When the start position is remembered.
enum class Remember : std::uint8_t {
    // Once, before the component's first frame (where the object stands when it is added).
    BeforeFirstFrame,
    // Before the first frame and again at every touch begin (follows where a step put it).
    BeforeFirstFrameAndEveryTouch,
    // At the first touch begin only; the member's own flag says it is done.
    FirstTouch,
};

// What waits for the current item ("item" + the step's counter) to exist; the return on release
// always does when a counter is given.
enum class ItemGate : std::uint8_t {
    None,
    AllPickupExtras,  // the sound, the order, the stopping of the idle bob
    HeldOrder,        // the held drawing order alone
};

// A drawing order given at pick-up while an object of that name exists.
struct OrderWhilePresent {
    const char* object = nullptr;
    int order = 0;
};

struct DragRules {
    DragFrame frame = DragFrame::Local;
    Remember remember = Remember::BeforeFirstFrame;
    // Drawing order while held (set at touch begin); none = left as it is.
    std::optional<int> held_order;
    // held_order only raises: an order already at or above it stays.
    bool held_order_raises_only = false;
    // Given before held_order (the flour spoon of the mixing scene).
    OrderWhilePresent order_while_present;
    // Drawing order at release; none = left as it is.
    std::optional<int> released_order;
    // Sound object played at pick-up.
    const char* pick_sound = nullptr;
    // Stops the object's chained tweens at pick-up (its idle bob).
    bool stop_chained_tweens = false;
    // Stops the object's frame animation at pick-up, if it has one.
    bool stop_frame_animation = false;
    // The object of this name gets its box collider switched on at pick-up.
    const char* collider_on_named = nullptr;
    // Hides "hand2" at pick-up (tint fully transparent black, frame animation switched off).
    bool hide_hand2 = false;
    // The spoon rules: `isSpooneDrag` set at pick-up; a held "spoon" in the pot (`isspoonenter`)
    // slides along the rim; at release `isSpooneDrag` is cleared unless the spoon is in the pot.
    bool spoon = false;
    // Moves the object to the last place among its parent's children at pick-up.
    bool last_sibling = false;
    // The step's counter naming the current item; nullptr = no condition.
    const int* item_counter = nullptr;
    ItemGate item_gate = ItemGate::None;
};

// ---- the table ----

inline constexpr DragRules shopdrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrame,
    .held_order = 30,
    .pick_sound = "itempicksound",
    .stop_chained_tweens = true,
    .item_counter = &StepCounters::shop_itemcounter,
    .item_gate = ItemGate::AllPickupExtras,
};

inline constexpr DragRules Dragcakemixing_rules{
    .frame = DragFrame::World,
    .remember = Remember::FirstTouch,  // isPosSet
    .held_order = 30,
    .order_while_present = {"FlourSpoon_1 (1)", 20},
    .stop_frame_animation = true,
    .item_counter = &StepCounters::mixing_counter,
    .item_gate = ItemGate::HeldOrder,
};

inline constexpr DragRules dollbowldrag_rules{
    .frame = DragFrame::World,
    .remember = Remember::BeforeFirstFrameAndEveryTouch,
    .held_order = 30,
    .held_order_raises_only = true,
    // and: hides its `hand` and stops the hand's tweens
};

inline constexpr DragRules dollmoulddrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrameAndEveryTouch,
    .held_order = 20,
    .collider_on_named = "oven",
    .hide_hand2 = true,
    .spoon = true,
};

inline constexpr DragRules jellycolordrag_rules{
    .frame = DragFrame::World,
    .remember = Remember::BeforeFirstFrame,
    // NOTE: the last place among its parent's children does not put a picture over its
    // neighbours (the drawing order does), so a held bottle is raised one above the bottles of
    // the jelly-making panel (22) and goes back to their order when let go.
    .held_order = 23,
    .released_order = 22,
    .last_sibling = true,
};

inline constexpr DragRules jellymouldboweldrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrameAndEveryTouch,
    .held_order = 20,
    .collider_on_named = "mould",
};

inline constexpr DragRules jellymoulddrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrameAndEveryTouch,
    .held_order = 30,
    .hide_hand2 = true,
    // and: switches on the collider of its `oven`
};

inline constexpr DragRules jugdrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrameAndEveryTouch,
    .held_order = 20,
    .pick_sound = "onclik",
    .spoon = true,
};

inline constexpr DragRules strawberybowldrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::FirstTouch,  // posSet; the world position goes into jarposition
    .held_order = 35,
    .released_order = 8,
};

inline constexpr DragRules strawberybowldragnew_rules{
    .frame = DragFrame::Local, .remember = Remember::BeforeFirstFrame, .held_order = 30,
    // and: switches on the collider of its `mould`
};

inline constexpr DragRules treebowldrag_rules{
    .frame = DragFrame::Local,
    .remember = Remember::BeforeFirstFrame,
    // Above the jars on the shelf (40) and those back from a pour (50), so that a jar dragged
    // down the shelf passes over the others.
    .held_order = 60,
    .released_order = 50,
    // and: jarposition := the world position at every touch begin; `upersprite` made clear
};

}  // namespace toolkit
