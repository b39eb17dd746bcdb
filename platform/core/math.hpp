/*
 * Does the arithmetic of the scene with small values that are passed and returned by copy. Angles
 * enter and leave in degrees, and radians stay inside the functions. A Quat becomes the axes of a
 * matrix in Affine::trs, and both quaternions and matrices compose right to left, so parent *
 * child takes a point from child space to parent space.
 */
#pragma once
// Small value types of the 2D scene: vectors, colours, rotations and affine matrices.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands on z = 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline constexpr Vec3 scale_each(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: going from 0 to 10 with t = 1.5 gives 15.
inline constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
inline constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// Rotation as a quaternion, with the vector part in x, y, z and the scalar in w; the default is no
// rotation. rotate and inverse rely on unit length, and nothing here normalises.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    // The axis must have length 1 for the result to be a unit quaternion. Half the angle is used
    // because rotate applies the quaternion twice: 90 degrees about z gives (0, 0, 0.707, 0.707).
    static Quat axis_angle(Vec3 axis, float deg) {
        float h = deg * kDegToRad * 0.5f, s = std::sin(h);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
    }
    // Euler degrees applied z first, then x, then y (the order of the scene editor).
    static Quat euler(Vec3 deg) {
        // The rightmost factor acts on a vector first, so z stands last in the product.
        return axis_angle({0, 1, 0}, deg.y) * axis_angle({1, 0, 0}, deg.x) *
               axis_angle({0, 0, 1}, deg.z);
    }
    // (a * b).rotate(v) equals a.rotate(b.rotate(v)) for unit quaternions. Swapping the operands
    // generally gives another rotation.
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // This is the conjugate, which equals the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Vec3 rotate(Vec3 v) const {
        // v' = v + 2w(q×v) + 2q×(q×v)
        Vec3 q{x, y, z};
        auto cross = [](Vec3 a, Vec3 b) {
            return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        };
        // For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0); t * w adds (0, 1, 0) and
        // the last cross product adds (-1, 0, 0), leaving (0, 1, 0).
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    // Back to Euler degrees (z, x, y order), each in [0, 360).
    Vec3 to_euler() const {
        float sinx = 2.0f * (w * x - y * z);
        // Rounding can push the sine slightly past 1, where asin would return NaN.
        sinx = std::clamp(sinx, -1.0f, 1.0f);
        float ex, ey, ez;
        // Near x = ±90 degrees, y and z turn about the same line and can't be told apart. z is set
        // to 0 and y takes the combined turn: (90, 30, 10) comes back as (90, 20, 0), the same
        // rotation.
        if (std::fabs(sinx) > 0.9999f) {
            ex = std::copysign(90.0f, sinx);
            ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
            ez = 0;
        } else {
            ex = std::asin(sinx) * kRadToDeg;
            ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
            ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
        }
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            if (a < 0) a += 360.0f;
            // Snaps values just under a full turn to 0, so a tiny negative angle such as -0.0001
            // gives 0 and not 359.9999.
            if (a >= 359.9995f) a = 0;
            return a;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
};

// Affine transform: rotation-scale in m, translation in t (column vectors).
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t{};

    // Scales first, then rotates, then translates. Each column of m is the image of one scaled
    // unit axis.
    static Affine trs(Vec3 pos, Quat rot, Vec3 scale) {
        Affine a;
        Vec3 cx = rot.rotate({scale.x, 0, 0}), cy = rot.rotate({0, scale.y, 0}),
             cz = rot.rotate({0, 0, scale.z});
        a.m[0][0] = cx.x, a.m[1][0] = cx.y, a.m[2][0] = cx.z;
        a.m[0][1] = cy.x, a.m[1][1] = cy.y, a.m[2][1] = cy.z;
        a.m[0][2] = cz.x, a.m[1][2] = cz.y, a.m[2][2] = cz.z;
        a.t = pos;
        return a;
    }
    Vec3 apply(Vec3 v) const { return apply_vector(v) + t; }
    // Leaves out the translation, as directions and offsets need; apply adds it for points.
    Vec3 apply_vector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The result applies o first and then this transform, so the translation of o must itself pass
    // through apply.
    Affine operator*(const Affine& o) const {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        r.t = apply(o.t);
        return r;
    }
    // Divides the adjugate by the determinant, which also handles uneven scale and shear, where a
    // transpose would not.
    Affine inverse() const {
        const auto& a = m;
        float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                    a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                    a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        Affine r;
        // The limit is on the determinant, not on one axis: a uniform scale of 0.00005 gives
        // 1.25e-13 and counts as collapsed. The matrix part then stays the identity.
        if (std::fabs(det) < 1e-12f) {
            r.t = -t;  // a collapsed scale: the best we can do is undo the translation
            return r;
        }
        float id = 1.0f / det;
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
        r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
        r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
        r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
        r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
        r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
        r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
        r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
        r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
        // From p = M v + t follows v = M⁻¹p - M⁻¹t. This needs all nine entries of r.m, so it must
        // come last.
        r.t = -r.apply_vector(t);
        return r;
    }
};

}  // namespace engine
