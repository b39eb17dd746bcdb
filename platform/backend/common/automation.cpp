/*
 * Turns scripted requests into finger events, button presses, method calls and scene loads on an
 * engine stepped at a fixed rate. Object names are resolved first, and finger targets then become
 * screen pixels; most events go through apply(), and note() stamps them with the current frame
 * number when a tape is recording. The engine advances only in step_frame(), so an event sent now
 * is seen by the frame that runs next. replay() sends taped loads, presses and calls back through
 * the public methods, and finger events through apply() and note(), so a replay can itself be
 * recorded.
 */
#include "platform/backend/common/automation.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/backend/common/object_dump.hpp"
#include "platform/backend/common/object_lookup.hpp"
#include "platform/backend/common/script_words.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/camera.hpp"
#include "platform/services/app_control.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {
namespace {

// Frames for a span of simulated time, not counting the last millionth of a frame that
// rounding may add.
std::uint64_t frames_for(double seconds, double fps) {
    // A product of 6.0000000001 drops just below 6 and rounds up to 6 frames, not 7, while 6.5
    // still gives 7. Zero seconds gives no frame.
    double f = std::ceil(seconds * fps - 1e-6);
    return f > 0 ? static_cast<std::uint64_t>(f) : 0;
}

// Zero passes, which suits wait(); drag_px() adds its own test for more than zero. The upper limit
// keeps one wait within 86.4 million frames at 1000 fps.
bool sane_duration(double s) {
    return std::isfinite(s) && s >= 0 && s <= Automation::max_wait_s;
}

// The text must be readable by replay(), which picks a parser by the argument's kind and takes
// only "true" as true. An object is kept as its path, because a pointer would mean nothing in
// another run.
std::string arg_text(const Arg& a) {
    switch (a.kind) {
        case Arg::Kind::None:
            return "";
        case Arg::Kind::Int:
            return std::to_string(a.i);
        case Arg::Kind::Float:
            return format_number(a.f);
        case Arg::Kind::Bool:
            return a.b ? "true" : "false";
        case Arg::Kind::String:
            return a.s;
        case Arg::Kind::Object:
            return json_io::object_path(a.obj);
    }
    return "";
}

// A vector field of a component read through the registry, so that this door needs no
// collider header.
bool vec_field(const Component& c, std::string_view name, Vec3& out) {
    const FieldInfo* f = c.type().field(name);
    if (!f) return false;
    nlohmann::json j;
    f->write(c, j);
    // Two numbers leave z at 0. On any failure out keeps its old value, so the caller can try
    // another field.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (const auto& x : j)
        if (!x.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    return true;
}

}  // namespace

// NaN and infinity become 60 because clamp would let NaN through; 0 becomes 1. The origin is read
// here, so an engine that has already run keeps its clock and frames count from that instant.
Automation::Automation(Engine& engine, double fps)
    : engine_(engine),
      fps_(std::isfinite(fps) ? std::clamp(fps, 1.0, 1000.0) : 60.0),
      origin_s_(engine.time().unscaled_time_s) {}

Automation::~Automation() {
    // The tape and the live stream are held by plain pointers and written to here, so both must
    // outlive the recording.
    stop_recording();
}

// ---- time ----

bool Automation::game_quit() const {
    const AppControl* control = engine_.find_subsystem<AppControl>();
    return control && control->quit_requested();
}

void Automation::step_frame() {
    // A refused frame leaves frames_ unchanged, so any loop that waits for frames_ to reach a
    // number must test game_quit() too or it would never end.
    if (game_quit()) return;
    // Each frame ends at exactly origin + frames / fps: the step is the difference to that
    // instant, so the clock does not drift by summing a step that no float holds exactly.
    ++frames_;
    // With an origin of 2 s at 60 fps, frame 90 ends at 2 + 90 / 60 = 3.5 s, whatever rounding the
    // earlier steps had.
    double target_s = origin_s_ + double(frames_) / fps_;
    double dt = target_s - engine_.time().unscaled_time_s;
    if (!(dt > 0)) dt = 1.0 / fps_;  // someone moved the clock; keep going at the rate
    engine_.step(dt);
    // Kept current on every frame, so quiet frames after the last event count towards the tape's
    // length.
    if (tape_) tape_->end_frame = frames_ - record_base_;
}

void Automation::settle() {
    // Frames run outside wait() must move its target too. After 7 single frames at 60 fps a wait
    // of 0.1 s should end at frame 13; with the target still at 0 it would ask for frame 6 and run
    // nothing.
    wait_target_s_ = double(frames_) / fps_;
}

void Automation::step() {
    step_frame();
    settle();
}

void Automation::step_frames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) step_frame();
    settle();
}

