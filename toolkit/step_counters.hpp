#pragma once
// The process-wide item counters of the shop and of the mixing scene, which name the item due
// now ("item" followed by the number) and which the drag members of those scenes read.
//
// NOTE: they are `Shoping.itemcounter` and `cakemixing.counter`. They live here so that the drag
// members need no header of the steps; the shop's and the mixing scene's components use these
// same variables as their static counters (and reset them when their scene starts).
namespace toolkit {

struct StepCounters {
    // `Shoping.itemcounter`: the number of the item to be bought now (1 to 17, 18 when done).
    static inline int shop_itemcounter = 1;
    // `cakemixing.counter`: the number of the ingredient expected now (1 to 12, 13 when done).
    static inline int mixing_counter = 1;
};

}  // namespace toolkit
