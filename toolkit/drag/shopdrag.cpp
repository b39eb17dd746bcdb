/*
 * Registers a drag whose pick-up extras and return need the current item.
 */
#include "toolkit/drag/shopdrag.hpp"

ENGINE_REGISTER(shopdrag);
