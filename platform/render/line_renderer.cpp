#include "platform/render/line_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

namespace engine {
namespace {
// Joints sharper than this (mitre length over half width) fall back to a plain joint, so a
// hairpin turn does not throw a spike across the screen.
constexpr float kMitreLimit = 4.0f;
// Points closer than this to the last one drawn have no direction of their own: dropped.
constexpr float kRepeat = 1e-6f;
constexpr float kInf = std::numeric_limits<float>::infinity();

Vec2 normalized(Vec2 v) {
    float l = v.length();
    return l > 0 ? v * (1.0f / l) : Vec2{0, 0};
}
Vec2 perp(Vec2 v) {
    return {-v.y, v.x};
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
void grow(Vec2& lo, Vec2& hi, const DrawVertex& v) {
    lo.x = std::min(lo.x, v.x), lo.y = std::min(lo.y, v.y);
    hi.x = std::max(hi.x, v.x), hi.y = std::max(hi.y, v.y);
}
// Strip versions come from one counter, so that a line which takes over a pile never shows a
// number its GPU copy already has.
std::uint64_t next_version() {
    static std::uint64_t last = 0;
    return ++last;
}
}  // namespace

// ---- piles ------------------------------------------------------------------------------------

// Settled lines drawn together: lines[0], the oldest, draws the strips of all of them, joined by
// repeated vertices (empty triangles) into one strip.
struct LinePile {
    const Transform* parent;
    int order, mask;
    float z;
    std::vector<LineRenderer*> lines;  // in the order they settled
    std::vector<DrawVertex> vertices;
    Vec2 min{kInf, kInf}, max{-kInf, -kInf};
    // A line left: the strips are joined again when the pile is next drawn.
    bool dirty = false;

    bool same_place(const LineRenderer& l) const {
        return l.transform().parent() == parent && l.order == order && l.mask == mask &&
               l.transform().position().z == z;
    }
};

// The piles of an engine, and the pile lines that have not settled yet.
class LinePiles : public Subsystem {
public:
    // Frames a line stays as drawn before it settles; vertices a pile holds at most (a new pile
    // starts past that, so that taking in one more stroke never re-sends more than this).
    static constexpr int kSettleFrames = 3;
    static constexpr std::size_t kMaxPileVertices = std::size_t(1) << 15;

    explicit LinePiles(Engine& engine) : engine_(engine) {
        engine.add_phase_handler(Phase::EndOfFrame, this);
    }

    // Settles the lines that have stayed as drawn, older lines first, and none while an older
    // line of its place still waits: lines settle in the order they were made. A line
    // that draws nothing (a stroke of one point) leaves the lists until it changes.
    void run(Phase phase) override {
        if (phase != Phase::EndOfFrame) return;
        settling_.clear();
        for (std::size_t i = 0; i < waiting_.size();) {
            LineRenderer& l = *waiting_[i];
            LineRenderer::PileLink& link = l.pile_;
            const bool as_drawn = l.up_to_date() && l.version_ == link.seen_version;
            link.seen_version = l.version_;
            if (as_drawn && l.strip_.empty()) {
                take_out_of_waiting(l);  // the last one moves to i
                link.parked = true;
                renderer().remove(&l);
                continue;
            }
            if (!as_drawn)
                link.quiet_frames = 0;
            else if (++link.quiet_frames >= kSettleFrames)
                settling_.push_back(&l);
            ++i;
        }
        if (settling_.empty()) return;
        std::sort(settling_.begin(), settling_.end(), older);
        for (LineRenderer* l : settling_) {
            const bool blocked = std::any_of(
                waiting_.begin(), waiting_.end(),
                [l](LineRenderer* w) { return w != l && older(w, l) && same_place(*w, *l); });
            if (blocked) continue;
            take_out_of_waiting(*l);
            settle(*l);
        }
    }

    // A pile line came on: it waits to settle.
    void watch(LineRenderer& l) {
        if (l.pile_.waiting >= 0 || l.pile_.of) return;
        l.pile_.waiting = int(waiting_.size());
        l.pile_.quiet_frames = 0;
        waiting_.push_back(&l);
    }

    // The line went off (or is going): out of everything.
    void forget(LineRenderer& l) {
        take_out_of_waiting(l);
        l.pile_.parked = false;
        leave_pile(l);
    }

