#pragma once
#include "steps/finishing/jar_pour.hpp"

// The tree cake's cream jars: a jar (treebowldrag) dragged onto the cake tips over the cone's
// tip, its cream grows and fades in on top, the next button shows and the jar goes back.
class treecollision : public finishing::JarPour {
public:
    treecollision() : JarPour(finishing::treecollision_rules) {}

    static void describe(engine::Schema<treecollision>& s) {
        describe_jars(s, finishing::treecollision_rules);
        s.field("nextbutton", &JarPour::nextbutton);
        s.method("finalloa", &JarPour::finalloa);
    }

protected:
    std::optional<int> jar_number(const engine::GameObject& jar) const override;
    void take_drag(engine::GameObject& jar) override;
    void give_drag(engine::GameObject& jar) override;
};
