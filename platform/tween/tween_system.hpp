#pragma once
// The tween runner: every running tween of both styles (keyed:: and chain()) in one flat list,
// advanced once a frame in Phase::Tweens by the frame's game time.
//
// Timing: a tween's delay counts from its creation; it starts (takes its start values, and for a
// keyed tween ends the running keyed tween of the same kind on the object) on the first frame
// at or after the delay, and lands exactly on its end value on the frame at or after
// creation + delay + duration (1e-9 s of slack), where its completion runs too. A tween created
// during this phase (in a completion) is looked at in the same pass, at elapsed time 0.
//
// Tweens keep running while their object is switched off; a tween whose object is destroyed (or
// being destroyed) ends silently, without its completion.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"
#include "platform/tween/ease.hpp"

namespace engine {

// What a tween does when it reaches its end: stop (None), start over from its start values
// (Restart), or run backwards and forwards (PingPong; Yoyo is the chained style's name for it).
enum class Loop : std::uint8_t { None, Restart, PingPong, Yoyo = PingPong };

// The value a tween drives.
enum class TweenProp : std::uint8_t { Position, Rotation, Scale, Path, Jump, Alpha, Timer };
// How the given value becomes the end value when the tween starts: the end itself (To), added to
// the start (Add), times the start per axis (Multiply), or an angle reached the short way round
// per axis (AngleTo).
enum class TweenMode : std::uint8_t { To, Add, Multiply, AngleTo };
// Keyed tweens of the same kind on one object replace each other.
enum class TweenKind : std::uint8_t { Move, Rotate, Scale, None };

// A target of a move, turn or scale: three values, or two (x and y; z is left as it is), or
// none. Reads as {x, y, z}, {x, y}, a Vec3 or a Vec2 at the call site.
struct TweenTarget {
    Vec3 v{};
    // The axes given: 7 for three values, 3 for two, 0 for none.
    std::uint8_t axes = 0;
    TweenTarget() = default;
    TweenTarget(float x, float y) : v(x, y, 0), axes(3) {}
    TweenTarget(float x, float y, float z) : v(x, y, z), axes(7) {}
    TweenTarget(Vec3 p) : v(p), axes(7) {}
    TweenTarget(Vec2 p) : v(p), axes(3) {}
    explicit operator bool() const { return axes != 0; }
};

// What a new tween does; filled in by keyed:: and chain().
struct TweenDesc {
    TweenProp prop = TweenProp::Position;
    TweenMode mode = TweenMode::To;
    // Bit 0 x, bit 1 y, bit 2 z: the axes driven; the others keep whatever they are each frame.
    std::uint8_t axes = 7;
    Vec3 value{};
    // Local position / rotation instead of world (scale is always local).
    bool local = false;
    double time_s = 1;
    // Units (degrees) per second; used instead of time_s when > 0, measured when it starts.
    double speed = 0;
    double delay_s = 0;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    // Times through the curve; -1 = forever (never completes).
    int cycles = 1;
    // Keyed tweens replace each other by kind; chained ones (kind None) never do.
    TweenKind kind = TweenKind::None;
    float jump_power = 0;
    int jump_count = 0;
};

class TweenSystem : public Subsystem {
public:
    using Id = std::uint64_t;

    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void run(Phase phase) override;
    // The scene's named paths go with it.
    void on_scene_unloading() override;

    // ---- named paths (the scene loader hands each "paths" entry here) ----
    // Registers (or replaces) a path of world points for move_path.
    void set_path(std::string name, std::vector<Vec3> points);
    // The points of a path, or nullptr when the scene has none of that name.
    const std::vector<Vec3>* find_path(std::string_view name) const;
    void clear_paths() { paths_.clear(); }

    // ---- queries ----
    // Tweens of the object that are waiting for their delay or running (both styles).
    int count(const GameObject& obj) const;
    // As count, only keyed tweens of one kind.
    int count(const GameObject& obj, TweenKind kind) const;
    // Every tween that is waiting or running.
    std::size_t size() const;

    // ---- stopping (without completions) ----
    // Ends the object's keyed tweens of that kind, waiting or running.
    void stop_keyed(const GameObject& obj, TweenKind kind);
    // Ends all of the object's keyed tweens.
    void stop_keyed(const GameObject& obj);
    // Ends all of the object's chained tweens.
    void stop_chained(const GameObject& obj);

    // ---- used by keyed:: and chain() ----
    // Adds a tween on obj; 0 when it cannot run (the reason is logged, naming `who`).
    Id add(GameObject& obj, const TweenDesc& desc, const char* who);
    // The tween's settings, while it has not started yet; nullptr once it has started or ended.
    // `hint` is where add() put it (a position in the list; checked, then searched).
    TweenDesc* waiting(Id id, std::size_t hint);
    // The position in the list where add() put the last tween.
    std::size_t last_index() const { return tweens_.empty() ? 0 : tweens_.size() - 1; }
    // A completion by method name: target.send_message(method, arg). An empty target means the
    // tweened object. Warns at once when the target has no component with that operation.
    void set_completion_call(Id id, std::string method, Ref<GameObject> target, Arg arg,
                             const char* who);
    // A completion callback (chained style).
    void set_completion(Id id, std::function<void()> callback);
    // The points a Path tween follows after its start position.
    void set_path_points(Id id, std::vector<Vec3> points);

private:
    struct Tween {
        Ref<GameObject> obj;
        Id id = 0;
        double created_s = 0;
        TweenDesc d;
        // Filled when it starts.
        Vec3 from{}, end{}, land{};
        double duration_s = 0;
        std::uint32_t epoch = 0;  // the object's stop count for this style/kind at creation
        std::uint32_t extra = kNoExtra;
        bool started = false;
        bool dead = false;
    };
    // Rarely needed, bulky data of a tween, kept out of the list that is walked every frame.
    struct Extra;
    // Per object (by handle slot): stop counts and the running keyed tween of each kind.
    struct ObjectState {
        std::uint32_t gen = 0;
        std::uint32_t keyed_epoch[3] = {0, 0, 0};
        std::uint32_t chain_epoch = 0;
        Id owner[3] = {0, 0, 0};
    };
    static constexpr std::uint32_t kNoExtra = 0xffffffffu;

    // The object's state, made (or reset for a new owner of the slot) when needed.
    ObjectState* make_state(const GameObject& obj);
    // The object's state, or nullptr when no tween was ever made for it.
    ObjectState* find_state(const GameObject& obj);
    bool live(const Tween& t) const;
    Tween* find(Id id, std::size_t hint);
    Extra& extra_for(Tween& t);
    void release_extra(Tween& t);
    void kill(Tween& t);
    bool start(Tween& t, GameObject& obj);
    // Sets the value for `active` seconds after the start; true when the tween has ended.
    bool advance(Tween& t, GameObject& obj, double active_s);
    void apply(Tween& t, GameObject& obj, Vec3 v, float linear_phase);
    Vec3 read(const Tween& t, GameObject& obj) const;
    void finish(std::size_t index);

    Engine& engine_;
    std::vector<Tween> tweens_;
    std::vector<std::unique_ptr<Extra>> extras_;
    std::vector<std::uint32_t> free_extras_;
    std::vector<ObjectState> states_;
    std::size_t dead_ = 0;
    Id next_id_ = 1;
    std::unordered_map<std::string, std::vector<Vec3>> paths_;
    std::unordered_set<std::string> warned_methods_;
};

}  // namespace engine
