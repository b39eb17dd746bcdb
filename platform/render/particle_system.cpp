/*
 * Runs a particle emitter: simulate() ages and moves the live particles, then walks the emission
 * cycle over the same time span, calling emit() for the steady rate and the bursts, and last
 * stores the bounds that sim_bounds() hands out. play() and stop() set the flags that steer this,
 * emitting_ for making new particles and playing_ for the effect as a whole. Enabling the
 * component adds it to the Renderer and disabling takes it out and empties it. The FieldTraits
 * functions convert ranges and bursts from and to JSON.
 */
#include "platform/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

namespace engine {
namespace {
// Scaled by the gravity field: 1 gives a downward pull of 9.81 units per second squared, and a
// negative value makes particles rise.
constexpr float kGravity = 9.81f;
// A frame longer than this many cycles (a stall, a huge fast-forward step) emits only these.
constexpr int kMaxCyclesPerStep = 64;
// Upper bound for max_particles, and for the particles taken out of emit_debt at once.
constexpr int kParticleLimit = 100000;
}  // namespace

// A range without width draws no random number, so turning a fixed value into a real range shifts
// every later draw from the same generator.
float FloatRange::pick(Random& random) const {
    return max > min ? random.range(min, max) : min;
}

// Accepts 2 as {2, 2} and sorts a list, so [3, 1] becomes {1, 3}. v is written only once all
// numbers have been read.
bool FieldTraits<FloatRange>::read(FloatRange& v, const Json& j, FieldContext& ctx) {
    if (j.is_number()) {
        float f = 0;
        if (!FieldTraits<float>::read(f, j, ctx)) return false;
        v = {f, f};
        return true;
    }
    if (j.is_array() && j.size() == 2) {
        float a = 0, b = 0;
        if (!FieldTraits<float>::read(a, j[0], ctx) || !FieldTraits<float>::read(b, j[1], ctx))
            return false;
        v = {std::min(a, b), std::max(a, b)};
        return true;
    }
    ctx.error("expected a number or a list [min, max]");
    return false;
}

// Equal ends are written as a bare number, which read() turns back into the same range.
void FieldTraits<FloatRange>::write(const FloatRange& v, Json& out) {
    if (v.min == v.max)
        out = v.min;
    else
        out = Json::array({v.min, v.max});
}

// Takes either {"time": 0.5, "count": 20} or [0.5, 20]. An unknown key is reported but does not
// end the reading; a missing, unreadable or negative value does, and v then keeps its old value.
bool FieldTraits<ParticleBurst>::read(ParticleBurst& v, const Json& j, FieldContext& ctx) {
    const Json* time = nullptr;
    const Json* count = nullptr;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "time")
                time = &it.value();
            else if (it.key() == "count")
                count = &it.value();
            else
                ctx.error("unknown burst key '" + it.key() + "' (a burst has time and count)");
        }
    } else if (j.is_array() && j.size() == 2) {
        time = &j[0];
        count = &j[1];
    }
    if (!time || !count) {
        ctx.error("expected a burst {\"time\": seconds, \"count\": particles} or [time, count]");
        return false;
    }
    ParticleBurst b;
    if (!FieldTraits<float>::read(b.time_s, *time, ctx) ||
        !FieldTraits<int>::read(b.count, *count, ctx))
        return false;
    if (b.count < 0 || b.time_s < 0) {
        ctx.error("a burst needs a time and a count of at least 0");
        return false;
    }
    v = b;
    return true;
}

void FieldTraits<ParticleBurst>::write(const ParticleBurst& v, Json& out) {
    out = Json{{"time", v.time_s}, {"count", v.count}};
}

// While emission is on this does nothing, so a repeated call does not restart the cycle. Particles
// left from an earlier run stay.
void ParticleSystem::play() {
    if (emitting_.on) return;
    playing_.on = true;
    emitting_.on = true;
    restart_cycle();
}

// Clears both flags at once and leaves the live particles in the list. When a cycle runs out by
// itself, playing_ stays on until the last particle has died.
void ParticleSystem::stop() {
    emitting_.on = false;
    playing_.on = false;
}

