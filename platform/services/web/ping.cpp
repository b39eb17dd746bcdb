#include "platform/services/ping.hpp"

// The ping of the browser build: a page can send no ICMP echo and open no socket (Emscripten's
// sockets are WebSockets, and a closed port would read as an answer). It asks a small address
// instead, with a HEAD request and a time limit, and times the answer: a numeric host (the
// desktop's build setting) asks the build's ping address (web_services.hpp, by default a file of
// the site itself), a URL or a path of the site is asked as it is. Only a 2xx answer counts: a
// network error, a cross-origin block, an error status, the time limit all read "no answer",
// never as a time.
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/services/web/browser_request.hpp"
#include "platform/services/web/web_services.hpp"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The requests of the pings under way, by number (the Ping's fd_).
std::map<int, std::unique_ptr<web::BrowserRequest>>& requests() {
    static std::map<int, std::unique_ptr<web::BrowserRequest>> table;
    return table;
}
int g_next_request = 1;
unsigned long long g_serial = 0;

std::string address_for_log(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

Ping::Ping(std::string_view address, double limit_s) : address_(address_for_log(address)) {
    sent_ = Clock::now();
    const double limit = std::isfinite(limit_s) && limit_s > 0 ? limit_s : kDefaultLimit_s;
    deadline_ =
        sent_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    const std::string asked = address.size() > 2048
                                  ? std::string()
                                  : web::ping_address(address, web::ping_address(), ++g_serial);
    if (asked.empty()) {
        fail("'" + address_ + "' is not an address the browser can ask");
        return;
    }
    method_ = Method::HttpRequest;
    auto request = std::make_unique<web::BrowserRequest>(
        asked,
        web::BrowserRequest::Options{.method = "HEAD", .timeout_s = limit, .max_bytes = 64u << 10});
    if (request->state() == web::BrowserRequest::State::Failed) {
        fail("no answer (" + request->error() + ")");
        return;
    }
    fd_ = g_next_request++;
    requests()[fd_] = std::move(request);
}

Ping::~Ping() {
    close_socket();
}

bool Ping::icmp_available() {
    return false;
}

bool Ping::is_done() {
    if (state_ != State::Running) return true;
    auto it = requests().find(fd_);
    if (it == requests().end()) {
        fail("no answer");
        return true;
    }
    web::BrowserRequest& r = *it->second;
    r.poll();
    if (r.state() == web::BrowserRequest::State::Done) {
        // Timed by the browser's answer, not by the frame that looked.
        time_ms_ = int(std::lround(r.elapsed_s() * 1000.0));
        state_ = State::Answered;
        close_socket();
    } else if (r.state() == web::BrowserRequest::State::Failed) {
        fail(r.status() != 0 || r.error().starts_with("timed out")
                 ? "no answer (" + r.error() + ")"
                 : "no answer (the request failed or was blocked)");
    } else if (Clock::now() >= deadline_) {
        fail("no answer");
    }
    return state_ != State::Running;
}

void Ping::close_socket() {
    if (fd_ >= 0) requests().erase(fd_);  // a request still running is aborted
    fd_ = -1;
}

}  // namespace engine
