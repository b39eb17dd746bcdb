#pragma once
// Particle effects simulated on the CPU (stars, hearts, confetti, crumbs, pours) and drawn in the
// sprite batch. Emission follows the scene data: a rate over time and timed bursts within a cycle
// of `duration` seconds (repeated when looping); each particle lives, moves, falls, fades through
// `color_over_life` and shrinks or grows towards `size_over_life` times its start size.
//
// The shapes emit in the object's x/y plane: 0 circle (from inside the radius, outwards),
// 1 cone (from a disc of the radius across x, upwards along local +y, spread by `angle` degrees
// to each side), 2 box (from inside `box_size`, upwards along local +y).
// Random numbers come from the engine's seeded Random, so a run repeats exactly.
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/render/render_slot.hpp"

namespace engine {

class Random;

// A value picked uniformly in [min, max] for each particle; in scene data a number or [min, max].
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float pick(Random& random) const;
    bool operator==(const FloatRange&) const = default;
};

// `count` particles at once, `time_s` seconds into each cycle. Scene data: {"time": t, "count": n}
// or [t, n].
struct ParticleBurst {
    float time_s = 0;
    int count = 10;
    bool operator==(const ParticleBurst&) const = default;
};

template <>
struct FieldTraits<FloatRange> {
    static bool read(FloatRange& v, const Json& j, FieldContext& ctx);
    static void write(const FloatRange& v, Json& out);
    static void remap(FloatRange&, const CopyMap&) {}
};
template <>
struct FieldTraits<ParticleBurst> {
    static bool read(ParticleBurst& v, const Json& j, FieldContext& ctx);
    static void write(const ParticleBurst& v, Json& out);
    static void remap(ParticleBurst&, const CopyMap&) {}
};

class ParticleSystem : public Component {
public:
    enum Shape : int { Circle = 0, Cone = 1, Box = 2 };

    // Length of one emission cycle, seconds.
    float duration = 5;
    // Starts a new cycle after each one; otherwise emission ends after one.
    bool looping = true;
    // Plays whenever the component is enabled.
    bool play_on_awake = true;
    // Particles a second while emitting.
    float rate_over_time = 10;
    std::vector<ParticleBurst> bursts;
    FloatRange start_lifetime{5};  // seconds
    FloatRange start_speed{5};     // world units a second
    FloatRange start_size{1};      // world units across
    // Straight RGBA; settable from code (the pours take the jelly's colour).
    Color start_color = Color::white();
    // Multiplies the start colour over the particle's life, keys evenly spaced; empty = white.
    std::vector<Color> color_over_life;
    // Size at the end of life as a factor of the start size (linear in between).
    float size_over_life = 1;
    // Multiplies the world's 9.81 units/s² downwards.
    float gravity = 0;
    // A Shape value.
    int shape = Cone;
    float angle = 25;  // cone half-angle, degrees
    float radius = 1;  // circle and cone radius, world units
    Vec3 box_size{1, 1, 0};
    // World space: particles stay where they were born when the object moves; local space: they
    // move with it.
    bool world_space = false;
    // Live particles at most.
    int max_particles = 1000;
    // Empty: plain squares of the colour.
    Picture picture;
    // Drawing order, as for sprites.
    int order = 0;

    // Starts emitting from the start of a cycle. While still emitting it does nothing.
    void play();
    // Emission stops; live particles finish their lives.
    void stop();
    // Removes every live particle.
    void clear();
    // Emitting, or (not stopped) still showing particles of the last cycle.
    bool is_playing() const { return playing_.on; }
    bool is_emitting() const { return emitting_.on; }
    int particle_count() const { return static_cast<int>(state_.particles.size()); }

    // Advances by dt_s (the renderer calls it in the animation phase).
    void simulate(float dt_s);

    // One live particle, in world units (or local units in local space).
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age_s;
        float lifetime_s;
        float size;
        Color color;
    };
    const std::vector<Particle>& particles() const { return state_.particles; }
    // Bounds of the live particles' centres in simulation space (x/y) and the largest size any
    // of them has now; false when there are none.
    bool sim_bounds(Vec2& min, Vec2& max, float& max_size) const;
    // A particle's size now (its start size through size_over_life).
    float size_now(const Particle& p) const {
        float t = p.lifetime_s > 0 ? p.age_s / p.lifetime_s : 1.0f;
        return p.size * lerp(1.0f, size_over_life, t);
    }
    // The colour factor at `t` (0..1) of a life.
    Color life_color(float t) const;

    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<ParticleSystem>& s);

private:
    template <class T>
    friend class SlotList;
    // Run state: a copy of the component starts afresh.
    struct State {
        std::vector<Particle> particles;
        double cycle_s = 0;
        double emit_debt = 0;
        std::vector<bool> burst_done;
        Vec2 min{}, max{};
        float max_size = 0;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    struct Flag {
        bool on = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    };
    void emit(int n, Random& random);
    void restart_cycle();

    State state_;
    Flag playing_, emitting_;
    RenderSlot slot_;
};

}  // namespace engine