Status Automation::wait(double seconds) {
    if (!sane_duration(seconds))
        return Status::fail("wait needs a time from 0 to " + format_number(max_wait_s) +
                            " seconds, not " + format_number(seconds));
    // Adding up seconds instead of frames keeps short waits exact. At 60 fps, waits of 0.01 s
    // reach targets of 0.6, 1.2 and 1.8 frames, so the first two run one frame each and the third
    // none; ten of them make 6 frames, not 10.
    wait_target_s_ += seconds;
    std::uint64_t want = frames_for(wait_target_s_, fps_);
    // A quitting game ends the wait with success, while an interrupt, looked at before each frame,
    // makes it fail.
    while (frames_ < want && !game_quit()) {
        if (interrupted()) return Status::fail("interrupted");
        step_frame();
    }
    return Status::ok();
}

// ---- scenes ----

Status Automation::load(std::string_view scene) {
    SceneProvider* provider = engine_.scene_provider();
    if (!provider) return Status::fail("no scenes are available (no scene provider is set)");
    // Checked before anything changes, so an unknown name leaves the current scene alone and never
    // reaches the tape.
    if (!provider->resolve(scene))
        return Status::fail("no scene named '" + std::string(scene) + "' in the scene index");
    TapeEvent e{.kind = TapeEvent::Kind::Load, .target = std::string(scene)};
    Status s = apply(e);
    if (s) note(std::move(e));
    return s;
}

std::string Automation::scene() const {
    return engine_.active_scene().name;
}

// ---- the finger ----

Status Automation::to_screen(Vec3 world, Vec2& px) const {
    Camera* cam = Camera::main(engine_);
    if (!cam) return Status::fail("there is no enabled camera, so no point is on the screen");
    // px is written before it is checked, so callers may use it only when the status is ok.
    px = cam->world_to_screen(world).xy();
    if (!std::isfinite(px.x) || !std::isfinite(px.y))
        return Status::fail("the camera cannot place that point on the screen");
    return Status::ok();
}

Status Automation::checked_object(std::string_view query, GameObject*& out,
                                  bool must_be_active) const {
    std::string why;
    out = find(query, &why);
    if (!out) return Status::fail(why);
    // Finger actions ask for an active object. press(), call(), dump() and the target of a drag do
    // not; press() makes the test itself with its own message.
    if (must_be_active && !out->active_in_hierarchy())
        return Status::fail("object '" + json_io::object_path(out) +
                            "' is not active, so a finger cannot reach it");
    return Status::ok();
}

Status Automation::touch_point(const GameObject& obj, Vec2& px) const {
    // A user-interface element lives in screen pixels: the middle of its rect.
    if (RectLayout* layout = obj.get_component<RectLayout>()) {
        UiRect r = layout->screen_rect();
        if (r.empty())
            return Status::fail("the element '" + json_io::object_path(&obj) +
                                "' has no size on the screen");
        px = r.center();
        return Status::ok();
    }
    Vec3 world = obj.transform().position();
    // A collider's centre is local to its object, so transform_point() carries it into the world.
    // A missing collider, or one whose field is not a vector, falls through to the next case and
    // finally to the plain position.
    Vec3 offset;
    if (const Component* c = obj.get_component("BoxCollider"); c && vec_field(*c, "center", offset))
        world = obj.transform().transform_point(offset);
    else if (const Component* c2 = obj.get_component("BoxCollider2D");
             c2 && vec_field(*c2, "offset", offset))
        world = obj.transform().transform_point(offset);
    return to_screen(world, px);
}