void ParticleSystem::clear() {
    state_.particles.clear();
}

void ParticleSystem::restart_cycle() {
    state_.cycle_s = 0;
    state_.emit_debt = 0;
    state_.burst_done.assign(bursts.size(), false);
}

// The colours are spread evenly over the life. With three colours, t = 0.75 gives f = 1.5, halfway
// between the second and the third. Capping i at n - 2 lets t = 1 use the last pair with a
// fraction of 1 instead of reading past the end.
Color ParticleSystem::life_color(float t) const {
    std::size_t n = color_over_life.size();
    if (n == 0) return Color::white();
    if (n == 1) return color_over_life[0];
    float f = std::clamp(t, 0.0f, 1.0f) * float(n - 1);
    std::size_t i = std::min(std::size_t(f), n - 2);
    return lerp(color_over_life[i], color_over_life[i + 1], f - float(i));
}

// Adds up to n particles, fewer when the limit is near; a count of zero or less adds none.
void ParticleSystem::emit(int n, Random& random) {
    int limit = std::clamp(max_particles, 0, kParticleLimit);
    n = std::min(n, limit - particle_count());
    if (n <= 0) return;
    const Affine& world = transform().world();
    Quat rot = transform().rotation();
    float world_scale = std::fabs(transform().lossy_scale().x);
    for (int i = 0; i < n; ++i) {
        Vec3 pos, dir;
        switch (shape) {
            case Circle: {
                // The square root spreads the points evenly over the disc: a draw of 0.25 gives
                // half the radius, which encloses a quarter of the area.
                float r = radius * std::sqrt(random.value());
                float a = random.range(0.0f, 2 * kPi);
                dir = {std::cos(a), std::sin(a), 0};
                pos = dir * r;
                break;
            }
            case Box: {
                pos = {(random.value() - 0.5f) * box_size.x, (random.value() - 0.5f) * box_size.y,
                       0};
                dir = {0, 1, 0};
                break;
            }
            default: {  // cone
                pos = {radius * random.range(-1.0f, 1.0f), 0, 0};
                float a = angle * kDegToRad * random.range(-1.0f, 1.0f);
                dir = {std::sin(a), std::cos(a), 0};
                break;
            }
        }
        float speed = start_speed.pick(random);
        float life = start_lifetime.pick(random);
        float size = start_size.pick(random);
        // Written this way round so that NaN is dropped along with zero and negative lifetimes.
        if (!(life > 0)) continue;
        // World-space particles are fixed at birth and do not follow the emitter afterwards. The
        // direction is rotated but not scaled, so the speed stays in world units, while the size
        // takes the scale of the x axis.
        if (world_space) {
            pos = world.apply(pos);
            dir = rot.rotate(dir);
            size *= world_scale;
        }
        state_.particles.push_back({pos, dir * speed, 0.0f, life, size, start_color});
    }
}

