#pragma once
// A creaming tool of the doll-cake creaming scene ("ToolParent", "ToolParent2", "ToolParent3"):
// follows the finger, and while the tool is inside its drawing area its nozzle leaves a cream
// stroke (and the squish sound "cream_s" plays). Leaving the area closes the stroke; coming back
// opens a new one. Letting go puts the tool back at rest (its parent's origin).
//
// The drawing area is the rectangle between the local positions of the children "BL" and "TR" of
// `lineDrawArea`, compared with the tool's own local position: the tool's parent and the area
// share one frame.
#include "platform/core/math.hpp"
#include "steps/finishing/DrawLine.hpp"

class CompleteCheck;

class DragDrop2D : public LineStroke {
public:
    // The nozzle: the stroke follows its position, not the finger.
    engine::Ref<engine::GameObject> startingPoint;
    // The drawing area, with its corner markers "BL" and "TR" as children.
    engine::Ref<engine::GameObject> lineDrawArea;
    // Tool position minus the finger's world point at the touch begin.
    engine::Vec3 offset{};
    // The corners, read from "BL" and "TR" before the first frame.
    engine::Vec3 BL{}, TR{};
    // The tool is inside the area and a stroke is running.
    bool initLine = false;
    // The layer counter whose completion the release looks at; may be empty.
    engine::Ref<CompleteCheck> triggerScript;

    void start() override;
    void on_touch_begin() override;
    void on_touch_move() override;
    void on_touch_end() override;
    // Taken out of the hand while drawing (a layer was completed): the stroke closes and the
    // cream sound stops.
    void on_disable() override;

    static void describe(engine::Schema<DragDrop2D>& s);

private:
    // The finger's world point at the tool's depth.
    bool finger_world(engine::Vec3& out);
    bool inside_area() const;
    // The nozzle's world position (the tool's own when it has no nozzle).
    engine::Vec3 nozzle() const;
    void cream_sound(bool on);
    // The release after a completed layer (only matters in the frame in which it completes).
    void after_completed_release();
};
