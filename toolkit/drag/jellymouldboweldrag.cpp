/*
 * Registers a drag that remembers its local start anew at each touch.
 */
#include "toolkit/drag/jellymouldboweldrag.hpp"

ENGINE_REGISTER(jellymouldboweldrag);
