/*
 * Registers a drag that holds order 35 and takes 8 on release.
 */
#include "toolkit/drag/strawberybowldrag.hpp"

ENGINE_REGISTER(strawberybowldrag);
