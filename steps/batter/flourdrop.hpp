#pragma once
// The flour bag ("flourbag"): the flour spoon dipped into it comes out full, and the bowl then
// takes it.
#include "platform/core/component.hpp"

namespace engine {
class Collider;
}

class flourdrop : public engine::Component {
public:
    // Fills the spoon when it is the item due ("item" + cakemixing.counter, the spoon "item1").
    void on_trigger_enter(engine::Collider& other) override;
};
