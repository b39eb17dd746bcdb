#pragma once
// Resumable routines: C++20 coroutines that the engine resumes once per frame.
//
//   Routine eggbreak() { co_await wait(0.5); ...; co_await next_frame(); ... }
//   start_routine(eggbreak());
//
// A routine belongs to the component that started it and ends with it (and when its object is
// switched off). A routine may co_await another Routine; the inner one runs to its end first.
#include <coroutine>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        bool waiting = false;             // suspended by wait() or next_frame()
        double wake_at_s = 0;             // scaled game time at which it may go on
        unsigned long long suspended_frame = 0;  // never goes on in the frame it suspended in
        std::coroutine_handle<promise_type> child{};   // inner routine being awaited
        std::coroutine_handle<promise_type> parent{};  // routine awaiting this one

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine from another routine: it starts at once and the caller goes on when it
    // has finished.
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(Handle caller);
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

// co_await wait(0.5): go on once that many seconds of game time have passed (at least a frame).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }

// co_await next_frame(): go on at the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitFrame next_frame() { return {}; }

namespace detail {
// Runs a routine until it suspends or ends; returns false once it has ended.
bool step_routine(Routine::Handle root, double now_s, unsigned long long frame);
}  // namespace detail

}  // namespace engine
