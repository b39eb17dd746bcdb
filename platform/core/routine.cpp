#include "platform/core/routine.hpp"

#include <exception>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("routine ended by an exception: ", e.what());
    } catch (...) {
        log::error("routine ended by an unknown exception");
    }
}

bool Routine::await_suspend(Handle caller) {
    caller.promise().child = h_;
    h_.promise().parent = caller;
    h_.resume();
    if (h_.done()) {
        caller.promise().child = {};
        return false;  // finished at once: the caller goes straight on
    }
    return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const Time& t = Engine::current().time();
    p.waiting = true;
    p.wake_at_s = t.time_s + seconds;
    p.suspended_frame = t.frame;
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.waiting = true;
    p.wake_at_s = 0;
    p.suspended_frame = Engine::current().time().frame;
}

namespace detail {

bool step_routine(Routine::Handle root, double now_s, unsigned long long frame) {
    constexpr double kEpsilon = 1e-7;
    while (true) {
        Routine::Handle h = root;
        while (h.promise().child) h = h.promise().child;
        auto& p = h.promise();
        if (p.waiting && (frame <= p.suspended_frame || now_s + kEpsilon < p.wake_at_s))
            return true;
        p.waiting = false;
        h.resume();
        if (!h.done()) return true;
        if (h == root) return false;
        // An inner routine ended: its caller goes on in the same frame. The inner frame belongs
        // to the Routine temporary inside the caller and goes when that co_await finishes.
        p.parent.promise().child = {};
    }
}

}  // namespace detail
}  // namespace engine
