#pragma once
#include "steps/shaping/one_mould_scene.hpp"

// The controller of the scene "treecakemoulding": the bowl slides in, then the mould, and only
// then can the bowl be dragged (dollbowldrag); on to "treebaking".
class treemoulding : public shaping::OneMouldScene {
public:
    treemoulding() : OneMouldScene(shaping::treemoulding_rules) {}

    static void describe(engine::Schema<treemoulding>& s) { describe_scene(s); }
};
