#pragma once
// One request of the page (emscripten_fetch, an XMLHttpRequest underneath): started at once, then
// looked at once a frame; the browser does the waiting, so no frame blocks.
//
//   auto r = std::make_unique<BrowserRequest>("data/house-ads/main.plist", options);
//   ...each frame: r->poll(); if (r->state() != BrowserRequest::State::Running) ...
//
// The time limit is the request's own (the browser ends it) and ours as well (a request the
// browser has not ended a moment after its limit is aborted here). The size limit is checked
// as the body arrives (an announced Content-Length over it, or more bytes than it), and the
// request is aborted then; the browser may still have read a little more. Redirects are the
// browser's and cannot be counted.
//
// WARNING: this Emscripten's emscripten_fetch_close does not abort a request in flight: the
// request would go on and write its answer into the freed fetch. Dropping a running request
// therefore aborts its XMLHttpRequest first and closes the fetch only once the browser has ended
// it; should that not happen, the fetch is left to close itself when it ends, writing nowhere
// else. Nothing is ever written into a BrowserRequest that is gone.
#include <chrono>
#include <cstddef>
#include <string>

struct emscripten_fetch_t;

namespace engine::web {

class BrowserRequest {
public:
    struct Options {
        const char* method = "GET";  // "GET" or "HEAD"
        double timeout_s = 10;
        std::size_t max_bytes = 4u << 20;
    };
    enum class State { Running, Done, Failed };

    BrowserRequest(const std::string& address, Options options);
    // Aborts the request if it is still running.
    ~BrowserRequest();
    BrowserRequest(const BrowserRequest&) = delete;
    BrowserRequest& operator=(const BrowserRequest&) = delete;

    // Ends a request that ran past its limit (the browser's own limit comes first).
    void poll();
    State state() const { return state_; }
    // The HTTP status once ended (0: there was none).
    int status() const { return status_; }
    // The body, once Done (moved out by the caller).
    std::string& body() { return body_; }
    // Why it failed, once Failed.
    const std::string& error() const { return error_; }
    // Wall seconds from the start to the end (or to now while running).
    double elapsed_s() const;

private:
    static void on_success(emscripten_fetch_t* fetch);
    static void on_error(emscripten_fetch_t* fetch);
    static void on_progress(emscripten_fetch_t* fetch);
    void end(State state, std::string error);
    void release_fetch();

    emscripten_fetch_t* fetch_ = nullptr;
    Options options_;
    State state_ = State::Running;
    int status_ = 0;
    std::string body_;
    std::string error_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point ended_;
};

}  // namespace engine::web
