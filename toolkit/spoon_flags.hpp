#pragma once
// The jelly-making flags that the spoon's drag shares with the pot.
//
// NOTE: they are the process-wide flags `isspoonenter` and `isSpooneDrag` of the pot's component
// `jellymakingcollision` (jelly making). They live here so that the drag members can read and
// write them without a header of the steps; the pot's component uses these same two variables
// and sets them back (false) when it starts and when the stirring ends.
namespace toolkit {

struct SpoonFlags {
    // The spoon has been in the pot; from then on a held spoon slides along the rim only.
    static inline bool isspoonenter = false;
    // The spoon is being held (set at pick-up; cleared at release unless it is in the pot).
    static inline bool isSpooneDrag = false;
};

}  // namespace toolkit
