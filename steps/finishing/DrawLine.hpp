#pragma once
// Cream strokes: the pen that the creaming tools (DragDrop2D) and the free line drawer (DrawLine)
// share, and DrawLine itself.
//
// A stroke is a copy of the `line` template under `lineParent`; its LineRenderer gets the points
// one at a time as they are recorded (`linePoints`), each at least `threshold` from the last one.
// Every stroke stays on screen as its own copy.
//
//   InitLine(first point) → DrawLine(point) … → ResetLine()      (UpdateLine after each point)
//
// NOTE: `lineCount` (the points already handed to the renderer) is not set back when a stroke
// closes: the next stroke's first UpdateLine writes nothing and only brings the count down to
// its own size, its point 0 having been placed by InitLine.
#include <limits>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
}  // namespace engine

class LineStroke : public engine::Component {
public:
    // Template of a stroke: an object carrying a LineRenderer. Copies are made active.
    engine::Ref<engine::GameObject> line;
    // Parent of every stroke copy.
    engine::Ref<engine::GameObject> lineParent;
    // Line width in world units at the start and at the end of a stroke.
    float startWidth = 1;
    float endWidth = 1;
    // Smallest distance (world units) from the last recorded point for a new one to count.
    float threshold = 0.001f;
    // The points of the open stroke.
    std::vector<engine::Vec3> linePoints;
    // The renderer and the object of the open (or last) stroke.
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::GameObject> currLine;
    // The main camera, taken when the component is made.
    engine::Ref<engine::Camera> thisCamera;
    // Points already handed to the renderer.
    int lineCount = 0;
    // The last recorded point; far away at first, so that the first point always counts.
    engine::Vec3 lastPos{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max()};
    // A stroke copy is open.
    bool isDrawLine = false;

    void awake() override;

    // The fields of the pen, for the describe of a component made on it (in a file that sees
    // LineRenderer and Camera whole).
    template <class S>
    static void describe_stroke(S& s) {
        s.field("line", &LineStroke::line)
            .field("lineParent", &LineStroke::lineParent)
            .field("startWidth", &LineStroke::startWidth)
            .field("endWidth", &LineStroke::endWidth)
            .field("threshold", &LineStroke::threshold)
            .field("linePoints", &LineStroke::linePoints)
            .field("lineRenderer", &LineStroke::lineRenderer)
            .field("currLine", &LineStroke::currLine)
            .field("thisCamera", &LineStroke::thisCamera)
            .field("lineCount", &LineStroke::lineCount)
            .field("lastPos", &LineStroke::lastPos)
            .field("isDrawLine", &LineStroke::isDrawLine);
    }

protected:
    LineStroke() = default;

    // Opens a stroke: a copy of `line` under `lineParent`, its point 0 at `first`.
    void InitLine(engine::Vec3 first);
    // Records a point unless it is within `threshold` of the last one; hands it on while a stroke
    // is open.
    void DrawLine(engine::Vec3 point);
    // Hands the points not yet given to the renderer (and the widths) to it.
    void UpdateLine();
    // Closes the stroke: no points, nothing open.
    void ResetLine();
    // thisCamera, or the main camera of now when there was none at the start (logged once).
    engine::Camera* camera();
    // What the log lines call this component.
    std::string who() const;
};

// Free drawing: a stroke under the finger wherever it touches the screen, from the touch down to
// the lift.
class DrawLine : public LineStroke {
public:
    // Looks at the finger every frame: down opens a stroke, held records a point, up closes it.
    void update() override;

    static void describe(engine::Schema<DrawLine>& s);

private:
    // The finger was down in the last frame.
    struct Held {
        bool on = false;
        Held() = default;
        Held(const Held&) {}
        Held& operator=(const Held&) { return *this; }
    };
    Held held_;
};