    // A settled line is being changed: it and every newer line of its pile draw themselves again
    // (in their own order) and wait to settle anew.
    void unsettle(LineRenderer& l) {
        LinePile* p = l.pile_.of;
        if (!p) return;
        const auto at = std::find(p->lines.begin(), p->lines.end(), &l);
        for (auto it = at; it != p->lines.end(); ++it) {
            LineRenderer& m = **it;
            m.pile_.of = nullptr;
            if (it != p->lines.begin()) renderer().add(&m);
            watch(m);
        }
        p->lines.erase(at, p->lines.end());
        if (p->lines.empty()) {
            drop(p);
            return;
        }
        p->dirty = true;
        p->lines.front()->version_ = next_version();
    }

    // The strips of the pile, joined again if a line has left.
    void join(LinePile& p) {
        if (!p.dirty) return;
        p.dirty = false;
        p.vertices.clear();
        p.min = {kInf, kInf};
        p.max = {-kInf, -kInf};
        for (LineRenderer* l : p.lines) append(p, *l);
    }

private:
    void take_out_of_waiting(LineRenderer& l) {
        int i = l.pile_.waiting;
        if (i < 0) return;
        LineRenderer* last = waiting_.back();
        waiting_[std::size_t(i)] = last;
        last->pile_.waiting = i;
        waiting_.pop_back();
        l.pile_.waiting = -1;
    }

    void append(LinePile& p, const LineRenderer& l) {
        if (l.strip_.empty()) return;
        if (!p.vertices.empty()) {
            p.vertices.push_back(p.vertices.back());
            p.vertices.push_back(l.strip_.front());
        }
        p.vertices.insert(p.vertices.end(), l.strip_.begin(), l.strip_.end());
        p.min = {std::min(p.min.x, l.min_.x), std::min(p.min.y, l.min_.y)};
        p.max = {std::max(p.max.x, l.max_.x), std::max(p.max.y, l.max_.y)};
    }

    void settle(LineRenderer& l) {
        LinePile* into = nullptr;
        for (auto it = piles_.rbegin(); it != piles_.rend(); ++it)
            if ((*it)->same_place(l)) {
                if ((*it)->vertices.size() + l.strip_.size() + 2 <= kMaxPileVertices)
                    into = it->get();
                break;  // only the newest pile of a place takes more
            }
        if (!into) {
            piles_.push_back(std::make_unique<LinePile>(
                LinePile{l.transform().parent(), l.order, l.mask, l.transform().position().z}));
            into = piles_.back().get();
        }
        join(*into);
        into->lines.push_back(&l);
        append(*into, l);
        l.pile_.of = into;
        LineRenderer& drawer = *into->lines.front();
        drawer.version_ = next_version();
        // The pile's first line draws it; the others leave the renderer's list.
        if (&drawer != &l) renderer().remove(&l);
    }

    // The line goes off: out of its pile; the next line draws the pile if it drew it.
    void leave_pile(LineRenderer& l) {
        LinePile* p = l.pile_.of;
        if (!p) return;
        l.pile_.of = nullptr;
        const bool drew = p->lines.front() == &l;
        std::erase(p->lines, &l);
        if (p->lines.empty()) {
            drop(p);
            return;
        }
        p->dirty = true;
        LineRenderer& drawer = *p->lines.front();
        if (drew) renderer().add(&drawer);
        drawer.version_ = next_version();
    }

    void drop(LinePile* p) {
        std::erase_if(piles_, [p](const std::unique_ptr<LinePile>& q) { return q.get() == p; });
    }

    static bool older(const LineRenderer* a, const LineRenderer* b) {
        return a->game_object().creation_order() < b->game_object().creation_order();
    }
    static bool same_place(const LineRenderer& a, const LineRenderer& b) {
        return a.transform().parent() == b.transform().parent() && a.order == b.order &&
               a.mask == b.mask && a.transform().position().z == b.transform().position().z;
    }

    Renderer& renderer() { return engine_.subsystem<Renderer>(); }