Status Automation::where_px(std::string_view object, Vec2& px) const {
    GameObject* obj = nullptr;
    if (Status s = checked_object(object, obj, true); !s) return s;
    return touch_point(*obj, px);
}

Status Automation::tap(std::string_view object) {
    GameObject* obj = nullptr;
    if (Status s = checked_object(object, obj, true); !s) return s;
    Vec2 px;
    if (Status s = touch_point(*obj, px); !s) return s;
    // All checks come before the first event, so a failed tap sends nothing. The frame between
    // down and up lets the game see the finger held.
    down_px(px);
    step_frame();
    up();
    step_frame();
    settle();
    return Status::ok();
}

Status Automation::drag(std::string_view object, std::string_view target, double seconds) {
    GameObject* to = nullptr;
    if (Status s = checked_object(target, to, false); !s) return s;
    Vec2 to_px;
    // Unlike the start of the drag, a target in the world is its position and not its collider's
    // centre.
    if (to->get_component<RectLayout>()) {
        if (Status s = touch_point(*to, to_px); !s) return s;
    } else if (Status s = to_screen(to->transform().position(), to_px); !s) {
        return s;
    }
    return drag_px(object, to_px, seconds);
}

Status Automation::drag(std::string_view object, Vec2 to_world, double seconds) {
    // The end point becomes pixels once, before the drag starts, so a camera that moves during the
    // drag does not shift it.
    Vec2 to_px;
    if (Status s = to_screen(to_world, to_px); !s) return s;
    return drag_px(object, to_px, seconds);
}

Status Automation::drag_px(std::string_view object, Vec2 to_px, double seconds) {
    if (!sane_duration(seconds) || seconds <= 0)
        return Status::fail("a drag needs a time above 0 and up to " + format_number(max_wait_s) +
                            " seconds");
    GameObject* obj = nullptr;
    if (Status s = checked_object(object, obj, true); !s) return s;
    Vec2 from_px;
    if (Status s = touch_point(*obj, from_px); !s) return s;
    // 0.5 s at 60 fps gives 30 moves, and 32 frames with those after down and up. A time too short
    // for a frame still gets one move.
    std::uint64_t steps = std::max<std::uint64_t>(1, std::llround(seconds * fps_));
    down_px(from_px);
    step_frame();
    for (std::uint64_t i = 1; i <= steps; ++i) {
        float t = float(double(i) / double(steps));
        // Going from x = 100 to 400 in 30 steps, step 15 is at 250. The last step uses the end
        // point itself, so float rounding cannot leave the finger beside it.
        move_px(i == steps ? to_px : from_px + (to_px - from_px) * t);
        step_frame();
    }
    up();
    step_frame();
    settle();
    return Status::ok();
}

Status Automation::down(Vec2 world) {
    Vec2 px;
    if (Status s = to_screen(world, px); !s) return s;
    down_px(px);
    return Status::ok();
}

Status Automation::move(Vec2 world) {
    Vec2 px;
    if (Status s = to_screen(world, px); !s) return s;
    move_px(px);
    return Status::ok();
}

Status Automation::up() {
    TapeEvent e{.kind = TapeEvent::Kind::Up};
    // The status can be dropped: apply() has no way to fail for finger events or the back key.
    apply(e);
    note(std::move(e));
    return Status::ok();
}

void Automation::down_px(Vec2 px) {
    TapeEvent e{.kind = TapeEvent::Kind::Down, .px = px};
    apply(e);
    note(std::move(e));
}

void Automation::move_px(Vec2 px) {
    TapeEvent e{.kind = TapeEvent::Kind::Move, .px = px};
    apply(e);
    note(std::move(e));
}

void Automation::back() {
    TapeEvent e{.kind = TapeEvent::Kind::Back};
    apply(e);
    note(std::move(e));
}

// ---- components ----

