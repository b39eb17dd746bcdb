/*
 * Moves a jar's strawberybowldrag data into the fields inherited from JarPour and back, so the
 * drag can be taken off for the pour and rebuilt afterwards.
 */
#include "steps/finishing/straberycreamdrop.hpp"

#include "platform/core/game_object.hpp"
#include "platform/render/particle_system.hpp"
#include "toolkit/drag/strawberybowldrag.hpp"

ENGINE_REGISTER(straberycreamdrop);

std::optional<int> straberycreamdrop::jar_number(const engine::GameObject& jar) const {
    const strawberybowldrag* d = jar.get_component<strawberybowldrag>();
    if (!d || d->is_removed()) return std::nullopt;
    return d->index;
}

void straberycreamdrop::take_drag(engine::GameObject& jar) {
    strawberybowldrag* d = jar.get_component<strawberybowldrag>();
    // Both values are copied before the removal, because give_drag rebuilds the component from
    // them alone.
    index = d->index;
    jarorignposition = d->jarposition;
    jar.remove_component(*d);
}

void straberycreamdrop::give_drag(engine::GameObject& jar) {
    strawberybowldrag& d = jar.add_component<strawberybowldrag>();
    d.index = index;
    d.jarposition = jarorignposition;
}
