#pragma once
// The game playing itself. Each scene has a scripted player: a routine that looks at the scene
// (which objects are where, which carry a drag component, which buttons show) and moves a finger
// the way a child would, until the scene hands over to the next one. The players drive the same
// pointer path as a person (engine::Input, so UI buttons over the world and the nearest collider
// get the touch), both in the window (the demo mode) and headless (the end-to-end test, the
// monkey's "can it still be finished" check).
//
//   autoplay::Routine play_dollmoulding(autoplay::Player& p) {
//       co_await p.until([&] { return p.has_component("bowl0", "dollbowldrag"); });
//       co_await p.drag("bowl0", "mould1");
//       ...
//   }
//   AUTOPLAY_SCENE("DollMoulding", play_dollmoulding);
//
// A player must work from whatever state the scene is in when it starts (the monkey may have
// hammered it first): wait for what the next move needs, make it, look again. A player ends when
// the scene has been left or when it has nothing left to do; the autoplayer starts the next
// scene's player when the next scene is there.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace autoplay {

using engine::Routine;
using engine::Vec2;
using engine::Vec3;

// A finger on the screen plus what a player needs to look at the scene. Positions are world
// units; the main camera turns them into screen pixels.
class Player {
public:
    explicit Player(engine::Engine& engine) : engine_(engine) {}

    engine::Engine& engine() const { return engine_; }
    // The cake being made ("doll", "strawberry", "tree", "jelly").
    std::string cake = "doll";
    // The ad tour: lingers where the splash pictures and the banners show, taps a house
    // interstitial's picture as far as the adult's question (then closes both), and skips the
    // shop with a rewarded video as soon as its button unlocks.
    bool ad_tour = false;

    // ---- looking ----
    // The active object of that name in the current scene (nullptr when none).
    engine::GameObject* find(std::string_view name) const;
    // The object exists, is active and its component of that registered type is enabled.
    bool has_component(std::string_view object, std::string_view type) const;
    // The object's button can be pressed by a finger (active, enabled, interactable, on screen).
    bool pressable(std::string_view button) const;
    // Where a finger touches the object: the middle of a UI element's rect, else the centre of
    // its collider, else its position (world units; nothing for a UI element off the screen).
    std::optional<Vec2> touch_point(std::string_view object) const;
    // The current scene's name.
    const std::string& scene() const;

    // ---- the finger (each routine moves the finger over frames and ends with it lifted) ----
    // Down on the object, a frame, up, a frame. Does nothing when the object is missing.
    Routine tap(std::string name);
    // Down at a world point, held for `hold_s` (at least one frame), up.
    Routine tap_at(Vec2 world, double hold_s = 0);
    // Down on this very object, a frame, up, a frame (for objects whose names are not unique).
    Routine tap_object(engine::Ref<engine::GameObject> object);
    // An adult's question is on the screen (before anything opens outside the game).
    bool gate_open() const;
    // Closes it with its close button, as a child who cannot answer would.
    Routine close_gate();
    // Something lies over the game and takes the touches: the adult's question, an ad (the
    // house interstitial, the ad service's interstitial or video), the rate-us dialog.
    bool overlay_open() const;
    // Closes what lies over the game with its close button (waiting for an ad's countdown), as a
    // child would; gives up after `max_s`.
    Routine clear_overlays(double max_s = 15);
    // Every gesture first clears what lies over the game (off for the monkey, which hammers
    // whatever is on the screen).
    bool clear_overlays_first = true;
    // Presses a UI button the way a finger does (a tap on the middle of its rect).
    Routine press(std::string button);
    // Down on the object, one step per frame in a straight line to the target's touch point (or
    // a world point), up. Ends early, lifting the finger, if the object goes away.
    Routine drag(std::string object, std::string target, double seconds = 0.6);
    Routine drag_to(std::string object, Vec2 to_world, double seconds = 0.6);
    // Down at a world point, straight over to another, up (a swipe over whatever is there).
    Routine swipe(Vec2 from_world, Vec2 to_world, double seconds = 0.4);
    // Down on the object, then through the world points one after another, `step_s` apart, up.
    Routine drag_path(std::string object, std::vector<Vec2> points, double step_s = 1.0 / 30);

    // Presses the button that leaves the scene and waits (up to 2 s) for the next scene.
    Routine leave_by(std::string button);

    // ---- time ----
    // True, with a warning, once the scene has been played for longer than `limit_s` since
    // `started_s` (the player then gives up rather than play on for ever).
    bool too_long(double started_s, double limit_s) const;
    // Runs frames until pred holds (checked every frame) or max_s of game time have passed; then
    // `timed_out()` tells which.
    Routine until(std::function<bool()> pred, double max_s = 30);
    bool timed_out() const { return timed_out_; }
    // Waits game time.
    Routine pause(double seconds);

private:
    engine::Engine& engine_;
    bool timed_out_ = false;
    bool house_ad_tapped_ = false;
};

// Plays the current scene with its registered player, stepping `a` frame by frame until the scene
// has changed or `max_s` of game time have passed. Returns the scene reached, or "" when the
// scene was not left in time (or has no player).
std::string play_current_scene(engine::Automation& a, Player& p, double max_s = 600);

// A scene's player.
using ScenePlay = Routine (*)(Player&);

// Registers the player of a scene (by the scene's name as the index writes it).
bool register_scene_player(const char* scene, ScenePlay play);
// The player of a scene, or nullptr.
ScenePlay scene_player(std::string_view scene);

}  // namespace autoplay

#define AUTOPLAY_SCENE_CAT2(a, b) a##b
#define AUTOPLAY_SCENE_CAT(a, b) AUTOPLAY_SCENE_CAT2(a, b)
// Registers `play` as the player of the scene named `scene`, once, at start-up.
#define AUTOPLAY_SCENE(scene, play)                                                    \
    [[maybe_unused]] static const bool AUTOPLAY_SCENE_CAT(autoplay_scene_, __LINE__) = \
        ::autoplay::register_scene_player(scene, &(play))