void ParticleSystem::simulate(float dt_s) {
    if (!(dt_s > 0)) return;
    auto& ps = state_.particles;
    if (!ps.empty()) {
        Vec3 g{0, -gravity * kGravity, 0};
        // Local particles are stored in the emitter's axes, so gravity is turned into those axes
        // to keep pointing down in the world.
        if (!world_space) g = transform().rotation().inverse().rotate(g);
        std::erase_if(ps, [dt_s](Particle& p) {
            p.age_s += dt_s;
            return p.age_s >= p.lifetime_s;
        });
        for (Particle& p : ps) {
            // Velocity comes first and the move uses the new value: from rest with gravity 1 and a
            // step of 0.1 s, velocity becomes -0.981 and the move is -0.0981. Particles emitted
            // further down wait for the next step to age and move.
            p.velocity += g * dt_s;
            p.position += p.velocity * dt_s;
        }
    }
    if (emitting_.on) {
        Random& random = Engine::current().random();
        // The bursts list may have changed length since the cycle began; added entries count as
        // not fired yet.
        if (state_.burst_done.size() != bursts.size())
            state_.burst_done.resize(bursts.size(), false);
        // The lower bound keeps a zero or negative duration from giving a cycle that the loop
        // below could not advance through.
        double cycle = std::max(0.01f, duration);
        double t0 = state_.cycle_s, t1 = state_.cycle_s + dt_s;
        // Each pass covers the part of the step inside one cycle. With a duration of 1, cycle_s at
        // 0.9 and a step of 0.3, the first pass covers 0.9 to 1.0 and the second 0 to 0.2.
        for (int cycles = 0;; ++cycles) {
            double end = std::min(t1, cycle);
            if (rate_over_time > 0) {
                // The debt carries fractions between steps: a rate of 10 over 0.25 s owes 2.5, so
                // 2 are emitted, and the next such step owes 3. The cap keeps the conversion to
                // int in range.
                state_.emit_debt += double(rate_over_time) * (end - t0);
                int n = static_cast<int>(std::min(state_.emit_debt, double(kParticleLimit)));
                state_.emit_debt -= n;
                emit(n, random);
            }
            for (std::size_t i = 0; i < bursts.size(); ++i)
                if (!state_.burst_done[i] && bursts[i].time_s < end) {
                    // Marked as fired even if emit() has no room, so a full system does not retry
                    // the burst. The strict comparison means that a burst timed at the cycle's end
                    // or later does not fire.
                    state_.burst_done[i] = true;
                    emit(bursts[i].count, random);
                }
            if (t1 < cycle) {
                state_.cycle_s = t1;
                break;
            }
            if (!looping || cycles + 1 >= kMaxCyclesPerStep) {
                if (looping) {
                    restart_cycle();  // too far behind: start over from now
                } else {
                    emitting_.on = false;
                }
                break;
            }
            t1 -= cycle;
            t0 = 0;
            restart_cycle();
        }
    }
    if (!emitting_.on && ps.empty()) playing_.on = false;

    // Bounds cover the particle centres; the largest size is kept apart for the caller to widen
    // them. With no particles the old values stay, and sim_bounds() returns false instead of
    // giving them out.
    if (!ps.empty()) {
        Vec2 lo{ps[0].position.x, ps[0].position.y}, hi = lo;
        float biggest = 0;
        for (const Particle& p : ps) {
            lo.x = std::min(lo.x, p.position.x), lo.y = std::min(lo.y, p.position.y);
            hi.x = std::max(hi.x, p.position.x), hi.y = std::max(hi.y, p.position.y);
            biggest = std::max(biggest, std::fabs(size_now(p)));
        }
        state_.min = lo;
        state_.max = hi;
        state_.max_size = biggest;
    }
}

bool ParticleSystem::sim_bounds(Vec2& min, Vec2& max, float& max_size) const {
    if (state_.particles.empty()) return false;
    min = state_.min;
    max = state_.max;
    max_size = state_.max_size;
    return true;
}

void ParticleSystem::on_enable() {
    Engine::current().subsystem<Renderer>().add(this);
    if (play_on_awake) play();
}

void ParticleSystem::on_disable() {
    // find_subsystem can give null, so a missing Renderer is simply passed over.
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
    clear();
    stop();
}

void ParticleSystem::describe(Schema<ParticleSystem>& s) {
    s.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("rate_over_time", &ParticleSystem::rate_over_time)
        .field("bursts", &ParticleSystem::bursts)
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("start_color", &ParticleSystem::start_color)
        .field("color_over_life", &ParticleSystem::color_over_life)
        .field("size_over_life", &ParticleSystem::size_over_life)
        .field("gravity", &ParticleSystem::gravity)
        .field("shape", &ParticleSystem::shape)
        .field("angle", &ParticleSystem::angle)
        .field("radius", &ParticleSystem::radius)
        .field("box_size", &ParticleSystem::box_size)
        .field("world_space", &ParticleSystem::world_space)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("picture", &ParticleSystem::picture)
        .field("order", &ParticleSystem::order);
    s.method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("clear", &ParticleSystem::clear);
}

ENGINE_REGISTER(ParticleSystem);

}  // namespace engine
