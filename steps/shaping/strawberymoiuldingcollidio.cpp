/*
 * Registers strawberymoiuldingcollidio by name; CakePour does the pouring.
 */
#include "steps/shaping/strawberymoiuldingcollidio.hpp"

ENGINE_REGISTER(strawberymoiuldingcollidio);
