#pragma once
// `toravel`: the feedback every step gives (the hit burst where something landed, the particle
// bursts with their sounds when a task is done, the praise words and clicks) and one-line
// animation shortcuts over the keyed tweens.
//
// Every operation takes its target either as the scene object itself or as the name of one in
// the current scene (exact name, first active object). The helper holds no data. The scene must
// contain the named objects it uses ("Hit_03", "particle_1", "particles_set_1", "particles_set_2",
// "particles_3", "last_2 (1)", the praise and click sounds); a missing object or part is a fault
// of the scene: it is logged once per name and the operation does nothing.
//
// Durations are in seconds, positions in world units, angles in degrees. Animations use the
// linear ease and do not loop unless said; an animation of the same kind (move, rotate or
// scale) on the same object replaces the running one.
#include <string>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/routine.hpp"

namespace toravel_namespace {

// Whom an operation acts on: a scene object, or the name of one in the current scene.
class Target {
public:
    Target(engine::GameObject& obj) : obj_(&obj), by_object_(true) {}
    Target(engine::GameObject* obj) : obj_(obj), by_object_(true) {}
    Target(const engine::Ref<engine::GameObject>& obj) : obj_(obj.get()), by_object_(true) {}
    Target(std::string_view name) : name_(name) {}
    Target(const char* name) : name_(name ? name : "") {}
    Target(const std::string& name) : name_(name) {}

    // The object, or nullptr (logged once) when there is none; `op` names the operation.
    engine::GameObject* get(std::string_view op) const;

private:
    engine::GameObject* obj_ = nullptr;
    std::string_view name_;
    bool by_object_ = false;
};

class toravel {
public:
    // ---- feedback ----
    // Moves "Hit_03" to where the target is now and starts its particle effect afresh.
    static void hit(Target target);
    // Task done: the sound "particle_1", the effects "particles_set_1" and "last_2 (1)".
    static void particles_1();
    // Sub-task done: the sound "particles_3", the effects "particles_set_2" and "last_2 (1)".
    static void particles_2();
    // Ingredient in: the sound "particles_3", the effect "last_2 (1)".
    static void particles_3();

    // ---- animation shortcuts ----
    // Moves to the world point (x, y) in time_s; z stays.
    static void move(Target target, float x, float y, float time_s);
    // Moves the world x (move_y: y) alone.
    static void move_x(Target target, float x, float time_s);
    static void move_y(Target target, float y, float time_s);
    // Moves to where the destination is at the call, in time_s.
    static void move_to(Target target, Target destination, float time_s);
    // Follows the scene's named path in time_s.
    static void move_path(Target target, std::string_view path, float time_s);
    // Turns to z degrees about the z axis.
    static void rotate(Target target, float z, float time_s);
    // Spins by z full turns about the z axis at 700 degrees a second, over and over, forever.
    static void rotate_by(Target target, float z);
    // Scales to (x, y); z stays.
    static void scale(Target target, float x, float y, float time_s);
    // Scales y alone.
    static void scale_y(Target target, float y, float time_s);
    // Turns to (x, y) degrees about the x and y axes in time_s, restarting forever.
    static void shake(Target target, float x, float y, float time_s);
    // As shake, about one axis.
    static void shake_x(Target target, float angle, float time_s);
    static void shake_y(Target target, float angle, float time_s);
    static void shake_z(Target target, float angle, float time_s);
    // Pulses: to (0.8, 0.8) in 0.5 s, then back and forth with the start scale forever.
    static void pop_up(Target target);
    // Ends a pulse: to (1, 1) in 0.1 s (replaces the running pop_up).
    static void pop_Stop(Target target);
    // A routine for the caller to start: y to 1 in 1 s (spring), 2 s after the start y to 4 in
    // 1 s (spring).
    static engine::Routine call_out_fun(engine::GameObject& obj);

    // ---- switches ----
    // Box collider on / off (touches and trigger contacts).
    static void col_on(Target target);
    static void col_off(Target target);
    // Picture shown / hidden (the SpriteRenderer; the object stays active).
    static void sprite_on(Target target);
    static void sprite_off(Target target);
    // Button component on / off.
    static void but_on(Target target);
    static void but_off(Target target);
    // Drawing order of the picture.
    static void layer(Target target, int order);

    // ---- sounds ----
    static void amazing();
    static void amazing_u();
    static void fantastic();
    static void good_job();
    static void nice();
    static void very_good();
    static void outstanding();
    static void splendid();
    // One of the 18 click sounds, drawn uniformly.
    static void click();
    // The click sound that the draw n (1 to 18) plays.
    static const char* click_sound(int n);
};

}  // namespace toravel_namespace
