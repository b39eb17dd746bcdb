/*
 * Registers a drag with held order 20, a pick-up sound and spoon rules.
 */
#include "toolkit/drag/jugdrag.hpp"

ENGINE_REGISTER(jugdrag);
