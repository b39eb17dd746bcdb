/*
 * Registers the mould drag, which is DragMechanism run with dollmoulddrag_rules.
 */
#include "toolkit/drag/dollmoulddrag.hpp"

ENGINE_REGISTER(dollmoulddrag);
