#pragma once
// Downloads over HTTP(S) (and file: addresses, for bundled data read through the same path),
// without ever blocking a frame: transfers run inside libcurl's multi interface, which the
// `Http` subsystem drives once per frame on the main thread. Game code waits for a download as
// a routine:
//
//   engine::HttpResult r;
//   co_await engine::fetch_text(address, r);
//   if (!r.ok) log::warn("catalogue: ", r.error);
//
//   engine::PictureResult p;
//   co_await engine::fetch_picture(address, p);   // p.picture is empty when anything failed
//
// Every transfer has a time limit, a size limit and a bounded number of redirects; a failure is
// never reported as success, and its reason is short text for the log.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/asset_ref.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/routine.hpp"

namespace engine {

struct HttpLimits {
    // The whole transfer, connecting included.
    double timeout_s = 10;
    // A body larger than this fails ("too large") as soon as the excess arrives.
    std::size_t max_bytes = 4u << 20;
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

    // Only addresses with these schemes are fetched ("http", "https", "file").
    static bool allowed_address(std::string_view address);
    // Transfers still running.
    int running() const;

    void run(Phase phase) override;

    // Starts a transfer; the returned handle is polled by the fetch routines.
    struct Transfer;
    std::shared_ptr<Transfer> start(std::string address, HttpLimits limits);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