Status Automation::press(std::string_view button) {
    GameObject* obj = nullptr;
    if (Status s = checked_object(button, obj, false); !s) return s;
    Button* b = obj->get_component<Button>();
    const std::string path = json_io::object_path(obj);
    if (!b) return Status::fail("object '" + path + "' has no Button");
    // What would keep a finger's press from counting.
    if (!obj->active_in_hierarchy())
        return Status::fail("button '" + path + "' is not active, so it cannot be pressed");
    if (!b->enabled()) return Status::fail("the Button of '" + path + "' is disabled");
    if (!b->interactable) return Status::fail("button '" + path + "' is not interactable");
    // The tape keeps the name as the caller gave it, so a replay looks the button up in the same
    // way.
    TapeEvent e{.kind = TapeEvent::Kind::Press, .target = std::string(button)};
    Status s = apply(e);
    if (s) note(std::move(e));
    return s;
}

Status Automation::call(std::string_view object, std::string_view method, const Arg& arg) {
    GameObject* obj = nullptr;
    if (Status s = checked_object(object, obj, false); !s) return s;
    // Say what is wrong before calling anything: no such operation, or not that argument.
    const MethodInfo* found = nullptr;
    // The first live component with the operation is enough to prove it exists, and its declared
    // argument kind serves the message below.
    for (const auto& c : obj->components())
        if (!c->is_removed())
            if (const MethodInfo* m = c->type().method(method)) {
                found = m;
                break;
            }
    if (!found)
        return Status::fail("no component of '" + json_io::object_path(obj) +
                            "' has an operation '" + std::string(method) + "'");
    if (arg.kind == Arg::Kind::Object && !arg.obj)
        return Status::fail("the object argument is missing");
    // A missing operation is already ruled out, so a count of 0 is reported as an argument of the
    // wrong kind. Only a call that reached something is put on the tape.
    int n = obj->send_message(method, arg);
    if (n == 0)
        return Status::fail("operation '" + std::string(method) + "' of '" +
                            json_io::object_path(obj) + "' takes " + Arg::kind_name(found->arg) +
                            ", not " + Arg::kind_name(arg.kind));
    note(TapeEvent{.kind = TapeEvent::Kind::Call,
                   .target = std::string(object),
                   .method = std::string(method),
                   .arg_kind = arg.kind,
                   .arg = arg_text(arg)});
    return Status::ok();
}

// ---- state ----

GameObject* Automation::find(std::string_view object, std::string* why) const {
    return find_named_object(engine_, object, why);
}

Status Automation::dump(std::string_view object, nlohmann::json& out) const {
    GameObject* obj = nullptr;
    if (Status s = checked_object(object, obj, false); !s) return s;
    out = dump_object(*obj);
    return Status::ok();
}

nlohmann::json Automation::globals() const {
    nlohmann::json out;
    globals::dump(out);
    return out;
}

// ---- recording and replay ----

void Automation::note(TapeEvent e) {
    if (!tape_) return;
    // The number is how many frames have finished since recording began. An event sent after 90
    // frames gets 90, and replay() runs 90 frames before sending it.
    e.frame = frames_ - record_base_;
    // The line must be written before the event is moved into the tape on the next line.
    if (live_) *live_ << InputTape::event_line(e) << '\n' << std::flush;
    tape_->events.push_back(std::move(e));
    tape_->end_frame = frames_ - record_base_;
}

void Automation::record(InputTape& tape, std::ostream* live) {
    // An earlier recording has to end first, while record_base_ still holds its own starting
    // frame.
    stop_recording();
    tape_ = &tape;
    live_ = live;
    // The header written to the live stream below contains the rate, so this is set before it.
    tape.fps = fps_;
    tape.events.clear();
    tape.end_frame = 0;
    tape.complete = true;
    // Frame numbers count from here.
    record_base_ = frames_;
    if (live_) *live_ << tape.header_text() << std::flush;
}

void Automation::stop_recording() {
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (!tape_) return;
    tape_->end_frame = frames_ - record_base_;
    if (live_) *live_ << InputTape::end_line(tape_->end_frame) << '\n' << std::flush;
    tape_ = nullptr;
    live_ = nullptr;
}

