#pragma once
// A fresh engine per test, stepped at a fixed frame rate, and a component that records the
// completions called on it by name.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"

namespace tween_test {

using namespace engine;

// Counts the by-name completion calls it gets, and when they came.
struct TweenProbe : Component {
    int calls = 0;
    int last_arg = 0;
    double called_at_s = -1;
    void arrived() {
        ++calls;
        called_at_s = Engine::current().time().time_s;
    }
    void arrived_with(int v) {
        ++calls;
        last_arg = v;
    }
    static void describe(Schema<TweenProbe>& s) {
        s.method("arrived", &TweenProbe::arrived).method("arrived_with", &TweenProbe::arrived_with);
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Steps whole frames of 1/fps s until `seconds` more have passed.
    void run(double seconds, int fps = 60) {
        long n = std::lround(seconds * fps);
        for (long i = 0; i < n; ++i) e.step(1.0 / fps);
    }
    GameObject& make(const char* name, Vec3 at = {}) {
        GameObject& o = e.create_object(name);
        o.transform().set_position(at);
        return o;
    }
    TweenSystem& tweens() { return e.subsystem<TweenSystem>(); }

    Engine e;
};

inline void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace tween_test
