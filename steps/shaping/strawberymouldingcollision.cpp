/*
 * Registers strawberymouldingcollision by name; it is CakePour with its own row.
 */
#include "steps/shaping/strawberymouldingcollision.hpp"

ENGINE_REGISTER(strawberymouldingcollision);
