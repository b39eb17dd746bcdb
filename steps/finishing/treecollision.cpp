/*
 * Lets JarPour handle jars that carry a treebowldrag, by reading, removing and rebuilding that
 * component for it.
 */
#include "steps/finishing/treecollision.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/particle_system.hpp"
#include "toolkit/drag/treebowldrag.hpp"

ENGINE_REGISTER(treecollision);

std::optional<int> treecollision::jar_number(const engine::GameObject& jar) const {
    const treebowldrag* d = jar.get_component<treebowldrag>();
    // A drag already marked as removed counts as none, so such a jar gives no number.
    if (!d || d->is_removed()) return std::nullopt;
    return d->index;
}

void treecollision::take_drag(engine::GameObject& jar) {
    treebowldrag* d = jar.get_component<treebowldrag>();
    index = d->index;
    jarorignposition = d->jarposition;
    jar.remove_component(*d);
}

void treecollision::give_drag(engine::GameObject& jar) {
    treebowldrag& d = jar.add_component<treebowldrag>();
    d.index = index;
    // This comes from the component's own field; take_drag does not read it from the jar.
    d.upersprite = upersprite;
}
