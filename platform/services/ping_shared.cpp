// What a Ping does the same way over the desktop's sockets and the browser's requests: how a
// check ends (answered, with its time, or failed), and moving one (the check's state goes
// along, and `fd_`, a socket or a request number, belongs to the new one alone).
#include <chrono>
#include <string>
#include <utility>

#include "platform/services/ping.hpp"

namespace engine {

void Ping::answer() {
    const auto took = std::chrono::steady_clock::now() - sent_;
    time_ms_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    state_ = State::Answered;
    close_socket();
}

void Ping::fail(std::string why) {
    error_ = std::move(why);
    state_ = State::Failed;
    close_socket();
}

Ping::Ping(Ping&& o) noexcept
    : address_(std::move(o.address_)),
      method_(o.method_),
      state_(o.state_),
      fd_(std::exchange(o.fd_, -1)),
      family_(o.family_),
      sequence_(o.sequence_),
      time_ms_(o.time_ms_),
      error_(std::move(o.error_)),
      sent_(o.sent_),
      deadline_(o.deadline_) {}

Ping& Ping::operator=(Ping&& o) noexcept {
    if (this != &o) {
        close_socket();
        address_ = std::move(o.address_);
        method_ = o.method_;
        state_ = o.state_;
        fd_ = std::exchange(o.fd_, -1);
        family_ = o.family_;
        sequence_ = o.sequence_;
        time_ms_ = o.time_ms_;
        error_ = std::move(o.error_);
        sent_ = o.sent_;
        deadline_ = o.deadline_;
    }
    return *this;
}

}  // namespace engine
