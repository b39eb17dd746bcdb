#include "autoplay/Monkey.hpp"

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/camera.hpp"

namespace autoplay {

using engine::Engine;
using engine::GameObject;

namespace {

// A random point of the screen, in world units (a little beyond the edges now and then).
Vec2 random_point(Engine& e) {
    // Both coordinates are drawn before the camera check, so a missing camera uses up the same
    // random numbers and gives the world origin. On a screen 1000 pixels wide, x runs from about
    // -50 to 1050.
    engine::Random& r = e.random();
    engine::Camera* cam = engine::Camera::main(e);
    const engine::Screen& s = e.screen();
    const Vec3 px{r.range(-0.05f, 1.05f) * float(s.width_px),
                  r.range(-0.05f, 1.05f) * float(s.height_px), 0};
    if (!cam) return {};
    return cam->screen_to_world(px).xy();
}

// Names of the objects a finger can reach now: the active objects with an enabled collider whose
// middle is on the screen (a child cannot touch what is out of view).
std::vector<std::string> reachable(Engine& e) {
    std::vector<std::string> out;
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam) return out;
    const engine::Screen& s = e.screen();
    // `local` is the collider's middle in its object's own space, so the object's position,
    // rotation and scale count before the projection to pixels. Points exactly on the edge pass.
    auto on_screen = [&](const GameObject& o, Vec3 local) {
        const Vec3 px = cam->world_to_screen(o.transform().transform_point(local));
        return px.x >= 0 && px.y >= 0 && px.x <= float(s.width_px) && px.y <= float(s.height_px);
    };
    for (engine::BoxCollider* c : e.find_objects_of_type<engine::BoxCollider>())
        if (c->is_active_and_enabled() && on_screen(c->game_object(), c->center))
            out.push_back(c->game_object().name());
    for (engine::BoxCollider2D* c : e.find_objects_of_type<engine::BoxCollider2D>())
        if (c->is_active_and_enabled() &&
            on_screen(c->game_object(), {c->offset.x, c->offset.y, 0}))
            out.push_back(c->game_object().name());
    return out;
}

}  // namespace

void Monkey::describe(engine::Schema<Monkey>& s) {
    s.field("seconds", &Monkey::seconds).field("scene", &Monkey::scene);
}

// start() reads both fields, so they must be set before it runs.
Monkey& Monkey::install(Engine& engine, double seconds, std::string scene) {
    GameObject& o = engine.create_object("monkey");
    engine.dont_destroy_on_load(o);
    Monkey& m = o.add_component<Monkey>();
    m.seconds = seconds;
    m.scene = std::move(scene);
    return m;
}

void Monkey::start() {
    Engine& e = Engine::current();
    player_.clear_overlays_first = false;
    if (scene.empty()) scene = e.active_scene().name;
    start_s_ = e.time().time_s;
    started_ = true;
    end_s_ = start_s_ + seconds;
    start_routine(hammer());
}

void Monkey::update() {
    Engine& e = Engine::current();
    if (finished_ || e.active_scene().name == scene) return;
    // Keep the hammering on the one scene; a scene that is loading already counts as left.
    ++reloads_;
    leaves_.push_back({hammered_s(), scene_reached(e)});
    engine::log::info("monkey: left '", scene, "' for '", e.active_scene().name,
                      "', loading it again");
    e.load_scene(scene);
}

double Monkey::hammered_s() const {
    return started_ ? Engine::current().time().time_s - start_s_ : 0;
}

Routine Monkey::hammer() {
    Engine& e = Engine::current();
    // The checkpoint's time is reckoned as the end is (start + seconds), so that a checkpoint
    // after t seconds stops where a monkey of t seconds stops.
    auto checkpoint_due = [&] {
        return checkpoint_every_s > 0 &&
               e.time().time_s >= start_s_ + checkpoint_every_s * (checkpoints_ + 1);
    };
    while (e.time().time_s < end_s_) {
        if (checkpoint_due()) {
            while (checkpoint_due()) ++checkpoints_;
            if (at_checkpoint && at_checkpoint(checkpoint_every_s * checkpoints_)) break;
        }
        co_await one_touch();
        ++touches_;
        co_await player_.pause(double(e.random().range(0.0f, 0.3f)));
    }
    e.subsystem<engine::Input>().pointer_up();
    finished_ = true;
    engine::log::info("monkey: ", touches_, " touches in ", hammered_s(), " s on '", scene, "'");
}

Routine Monkey::one_touch() {
    Engine& e = Engine::current();
    engine::Random& r = e.random();
    const float roll = r.value();
    std::vector<std::string> things = reachable(e);
    // An empty list always ends here, so the later branches have a name to index. Otherwise the
    // shares are 35% taps, 15% holds, 10% taps on things, 20% drags to a point, 12% drags between
    // things and 8% swipes.
    if (roll < 0.35f || things.empty()) {
        co_await player_.tap_at(random_point(e));
    } else if (roll < 0.5f) {
        co_await player_.tap_at(random_point(e), double(r.range(0.2f, 1.5f)));
    } else if (roll < 0.6f) {
        co_await player_.tap(things[std::size_t(r.range(0, int(things.size())))]);
    } else if (roll < 0.8f) {
        const std::string& what = things[std::size_t(r.range(0, int(things.size())))];
        co_await player_.drag_to(what, random_point(e), double(r.range(0.1f, 1.0f)));
    } else if (roll < 0.92f) {
        const std::string& what = things[std::size_t(r.range(0, int(things.size())))];
        // Drawn independently of `what`, so both may be the same name.
        const std::string& onto = things[std::size_t(r.range(0, int(things.size())))];
        co_await player_.drag(what, onto, double(r.range(0.2f, 1.0f)));
    } else {
        co_await player_.swipe(random_point(e), random_point(e), double(r.range(0.1f, 0.8f)));
    }
}

ENGINE_REGISTER(Monkey);

}  // namespace autoplay
