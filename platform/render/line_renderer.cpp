#include "platform/render/line_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

namespace engine {
namespace {
// Joints sharper than this (mitre length over half width) fall back to a plain joint, so a
// hairpin turn does not throw a spike across the screen.
constexpr float kMitreLimit = 4.0f;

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
}  // namespace

void LineRenderer::set_points(std::vector<Vec3> points) {
    points_ = std::move(points);
    dirty_ = true;
}

void LineRenderer::add_point(Vec3 p) {
    points_.push_back(p);
    dirty_ = true;
}

void LineRenderer::set_point(int index, Vec3 p) {
    if (index < 0 || index >= point_count()) {
        log::warn("LineRenderer of '", json_io::object_path(&game_object()), "': point ", index,
                  " of ", point_count(), " does not exist");
        return;
    }
    points_[std::size_t(index)] = p;
    dirty_ = true;
}

void LineRenderer::set_point_count(int n) {
    n = std::max(0, n);
    Vec3 fill = points_.empty() ? Vec3{} : points_.back();
    points_.resize(std::size_t(n), fill);
    dirty_ = true;
}

const std::vector<DrawVertex>& LineRenderer::strip() {
    if (dirty_ || built_start_ != start_width || built_end_ != end_width || built_color_ != color)
        rebuild();
    return strip_;
}

bool LineRenderer::bounds(Vec2& min, Vec2& max) {
    if (strip().empty()) return false;
    min = min_;
    max = max_;
    return true;
}

void LineRenderer::rebuild() {
    dirty_ = false;
    built_start_ = start_width;
    built_end_ = end_width;
    built_color_ = color;
    ++version_;
    strip_.clear();

    // Repeated points have no direction: drop them.
    std::vector<Vec2> p;
    p.reserve(points_.size());
    for (const Vec3& q : points_) {
        Vec2 v = q.xy();
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        if (p.empty() || (v - p.back()).length() > 1e-6f) p.push_back(v);
    }
    if (p.size() < 2) return;
    std::vector<float> along(p.size(), 0.0f);
    for (std::size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + (p[i] - p[i - 1]).length();
    float total = along.back();

    std::uint32_t rgba = premultiplied_rgba(color);
    strip_.reserve(p.size() * 2);
    min_ = max_ = p[0];
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 in = i > 0 ? normalized(p[i] - p[i - 1]) : Vec2{};
        Vec2 out = i + 1 < p.size() ? normalized(p[i + 1] - p[i]) : Vec2{};
        Vec2 normal;
        float stretch = 1.0f;
        if (i == 0) {
            normal = perp(out);
        } else if (i + 1 == p.size()) {
            normal = perp(in);
        } else {
            Vec2 tangent = in + out;
            if (tangent.length() < 1e-4f) tangent = in;  // a full turn back
            normal = perp(normalized(tangent));
            float c = dot(normal, perp(in));
            stretch = c > 1.0f / kMitreLimit ? 1.0f / c : 1.0f;
        }
        float t = total > 0 ? along[i] / total : 0.0f;
        float half = std::max(0.0f, lerp(start_width, end_width, t)) * 0.5f * stretch;
        Vec2 a = p[i] + normal * half, b = p[i] - normal * half;
        strip_.push_back({a.x, a.y, 0.5f, 0.5f, rgba});
        strip_.push_back({b.x, b.y, 0.5f, 0.5f, rgba});
        for (Vec2 v : {a, b}) {
            min_.x = std::min(min_.x, v.x), min_.y = std::min(min_.y, v.y);
            max_.x = std::max(max_.x, v.x), max_.y = std::max(max_.y, v.y);
        }
    }
}

void LineRenderer::on_enable() {
    dirty_ = true;
    Engine::current().subsystem<Renderer>().add(this);
}

void LineRenderer::on_disable() {
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
}

void LineRenderer::describe(Schema<LineRenderer>& s) {
    s.field("points", &LineRenderer::points_)
        .field("start_width", &LineRenderer::start_width)
        .field("end_width", &LineRenderer::end_width)
        .field("color", &LineRenderer::color)
        .field("order", &LineRenderer::order)
        .field("mask", &LineRenderer::mask);
}

ENGINE_REGISTER(LineRenderer);

}  // namespace engine
