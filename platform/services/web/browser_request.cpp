#include "platform/services/web/browser_request.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/services/web/rules.hpp"

namespace engine::web {
namespace {

using Clock = std::chrono::steady_clock;

// How long after its limit a request the browser has not ended is aborted here.
constexpr double kGrace_s = 0.5;

// Aborts the XMLHttpRequest behind a fetch (emscripten_fetch_close of this Emscripten does not):
// the browser then ends it at once (readyState 4) and fires neither load nor error.
// clang-format off
EM_JS(void, cake_fetch_abort, (unsigned id), {
    var xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    if (xhr) {
        try {
            xhr.abort();
        } catch (e) {
        }
    }
});
// clang-format on

// The fetch being closed by release_fetch: its error callback (which a close of an unfinished
// fetch calls) must not close it again.
emscripten_fetch_t* g_closing = nullptr;

void close_fetch(emscripten_fetch_t* fetch) {
    g_closing = fetch;
    emscripten_fetch_close(fetch);
    g_closing = nullptr;
}

std::string too_large_text(std::size_t max_bytes) {
    return "too large (over " + std::to_string(max_bytes) + " bytes)";
}

}  // namespace

BrowserRequest::BrowserRequest(const std::string& address, Options options)
    : options_(options), started_(Clock::now()) {
    if (!std::isfinite(options_.timeout_s) || options_.timeout_s <= 0) options_.timeout_s = 10;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, options_.method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(
        std::clamp(std::llround(options_.timeout_s * 1000.0), 1LL, 24LL * 3600 * 1000));
    attr.userData = this;
    attr.onsuccess = &BrowserRequest::on_success;
    attr.onerror = &BrowserRequest::on_error;
    attr.onprogress = &BrowserRequest::on_progress;
    fetch_ = emscripten_fetch(&attr, address.c_str());
    if (!fetch_) end(State::Failed, "the browser would not start the request");
}

BrowserRequest::~BrowserRequest() {
    release_fetch();
}

double BrowserRequest::elapsed_s() const {
    const auto until = state_ == State::Running ? Clock::now() : ended_;
    return std::chrono::duration<double>(until - started_).count();
}

void BrowserRequest::poll() {
    if (state_ == State::Running && elapsed_s() > options_.timeout_s + kGrace_s)
        end(State::Failed, "timed out after " + seconds_text(options_.timeout_s) + " s");
    // A request that ended here (too large, past its limit) lets its fetch go now.
    if (state_ != State::Running) release_fetch();
}

void BrowserRequest::end(State state, std::string error) {
    if (state_ != State::Running) return;
    ended_ = Clock::now();
    state_ = state;
    error_ = std::move(error);
    if (state_ == State::Failed) body_.clear();
}

void BrowserRequest::release_fetch() {
    emscripten_fetch_t* fetch = fetch_;
    if (!fetch) return;
    fetch_ = nullptr;
    fetch->userData = nullptr;  // nothing more comes here
    if (fetch->readyState != 4) cake_fetch_abort(fetch->id);
    // Ended (or aborted just now): closing is safe. Otherwise the browser still holds it, and
    // its own last callback closes it (see on_success / on_error).
    if (fetch->readyState == 4) close_fetch(fetch);
}

void BrowserRequest::on_success(emscripten_fetch_t* fetch) {
    if (fetch == g_closing) return;
    auto* self = static_cast<BrowserRequest*>(fetch->userData);
    if (self && self->state_ == State::Running) {
        self->status_ = fetch->status;
        if (fetch->numBytes > self->options_.max_bytes) {
            self->end(State::Failed, too_large_text(self->options_.max_bytes));
        } else {
            self->body_.assign(fetch->data ? fetch->data : "", std::size_t(fetch->numBytes));
            self->end(State::Done, {});
        }
    }
    if (self) self->fetch_ = nullptr;
    emscripten_fetch_close(fetch);  // its last callback: nothing touches it after this
}

void BrowserRequest::on_error(emscripten_fetch_t* fetch) {
    if (fetch == g_closing) return;
    auto* self = static_cast<BrowserRequest*>(fetch->userData);
    if (self && self->state_ == State::Running) {
        const int status = fetch->status == 0xFFFF ? 0 : fetch->status;
        self->status_ = status;
        self->end(State::Failed, failure_text(status, self->elapsed_s(), self->options_.timeout_s));
    }
    if (self) self->fetch_ = nullptr;
    emscripten_fetch_close(fetch);
}

void BrowserRequest::on_progress(emscripten_fetch_t* fetch) {
    auto* self = static_cast<BrowserRequest*>(fetch->userData);
    if (!self || self->state_ != State::Running) return;
    // totalBytes: the announced length (0 when none); dataOffset + numBytes: what has come.
    const std::size_t max = self->options_.max_bytes;
    if (fetch->totalBytes > max || fetch->dataOffset + fetch->numBytes > max) {
        self->status_ = fetch->status;
        self->end(State::Failed, too_large_text(max));
        // Stops the transfer. NOTE: the fetch is not closed inside the browser's own event; the
        // next poll (or the destructor) closes it, from the frame loop.
        cake_fetch_abort(fetch->id);
    }
}

}  // namespace engine::web
