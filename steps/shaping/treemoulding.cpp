/*
 * Registers treemoulding by name; OneMouldScene runs it from its row.
 */
#include "steps/shaping/treemoulding.hpp"

ENGINE_REGISTER(treemoulding);
