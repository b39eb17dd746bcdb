/*
 * Drags a tool under the finger and turns its path into strokes. start() reads the corners of the
 * drawing area once, the touch begin stores the grab offset, and each move places the tool and
 * then opens, extends or closes a stroke through the inherited LineStroke pen. initLine marks a
 * running stroke and is shared by the move, the release and on_disable. A release also checks
 * triggerScript and, once its task is completed, retires the tool on "ToolParent" and moves the
 * finished layer away.
 */
#include "steps/finishing/DragDrop2D.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/finishing/CompleteCheck.hpp"
#include "toolkit/drag/dollbowldrag.hpp"
#include "toolkit/scene_lookup.hpp"

using engine::GameObject;
using engine::Vec3;

ENGINE_REGISTER(DragDrop2D);

namespace {

constexpr const char* kCreamSound = "cream_s";
// The tools move on the plane this far in front of the camera (world units).
constexpr float kToolDepth = 10;
// The release after a completed first layer: the strokes' wipe, and where the first layer goes.
constexpr float kLineDrawerX = 2.01f;
constexpr double kLineDrawer_s = 0.5;
constexpr Vec3 kCake1Aside{-0.16f, -5.13f, 0};
constexpr double kCake1Delay_s = 1;

}  // namespace

// On either early return the corners keep their values; at the default zeros the strict test in
// inside_area() fails for every position, so no stroke opens.
void DragDrop2D::start() {
    if (!lineDrawArea) {
        toolkit::warn_once("DragDrop2D:area:" + game_object().name(), who(),
                           ": 'lineDrawArea' is not set; the tool never draws");
        return;
    }
    engine::Transform* bl = lineDrawArea->transform().find("BL");
    engine::Transform* tr = lineDrawArea->transform().find("TR");
    if (!bl || !tr) {
        toolkit::warn_once("DragDrop2D:corners:" + game_object().name(), who(), ": '",
                           engine::json_io::object_path(lineDrawArea.get()),
                           "' has no children \"BL\" and \"TR\"; the tool never draws");
        return;
    }
    // Copied once: moving the markers later does not change the area.
    BL = bl->local_position();
    TR = tr->local_position();
}

bool DragDrop2D::finger_world(Vec3& out) {
    engine::Camera* cam = camera();
    if (!cam) return false;
    engine::Vec2 px = engine::Engine::current().subsystem<engine::Input>().pointer_position();
    out = cam->screen_to_world({px.x, px.y, kToolDepth});
    return true;
}

bool DragDrop2D::inside_area() const {
    const Vec3 p = transform().local_position();
    // Strict on all sides: with BL.x = -2 and TR.x = 2, a tool at x = 2 is already outside.
    return BL.x < p.x && p.x < TR.x && BL.y < p.y && p.y < TR.y;
}

Vec3 DragDrop2D::nozzle() const {
    if (startingPoint) return startingPoint->transform().position();
    toolkit::warn_once("DragDrop2D:nozzle:" + game_object().name(), who(),
                       ": 'startingPoint' is not set; the cream comes from the tool itself");
    return transform().position();
}

void DragDrop2D::cream_sound(bool on) {
    GameObject* sound = engine::Engine::current().find(kCreamSound);
    auto* source = sound ? sound->get_component<engine::AudioSource>() : nullptr;
    if (!source) {
        toolkit::warn_once("DragDrop2D:cream_s", "Cream Sound Missing");
        return;
    }
    if (on)
        source->play();
    else
        source->stop();
}

void DragDrop2D::on_touch_begin() {
    Vec3 finger;
    if (!finger_world(finger)) return;
    // Keeps the tool from jumping to the finger: grabbed at x = 1 with the tool at 1.5, the offset
    // is 0.5, and a finger at 2 puts the tool at 2.5.
    offset = transform().position() - finger;
}

void DragDrop2D::on_touch_move() {
    Vec3 finger;
    if (!finger_world(finger)) return;
    // Moved before the area test and nozzle(), since both read the tool's new position.
    transform().set_position(finger + offset);
    if (inside_area()) {
        if (!initLine) {
            // Must precede DrawLine, which hands points to the renderer only while InitLine's
            // isDrawLine is set.
            InitLine(nozzle());
            initLine = true;
            cream_sound(true);
        }
        LineStroke::DrawLine(nozzle());
    } else {
        ResetLine();
        initLine = false;
        cream_sound(false);
    }
}

void DragDrop2D::on_touch_end() {
    ResetLine();
    initLine = false;
    transform().set_local_position({0, 0, 0});
    cream_sound(false);
    // Last, because it may remove this very component.
    after_completed_release();
}

void DragDrop2D::on_disable() {
    // With no stroke running the sound is left alone; another tool may be using it.
    if (!initLine) return;
    ResetLine();
    initLine = false;
    // Quietly: when the scene is going, the sound may be gone already.
    if (GameObject* sound = engine::Engine::current().find(kCreamSound))
        if (auto* source = sound->get_component<engine::AudioSource>()) source->stop();
}

void DragDrop2D::after_completed_release() {
    // An empty triggerScript means the release only puts the tool back.
    if (!triggerScript || !triggerScript->isTaskCompleted) return;
    engine::Engine& e = engine::Engine::current();
    if (GameObject* cream = e.find("careem0"))
        if (auto* s = cream->get_component<engine::SpriteRenderer>())
            s->mask = static_cast<int>(engine::MaskInteraction::None);
    GameObject* first = e.find("ToolParent");
    DragDrop2D* drag = first ? first->get_component<DragDrop2D>() : nullptr;
    // After the first completed release the component is gone, so later ones stop here and the
    // moves below are not started again.
    if (!drag) return;
    // This may be the running object itself, so the lines below use only locals and constants, no
    // members.
    first->remove_component(*drag);
    if (auto* c = first->get_component<engine::BoxCollider>()) c->set_enabled(false);
    // Finished after 0.5 s, before the layer leaves at 1 s.
    if (GameObject* drawer = e.find("LineDrawer"))
        engine::keyed::move_to(
            *drawer, {.x = kLineDrawerX, .time = kLineDrawer_s, .ease = engine::Ease::Linear});
    // A move of zero length: the layer waits out the delay, then jumps instead of gliding.
    if (GameObject* layer = e.find("cake1")) {
        engine::keyed::move_to(
            *layer,
            {.to = kCake1Aside, .time = 0, .delay = kCake1Delay_s, .ease = engine::Ease::InExpo});
        if (!layer->get_component<dollbowldrag>()) layer->add_component<dollbowldrag>();
    }
}

void DragDrop2D::describe(engine::Schema<DragDrop2D>& s) {
    describe_stroke(s);
    s.field("startingPoint", &DragDrop2D::startingPoint)
        .field("lineDrawArea", &DragDrop2D::lineDrawArea)
        .field("offset", &DragDrop2D::offset)
        .field("BL", &DragDrop2D::BL)
        .field("TR", &DragDrop2D::TR)
        .field("initLine", &DragDrop2D::initLine)
        .field("triggerScript", &DragDrop2D::triggerScript);
}
