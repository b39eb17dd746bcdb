/*
 * Registers the ingredient drag, whose start is remembered once, guarded by isPosSet.
 */
#include "toolkit/drag/dragcakemixing.hpp"

ENGINE_REGISTER(Dragcakemixing);
