// Moving a Ping, the same for the desktop's sockets and the browser's requests: the check's
// state goes along, and `fd_` (a socket or a request number) belongs to the new one alone.
#include <utility>

#include "platform/services/ping.hpp"

namespace engine {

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
