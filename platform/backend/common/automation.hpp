#pragma once
// The automation door: drives a game without a person, at a fixed frame rate and as fast as the
// machine allows. The script runner, the end-to-end plays, the monkey test, the benchmarks and
// input replays all go through it.
//
//   Engine e(7);
//   Automation a(e);            // 60 frames per simulated second
//   a.load("Shop");
//   a.wait(1.5);                // 90 frames
//   a.drag("sugar", "bowl");    // the finger moves one step per frame
//   nlohmann::json j;
//   a.dump("bowl", j);
//
// Positions are world units; the main camera turns them into screen pixels, and the finger goes
// through the Input subsystem, so whatever a player's finger would reach (a UI button over the
// world, the nearest collider) is what these touches reach.
//
// Each step returns a Status; a failed step has done nothing (no frame has run).
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/backend/common/input_tape.hpp"
#include "platform/backend/common/status.hpp"
#include "platform/core/engine.hpp"

namespace engine {

class Automation {
public:
    // How long a drag takes when no time is given.
    static constexpr double default_drag_s = 0.5;
    // The longest single wait or drag, so that a typo cannot run for days.
    static constexpr double max_wait_s = 24 * 60 * 60;

    // Drives `engine` at `fps` frames per simulated second (clamped to 1..1000).
    explicit Automation(Engine& engine, double fps = 60);
    // Stops a recording that is still going (writing its end line).
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // The engine it drives.
    Engine& engine() const { return engine_; }
    // Frames per simulated second.
    double fps() const { return fps_; }
    // Frames this automation has stepped.
    std::uint64_t frame() const { return frames_; }

    // Long waits, drags and replays stop early (and fail) once `flag` is set, e.g. by Ctrl-C.
    void set_interrupt(const std::atomic<bool>* flag) { interrupt_ = flag; }
    bool interrupted() const { return interrupt_ && interrupt_->load(); }
    // The game has asked to quit (AppControl): no frame runs any more, as in the app.
    bool game_quit() const;

    // ---- time ----
    // Runs one frame, or n frames.
    void step();
    void step_frames(std::uint64_t n);
    // Runs frames until `seconds` more of simulated time have passed. Waits add up exactly:
    // ten waits of 0.1 s are one second, whatever the frame rate.
    Status wait(double seconds);

    // ---- scenes ----
    // Replaces the current scene now (between frames); its objects start in the next frame.
    Status load(std::string_view scene);
    // The current scene's name.
    std::string scene() const;

    // ---- the finger (world units) ----
    // Down at the object, one frame, up, one frame. The finger goes to the middle of a UI
    // element's rect, else to the centre of the object's collider, else to its position.
    Status tap(std::string_view object);
    // Down on the object (where tap would touch it), then one step per frame in a straight line
    // to the target object's position (a UI element's middle), then up; each of those is
    // followed by one frame.
    Status drag(std::string_view object, std::string_view target, double seconds = default_drag_s);
    Status drag(std::string_view object, Vec2 to_world, double seconds = default_drag_s);
    // The same to a point of the screen, in pixels.
    Status drag_px(std::string_view object, Vec2 to_px, double seconds = default_drag_s);
    // Raw finger events, taken by the next frame (several may share one frame, in order).
    Status down(Vec2 world);
    Status move(Vec2 world);
    Status up();
    // The same in screen pixels (origin bottom-left), without a camera.
    void down_px(Vec2 px);
    void move_px(Vec2 px);
    // The back key (Escape, the phone's back button).
    void back();
    // Where a world point is on the screen, through the main camera.
    Status to_screen(Vec3 world, Vec2& px) const;
    // Where tap would touch the object, in screen pixels (origin bottom-left); fails when the
    // object is missing, switched off or has no place on the screen.
    Status where_px(std::string_view object, Vec2& px) const;

    // ---- components ----
    // Presses the object's Button as a finger would (its press handlers run); fails when the
    // button is switched off, disabled or not interactable.
    Status press(std::string_view button);
    // Calls the operation on every component of the object that has it (send_message).
    Status call(std::string_view object, std::string_view method, const Arg& arg = {});

    // ---- state ----
    // The object a script names: "name", "root/child" or "@Type" (see object_lookup.hpp).
    GameObject* find(std::string_view object, std::string* why = nullptr) const;
    // The object's state as one JSON object (see object_dump.hpp).
    Status dump(std::string_view object, nlohmann::json& out) const;
    // Every process-wide value the game registers (platform/core/globals.hpp).
    nlohmann::json globals() const;

    // ---- recording and replay ----
    // From now on every event (finger, back key, load, press, call) goes into `tape` with its
    // frame number. The caller fills in the tape's seed, start scene and settings first; the
    // frame rate is this automation's. When `live` is given, the header and each event are also
    // written there at once (so a run that is cut off still leaves its events behind).
    void record(InputTape& tape, std::ostream* live = nullptr);
    // Ends the recording: sets the tape's end frame and writes the end line.
    void stop_recording();
    // Feeds the tape's events at their frames and runs to its end frame. The engine must start
    // as the recorded run did (seed, scene, settings); the frame rates must match.
    Status replay(const InputTape& tape);

private:
    void step_frame();
    void settle();  // later waits count from now
    void note(TapeEvent e);
    Status apply(const TapeEvent& e);
    Status touch_point(const GameObject& obj, Vec2& px) const;
    Status checked_object(std::string_view query, GameObject*& out, bool must_be_active) const;

    Engine& engine_;
    double fps_;
    double origin_s_;  // the engine's unscaled time when this automation began
    std::uint64_t frames_ = 0;
    double wait_target_s_ = 0;  // simulated seconds since the start that waits have asked for
    InputTape* tape_ = nullptr;
    std::uint64_t record_base_ = 0;  // frames_ when the recording began
    std::ostream* live_ = nullptr;
    const std::atomic<bool>* interrupt_ = nullptr;
};

}  // namespace engine
