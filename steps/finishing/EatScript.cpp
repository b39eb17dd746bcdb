/*
 * Turns a touch into one bite: the pointer's pixel position becomes a world point through the main
 * camera, EatRect places the bite there, and the bite sound plays.
 */
#include "steps/finishing/EatScript.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "steps/finishing/EatRect.hpp"
#include "toolkit/scene_lookup.hpp"

namespace {
constexpr const char* kWho = "EatScript";
}

void EatScript::on_touch_begin() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        toolkit::warn_once("EatScript:camera", kWho, ": the scene has no main camera; no bite");
        return;
    }
    engine::Vec2 px = engine::Engine::current().subsystem<engine::Input>().pointer_position();
    // screenPoint.z is the depth in front of the camera; only x and y go on, as AddMask sets z to
    // 0 itself.
    offset = cam->screen_to_world({px.x, px.y, screenPoint.z});
    if (EatRect* rect = fsScript.get())
        rect->AddMask(offset.x, offset.y);
    else
        toolkit::warn_once("EatScript:fsScript", kWho, ": 'fsScript' is not set; no bite");
    // Plays even when fsScript is empty, but not without a camera, which returns earlier.
    toolkit::play_sound(kBiteSound, kWho);
    // The pointer of this engine is never hidden, so there is nothing to show again here.
}

void EatScript::describe(engine::Schema<EatScript>& s) {
    s.field("screenPoint", &EatScript::screenPoint)
        .field("offset", &EatScript::offset)
        .field("fsScript", &EatScript::fsScript);
}

ENGINE_REGISTER(EatScript);
