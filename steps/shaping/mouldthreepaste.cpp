/*
 * Registers mouldthreepaste by name; everything it does is MouldPour's.
 */
#include "steps/shaping/mouldthreepaste.hpp"

ENGINE_REGISTER(mouldthreepaste);
