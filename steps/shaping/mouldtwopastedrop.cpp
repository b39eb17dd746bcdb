/*
 * Registers mouldtwopastedrop by name; its behaviour is MouldPour with its row.
 */
#include "steps/shaping/mouldtwopastedrop.hpp"

ENGINE_REGISTER(mouldtwopastedrop);
