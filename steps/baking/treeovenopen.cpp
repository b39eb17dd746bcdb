/*
 * Exposes the tin, its baked cake, the switch and the light as fields; the closing and baking come
 * from OvenCloser.
 */
#include "steps/baking/treeovenopen.hpp"

#include "platform/core/game_object.hpp"

void treeovenopen::describe(engine::Schema<treeovenopen>& s) {
    describe_common(s);
    s.field("mould", &treeovenopen::mould)
        .field("mouldbaked", &treeovenopen::mouldbaked)
        .field("ovenbutton", &treeovenopen::ovenbutton)
        .field("ovenlight", &treeovenopen::ovenlight);
}

ENGINE_REGISTER(treeovenopen);
