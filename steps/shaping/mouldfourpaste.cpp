/*
 * Registers mouldfourpaste under its class name; MouldPour does the pouring.
 */
#include "steps/shaping/mouldfourpaste.hpp"

ENGINE_REGISTER(mouldfourpaste);