Status Automation::apply(const TapeEvent& e) {
    switch (e.kind) {
        case TapeEvent::Kind::Down:
            engine_.subsystem<Input>().pointer_down(e.px);
            break;
        case TapeEvent::Kind::Move:
            engine_.subsystem<Input>().pointer_move(e.px);
            break;
        case TapeEvent::Kind::Up:
            engine_.subsystem<Input>().pointer_up();
            break;
        case TapeEvent::Kind::Back:
            engine_.subsystem<Input>().back_key();
            break;
        case TapeEvent::Kind::Load:
            engine_.load_scene_now(e.target);
            break;
        case TapeEvent::Kind::Press: {
            GameObject* obj = find(e.target);
            // The button is looked up again by name and pressed through its registered operation.
            // The checks for active, enabled and interactable are in press(), which replay() also
            // uses.
            Component* b = obj ? obj->get_component("Button") : nullptr;
            if (!b || !b->call("press")) return Status::fail("cannot press '" + e.target + "'");
            break;
        }
        case TapeEvent::Kind::Call:
            break;  // calls are made by call() itself
    }
    return Status::ok();
}

Status Automation::replay(const InputTape& tape) {
    // Frame numbers stand for the same moments only at the same rate: frame 90 is 1.5 s at 60 fps
    // but 3 s at 30.
    if (std::abs(tape.fps - fps_) > 1e-9)
        return Status::fail("the tape was recorded at " + format_number(tape.fps) +
                            " frames per second, this run goes at " + format_number(fps_));
    // Tape frames count from the start of the replay, so frames stepped before it do not matter.
    std::uint64_t base = frames_;
    int failures = 0;
    for (const TapeEvent& e : tape.events) {
        while (frames_ - base < e.frame && !interrupted() && !game_quit()) step_frame();
        // A quit ends the replay without counting as a failure; the events that remain are not
        // sent.
        if (game_quit()) break;
        if (interrupted()) return Status::fail("interrupted");
        Status s = Status::ok();
        if (e.kind == TapeEvent::Kind::Call) {
            Arg arg;
            std::string why;
            switch (e.arg_kind) {
                case Arg::Kind::None:
                    break;
                case Arg::Kind::Int:
                    arg = Arg::of(int(parse_integer(e.arg).value_or(0)));
                    break;
                case Arg::Kind::Float:
                    arg = Arg::of(float(parse_number(e.arg).value_or(0)));
                    break;
                case Arg::Kind::Bool:
                    arg = Arg::of(e.arg == "true");
                    break;
                case Arg::Kind::String:
                    arg = Arg::of(e.arg);
                    break;
                case Arg::Kind::Object:
                    // An object that cannot be found becomes an empty object argument, which
                    // call() refuses, so the step counts as failed and the replay goes on.
                    if (GameObject* o = find(e.arg, &why))
                        arg = Arg::of(*o);
                    else
                        arg = Arg{.kind = Arg::Kind::Object};
                    break;
            }
            s = call(e.target, e.method, arg);
        } else if (e.kind == TapeEvent::Kind::Press) {
            s = press(e.target);
        } else if (e.kind == TapeEvent::Kind::Load) {
            s = load(e.target);
        } else {
            // Taped positions are already pixels, so no camera is involved. note() does nothing
            // unless this run is being recorded too.
            apply(e);
            note(e);
        }
        // One failed step does not stop the replay; the count turns the final status into a
        // failure.
        if (!s) {
            ++failures;
            log::warn("replay: frame ", e.frame, ": ", s.error());
        }
    }
    while (frames_ - base < tape.end_frame && !interrupted() && !game_quit()) step_frame();
    settle();
    if (interrupted()) return Status::fail("interrupted");
    if (failures > 0)
        return Status::fail(std::to_string(failures) +
                            " recorded steps could not be done again; the run has gone its "
                            "own way (see the log)");
    return Status::ok();
}

}  // namespace engine
