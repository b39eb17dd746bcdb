#include "steps/finishing/DrawLine.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Vec3;

namespace {
// How far in front of the camera the free line's points lie (world units): the first at the
// camera itself, the rest at the near plane.
constexpr float kTouchDepth = 0;
constexpr float kNearPlane = 0.3f;
}  // namespace

ENGINE_REGISTER(DrawLine);

std::string LineStroke::who() const {
    return type().name + " on '" + engine::json_io::object_path(&game_object()) + "'";
}

void LineStroke::awake() {
    thisCamera = engine::Camera::main();
}

engine::Camera* LineStroke::camera() {
    if (!thisCamera) thisCamera = engine::Camera::main();
    if (!thisCamera)
        toolkit::warn_once("stroke:no-camera", who(),
                           ": the scene has no main camera; nothing follows the finger");
    return thisCamera.get();
}

void LineStroke::InitLine(Vec3 first) {
    isDrawLine = true;
    if (!line) {
        toolkit::warn_once("stroke:no-line:" + game_object().name(), who(),
                           ": 'line' is not set; the cream leaves no stroke");
        return;
    }
    engine::Transform* parent = lineParent ? &lineParent->transform() : nullptr;
    GameObject& copy = engine::Engine::current().instantiate(*line, parent);
    copy.set_active(true);
    currLine = copy;
    lineRenderer = toolkit::part_of<engine::LineRenderer>(copy, "LineRenderer", who());
    if (!lineRenderer) return;
    // The stroke starts as this one point (whatever the template held), so that no old point of
    // the template is drawn before the first recorded one.
    lineRenderer->set_point_count(1);
    lineRenderer->set_point(0, first);
}

void LineStroke::DrawLine(Vec3 point) {
    // Not farther than the threshold (or not a number at all): nothing to record.
    if (!(engine::distance(point, lastPos) > threshold)) return;
    lastPos = point;
    linePoints.push_back(point);
    if (isDrawLine) UpdateLine();
}

void LineStroke::UpdateLine() {
    engine::LineRenderer* r = lineRenderer.get();
    if (!r) return;
    r->start_width = startWidth;
    r->end_width = endWidth;
    const int size = static_cast<int>(linePoints.size());
    r->set_point_count(size);
    for (int i = lineCount; i < size; ++i) r->set_point(i, linePoints[std::size_t(i)]);
    lineCount = size;
}

void LineStroke::ResetLine() {
    linePoints.clear();
    isDrawLine = false;
}

void DrawLine::describe(engine::Schema<DrawLine>& s) {
    describe_stroke(s);
}

void DrawLine::update() {
    engine::Input& input = engine::Engine::current().subsystem<engine::Input>();
    const bool down = input.pointer_held();
    const bool began = down && !held_.on;
    const bool ended = !down && held_.on;
    held_.on = down;
    if (!began && !down && !ended) return;
    engine::Camera* cam = camera();
    if (!cam) return;
    const engine::Vec2 px = input.pointer_position();
    if (began) InitLine(cam->screen_to_world({px.x, px.y, kTouchDepth}));
    if (down) LineStroke::DrawLine(cam->screen_to_world({px.x, px.y, kNearPlane}));
    if (ended) ResetLine();
}
