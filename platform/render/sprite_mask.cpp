/*
 * Puts a mask on the renderer's lists while it is enabled and publishes its three settable fields
 * through the schema.
 */
#include "platform/render/sprite_mask.hpp"

#include "platform/core/engine.hpp"
#include "platform/render/renderer.hpp"

namespace engine {

void SpriteMask::on_enable() {
    Engine::current().subsystem<Renderer>().add(this);
}

void SpriteMask::on_disable() {
    // A null result means no renderer exists, so there is no list to leave.
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
}

void SpriteMask::describe(Schema<SpriteMask>& s) {
    s.field("picture", &SpriteMask::picture)
        .field("alpha_cutoff", &SpriteMask::alpha_cutoff)
        .field("fixed", &SpriteMask::fixed);
}

ENGINE_REGISTER(SpriteMask);

}  // namespace engine
