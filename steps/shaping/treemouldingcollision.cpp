/*
 * Registers treemouldingcollision by name; its rules row shapes CakePour's pour.
 */
#include "steps/shaping/treemouldingcollision.hpp"

ENGINE_REGISTER(treemouldingcollision);
