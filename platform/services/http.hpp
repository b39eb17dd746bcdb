#pragma once
// Downloads over HTTP(S) (and file: addresses, for bundled data read through the same path),
// without ever blocking a frame: transfers run inside libcurl's multi interface, which the
// `Http` subsystem drives once per frame on the main thread (Phase::Input). Game code waits for
// a download as a routine:
//
//   engine::HttpResult r;
//   co_await engine::fetch_text(address, r);
//   if (!r.ok) log::warn("catalogue: ", r.error);
//
//   engine::PictureResult p;
//   co_await engine::fetch_picture(address, p);   // p.picture is empty when anything failed
//
// Every transfer has a time limit (wall clock: the network does not run on game time), a size
// limit (checked as the body arrives, with or without a Content-Length) and a bounded number of
// redirects; only http, https and file addresses are fetched, and a redirect may lead to http or
// https only. TLS certificates and host names are verified. A failure is never reported as
// success, and its reason is short text for the log.
//
// Pictures are decoded on one worker thread (a 4096 x 4096 JPEG takes longer than a frame), then
// registered on the main thread as runtime pictures of the renderer's atlas; release them with
// `Atlas::release_runtime` when they are no longer shown.
//
// Cancelling: the routine's frame owns the result and the transfer's handle. When the routine
// ends early (its component destroyed or its object switched off) the handle goes with the frame
// and the subsystem drops the transfer at its next run; nothing is ever written into a result
// that is gone.
//
// Addresses: "http://..." and "https://..." are URLs. "file:PATH" takes a plain path (absolute,
// or relative to the working folder; spaces and other characters need no escaping), while
// "file:///..." is passed on as a URL.
//
// The browser build (web/http.cpp) keeps this interface with the page's requests: no frame
// waits, the time and size limits hold (an oversized body is aborted as it arrives), redirects
// are the browser's, "file:" addresses of the pack are fetched from the site, another site's
// answer needs its permission (CORS), and pictures are decoded by the browser in a worker.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/asset_ref.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/image_file.hpp"
#include "platform/services/picture_decode.hpp"

namespace engine {

struct HttpLimits {
    // The whole transfer, connecting included, in wall-clock seconds (at least 1 ms).
    double timeout_s = 10;
    // A body larger than this fails ("too large") as soon as the excess arrives.
    std::size_t max_bytes = 4u << 20;
    // Redirects followed before the transfer fails (0: a redirect fails it).
    int max_redirects = 5;
};

struct HttpResult {
    bool ok = false;
    int status = 0;     // the HTTP status (0 for file: addresses and transport failures)
    std::string body;   // empty unless ok
    std::string error;  // empty when ok
};

// Limits on downloaded pictures: the encoded size and the decoded width and height (checked from
// the file's header before decoding, so a header that claims 100,000 x 100,000 costs nothing).
struct PictureLimits {
    HttpLimits http{.timeout_s = 15, .max_bytes = 8u << 20};
    int max_width_px = 4096;
    int max_height_px = 4096;
};

struct PictureResult {
    bool ok = false;
    Picture picture;  // a runtime picture of the whole image, pivot in the middle; empty on failure
    int width_px = 0;
    int height_px = 0;
    std::string error;
};

// Downloads the address's body as text / bytes.
Routine fetch_text(std::string address, HttpResult& out, HttpLimits limits = {});
// Downloads and decodes a picture (PNG, JPEG) and registers it with the renderer's atlas as a
// runtime picture.
Routine fetch_picture(std::string address, PictureResult& out, PictureLimits limits = {});

// The transfers of one engine. Created on first use; runs its transfers in the Input phase.
class Http : public Subsystem {
public:
    explicit Http(Engine& engine);
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Only addresses with these schemes are fetched ("http", "https", "file"), and none with
    // control characters in them.
    static bool allowed_address(std::string_view address);
    // Transfers still running (a transfer whose handle was dropped counts until the next run).
    int running() const;
    // Pictures waiting for or being decoded.
    int decoding() const;

    void run(Phase phase) override;

    // A transfer as its routine sees it: `done` turns true once, in the Input phase, and then
    // `result` holds the outcome. Dropping the last handle cancels the transfer.
    struct Transfer {
        bool done = false;
        HttpResult result;
    };
    // Starts a transfer; a refused address gives a handle that is done at once.
    std::shared_ptr<Transfer> start(std::string address, HttpLimits limits);

    // A picture decoded off the main thread: once `done` reads true, `image` holds the
    // premultiplied pixels, or nothing and `error` the reason. Dropping the last handle skips
    // the decode when it has not begun.
    struct Decoding {
        std::atomic<bool> done{false};
        std::optional<RgbaImage> image;
        std::string error;
        // Inputs, read by the worker only.
        std::string bytes;
        PictureSize limits;
    };
    std::shared_ptr<Decoding> decode(std::string bytes, PictureSize limits);

    // Around a fork of the whole run (the monkey's copies): before_copy() waits until the decoder
    // is between pictures and holds it there; after_copy() lets it go on. In the copy, which has
    // no decoder thread and must not read the original's connections, every transfer and decode
    // under way ends failed ("not carried into the copy") and later ones start afresh.
    void before_copy();
    void after_copy(bool in_copy);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
