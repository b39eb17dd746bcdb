#pragma once
// The layer counter of the doll-cake creaming scene: one on each creaming tool's nozzle, a flat
// trigger area that sweeps over the hidden check points of its layer. Each check point counts
// once (its collider goes off); a layer whose check-point parent has N children is creamed after
// N - 2 of them. Completing a layer shows its whole cream, puts the tool away and makes the layer
// (or, after the third, the whole cake) ready for the next step.
//
// The three counters share the layer flags: the first false one of cake1, cake2, cake3 names the
// layer that the next completion finishes. They start as false, true, true (layer one is next)
// every time the scene starts.
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace engine {
class GameObject;
class Collider2D;
}  // namespace engine

class CompleteCheck : public engine::Component {
public:
    // The layer flags, shared by every CompleteCheck (false: that layer is still to be creamed).
    static bool cake1, cake2, cake3;

    // Check points touched since the last completed layer.
    int triggeredObjs = 0;
    // The parent whose children are the check points of this counter's layer.
    engine::Ref<engine::GameObject> completeCheckGO;
    // The tool pictures of layers one, two and three (the one of the next layer is shown).
    engine::Ref<engine::GameObject> cakeonespoon, caketwospoon, cakethreespoon;
    // The cream of the third layer, at scale 0 until the second layer is done.
    engine::Ref<engine::GameObject> cake3cream;
    // The assembled cake; the creamed layers' cream pictures move under it.
    engine::Ref<engine::GameObject> finalcake;
    // This counter has completed a layer (never cleared).
    bool isTaskCompleted = false;

    // Sets the layer flags back to their start state when the scene has just started.
    void awake() override;
    // A check point of this layer entered the nozzle: counts it once, completes the layer on
    // the last one needed.
    void on_trigger_enter_2d(engine::Collider2D& other) override;
    // The finished cake slides down and the knife comes; called by name when the third tool has
    // gone.
    void finalcakemove();

    // Back to false, true, true (layer one next).
    static void reset_layers();

    static void describe(engine::Schema<CompleteCheck>& s);

private:
    void complete_layer();
    void layer_one();
    void layer_two();
    void layer_three();
};
