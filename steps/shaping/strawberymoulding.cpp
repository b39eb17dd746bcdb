/*
 * Registers strawberymoulding by name; the scene's steps are OneMouldScene's.
 */
#include "steps/shaping/strawberymoulding.hpp"

ENGINE_REGISTER(strawberymoulding);
