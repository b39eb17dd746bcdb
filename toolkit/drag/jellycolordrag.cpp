/*
 * Registers a drag that returns in world space and becomes last sibling.
 */
#include "toolkit/drag/jellycolordrag.hpp"

ENGINE_REGISTER(jellycolordrag);