    Engine& engine_;
    std::vector<LineRenderer*> waiting_;
    std::vector<LineRenderer*> settling_;  // scratch of run()
    std::vector<std::unique_ptr<LinePile>> piles_;
};

void LineRenderer::unsettle() {
    if (pile_.parked) {
        pile_.parked = false;
        if (is_active_and_enabled())
            if (auto* r = Engine::current().find_subsystem<Renderer>()) r->add(this);
    }
    if (!pile_.of) return;
    if (auto* piles = Engine::current().find_subsystem<LinePiles>()) piles->unsettle(*this);
}

bool LineRenderer::draws_pile() const {
    return pile_.of && pile_.of->lines.front() == this;
}

bool LineRenderer::up_to_date() const {
    return !all_changed_ && changed_from_ == kNothingChanged && built_start_ == start_width &&
           built_end_ == end_width && built_color_ == color;
}

void LineRenderer::set_points(std::vector<Vec3> points) {
    points_ = std::move(points);
    changed_all();
}

void LineRenderer::add_point(Vec3 p) {
    changed_from(points_.size());
    points_.push_back(p);
}

void LineRenderer::set_point(int index, Vec3 p) {
    if (index < 0 || index >= point_count()) {
        log::warn("LineRenderer of '", json_io::object_path(&game_object()), "': point ", index,
                  " of ", point_count(), " does not exist");
        return;
    }
    Vec3& at = points_[std::size_t(index)];
    if (at == p) return;
    at = p;
    changed_from(std::size_t(index));
}

void LineRenderer::set_point_count(int n) {
    const std::size_t want = std::size_t(std::max(0, n));
    if (want == points_.size()) return;
    changed_from(std::min(want, points_.size()));
    Vec3 fill = points_.empty() ? Vec3{} : points_.back();
    points_.resize(want, fill);
}

const std::vector<DrawVertex>& LineRenderer::strip() {
    if (LinePile* p = pile_.of; p && p->lines.front() == this) {
        if (auto* piles = Engine::current().find_subsystem<LinePiles>()) piles->join(*p);
        return p->vertices;
    }
    // A pile line starts to wait for settling when it is first drawn.
    if (pile && !pile_.of && pile_.waiting < 0 && !pile_.parked && is_active_and_enabled())
        Engine::current().subsystem<LinePiles>().watch(*this);
    const bool same_look =
        built_start_ == start_width && built_end_ == end_width && built_color_ == color;
    const bool changed = changed_from_ != kNothingChanged;
    // A tapered line's widths follow its whole length: any change moves every vertex.
    if (all_changed_ || !same_look || (changed && start_width != end_width))
        rebuild();
    else if (changed)
        extend(changed_from_);
    return strip_;
}

bool LineRenderer::bounds(Vec2& min, Vec2& max) {
    if (strip().empty()) return false;
    if (LinePile* p = pile_.of; p && p->lines.front() == this) {
        min = p->min;
        max = p->max;
    } else {
        min = min_;
        max = max_;
    }
    return true;
}

void LineRenderer::keep(std::size_t i) {
    Vec2 v = points_[i].xy();
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (!kept_.empty() && !((v - kept_.back()).length() > kRepeat)) return;
    kept_.push_back(v);
    kept_from_.push_back(std::uint32_t(i));
}

void LineRenderer::push_pair(std::size_t j, float half, std::uint32_t rgba) {
    const std::size_t n = kept_.size();
    const Vec2 p = kept_[j];
    Vec2 in = j > 0 ? normalized(p - kept_[j - 1]) : Vec2{};
    Vec2 out = j + 1 < n ? normalized(kept_[j + 1] - p) : Vec2{};
    Vec2 normal;
    float stretch = 1.0f;
    if (j == 0) {
        normal = perp(out);
    } else if (j + 1 == n) {
        normal = perp(in);
    } else {
        Vec2 tangent = in + out;
        if (tangent.length() < 1e-4f) tangent = in;  // a full turn back
        normal = perp(normalized(tangent));
        float c = dot(normal, perp(in));
        stretch = c > 1.0f / kMitreLimit ? 1.0f / c : 1.0f;
    }
    half *= stretch;
    Vec2 a = p + normal * half, b = p - normal * half;
    strip_.push_back({a.x, a.y, 0.5f, 0.5f, rgba});
    strip_.push_back({b.x, b.y, 0.5f, 0.5f, rgba});
}

void LineRenderer::grow_body(std::size_t pair) {
    grow(body_min_, body_max_, strip_[pair * 2]);
    grow(body_min_, body_max_, strip_[pair * 2 + 1]);
}

void LineRenderer::finish_bounds() {
    min_ = body_min_;
    max_ = body_max_;
    const std::size_t pairs = strip_.size() / 2;
    for (std::size_t p = pairs >= 2 ? pairs - 2 : 0; p < pairs; ++p) {
        grow(min_, max_, strip_[p * 2]);
        grow(min_, max_, strip_[p * 2 + 1]);
    }
}

void LineRenderer::rebuild() {
    all_changed_ = false;
    changed_from_ = kNothingChanged;
    built_start_ = start_width;
    built_end_ = end_width;
    built_color_ = color;
    version_ = next_version();
    strip_.clear();
    kept_.clear();
    kept_from_.clear();
    body_min_ = {kInf, kInf};
    body_max_ = {-kInf, -kInf};

    for (std::size_t i = 0; i < points_.size(); ++i) keep(i);
    const std::size_t n = kept_.size();
    if (n < 2) return;
    strip_.reserve(n * 2);
    const std::uint32_t rgba = premultiplied_rgba(color);
    if (start_width == end_width) {
        const float half = std::max(0.0f, start_width) * 0.5f;
        for (std::size_t j = 0; j < n; ++j) push_pair(j, half, rgba);
    } else {
        std::vector<float> along(n, 0.0f);
        for (std::size_t j = 1; j < n; ++j)
            along[j] = along[j - 1] + (kept_[j] - kept_[j - 1]).length();
        const float total = along.back();
        for (std::size_t j = 0; j < n; ++j) {
            float t = total > 0 ? along[j] / total : 0.0f;
            push_pair(j, std::max(0.0f, lerp(start_width, end_width, t)) * 0.5f, rgba);
        }
    }
    for (std::size_t p = 0; p + 2 < n; ++p) grow_body(p);
    finish_bounds();
}

void LineRenderer::extend(std::size_t from) {
    changed_from_ = kNothingChanged;
    version_ = next_version();
    const std::size_t old_n = kept_.size();
    // The points drawn that came from before `from` stay; the rest are taken again.
    const std::size_t c =
        std::size_t(std::lower_bound(kept_from_.begin(), kept_from_.end(), std::uint32_t(from)) -
                    kept_from_.begin());
    kept_.resize(c);
    kept_from_.resize(c);
    for (std::size_t i = from; i < points_.size(); ++i) keep(i);
    const std::size_t n = kept_.size();
    if (n < 2) {
        strip_.clear();
        return;
    }
    // The pair before the first new point gets a new joint; those before it stay.
    const std::size_t first = old_n < 2 || c == 0 ? 0 : c - 1;
    strip_.resize(first * 2);
    const float half = std::max(0.0f, start_width) * 0.5f;
    const std::uint32_t rgba = premultiplied_rgba(color);
    for (std::size_t j = first; j < n; ++j) push_pair(j, half, rgba);

    // The body (every pair but the last two) only grows while its pairs are untouched.
    if (old_n >= 2 && first + 2 >= old_n) {
        for (std::size_t p = old_n - 2; p + 2 < n; ++p) grow_body(p);
    } else {
        body_min_ = {kInf, kInf};
        body_max_ = {-kInf, -kInf};
        for (std::size_t p = 0; p + 2 < n; ++p) grow_body(p);
    }
    finish_bounds();
}

void LineRenderer::on_enable() {
    changed_all();
    Engine::current().subsystem<Renderer>().add(this);
}

void LineRenderer::on_disable() {
    if (auto* piles = Engine::current().find_subsystem<LinePiles>()) piles->forget(*this);
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
}

void LineRenderer::describe(Schema<LineRenderer>& s) {
    s.field("points", &LineRenderer::points_)
        .field("start_width", &LineRenderer::start_width)
        .field("end_width", &LineRenderer::end_width)
        .field("color", &LineRenderer::color)
        .field("order", &LineRenderer::order)
        .field("mask", &LineRenderer::mask)
        .field("pile", &LineRenderer::pile);
}

ENGINE_REGISTER(LineRenderer);

}  // namespace engine
