#pragma once
#include "steps/finishing/jar_pour.hpp"

// The strawberry cake's cream jars: a jar (strawberybowldrag) dragged onto the cake tips above
// it, the cake top's animation spreads that jar's cream for 2 s, the jar goes back and the
// button of the sprinkles panel shows.
class straberycreamdrop : public finishing::JarPour {
public:
    straberycreamdrop() : JarPour(finishing::straberycreamdrop_rules) {}

    static void describe(engine::Schema<straberycreamdrop>& s) {
        describe_jars(s, finishing::straberycreamdrop_rules);
        s.field("temp", &JarPour::temp);
        s.method("JarColliderStatus", &JarPour::JarColliderStatus)
            .method("stopdroping", &JarPour::stopdroping);
    }

protected:
    std::optional<int> jar_number(const engine::GameObject& jar) const override;
    void take_drag(engine::GameObject& jar) override;
    void give_drag(engine::GameObject& jar) override;
};
