/*
 * Registers mouldonedroppaste by name; its rules row drives MouldPour's code.
 */
#include "steps/shaping/mouldonedroppaste.hpp"

ENGINE_REGISTER(mouldonedroppaste);
