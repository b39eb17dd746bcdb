/*
 * Forwards the eating and end buttons to finishing::EatingStep, while the sprinkle work is
 * inherited from SprinkleStep. The class adds no state of its own; what is particular to this cake
 * sits in the rule constants it passes on.
 */
#include "steps/finishing/strawberytopping.hpp"

#include "platform/core/engine.hpp"

ENGINE_REGISTER(strawberytopping);

void strawberytopping::nextscene() {
    finishing::EatingStep::nextscene(*this, finishing::strawberytopping_eating);
}
void strawberytopping::eatagain() {
    finishing::EatingStep::eatagain(finishing::strawberytopping_eating);
}
void strawberytopping::replay() {
    finishing::EatingStep::replay();
}
void strawberytopping::home() {
    finishing::EatingStep::home();
}
void strawberytopping::nextlevele() {
    finishing::EatingStep::nextlevele();
}

void strawberytopping::describe(engine::Schema<strawberytopping>& s) {
    // The same rule row goes to the SprinkleStep constructor, so the registered fields and the
    // running step follow one set of rules.
    describe_sprinkles(s, finishing::strawberytopping_sprinkles);
    s.method("nextscene", &strawberytopping::nextscene)
        .method("eatagain", &strawberytopping::eatagain)
        .method("replay", &strawberytopping::replay)
        .method("home", &strawberytopping::home)
        .method("nextlevele", &strawberytopping::nextlevele);
}
