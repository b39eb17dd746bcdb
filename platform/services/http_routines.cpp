#include "platform/services/http.hpp"

// The download routines, the same on every platform: they start a transfer of the Http
// subsystem (libcurl on the desktop, the browser's requests in web/http.cpp), wait for it frame by
// frame, and register a downloaded picture with the renderer's atlas.
#include <atomic>
#include <string>

#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"

namespace engine {

// NOTE: clang 14 cannot emit a coroutine built with both sanitizer coverage and UBSan (the fuzz
// build): "Cannot represent a difference across sections". The two routines go without coverage
// there; nothing fuzzes them.
#if defined(__clang__)
#define CAKE_ROUTINE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define CAKE_ROUTINE_NO_COVERAGE
#endif

// ---- the routines -----------------------------------------------------------------------------

CAKE_ROUTINE_NO_COVERAGE
Routine fetch_text(std::string address, HttpResult& out, HttpLimits limits) {
    out = HttpResult{};
    std::shared_ptr<Http::Transfer> transfer =
        Engine::current().subsystem<Http>().start(std::move(address), limits);
    while (!transfer->done) co_await next_frame();
    out = std::move(transfer->result);
}

CAKE_ROUTINE_NO_COVERAGE
Routine fetch_picture(std::string address, PictureResult& out, PictureLimits limits) {
    out = PictureResult{};
    Engine& engine = Engine::current();
    Http& http = engine.subsystem<Http>();
    HttpResult bytes;
    {
        std::shared_ptr<Http::Transfer> transfer = http.start(address, limits.http);
        while (!transfer->done) co_await next_frame();
        bytes = std::move(transfer->result);
    }
    if (!bytes.ok) {
        out.error = std::move(bytes.error);
        co_return;
    }
    std::shared_ptr<Http::Decoding> decoding =
        http.decode(std::move(bytes.body), {limits.max_width_px, limits.max_height_px});
    while (!decoding->done.load(std::memory_order_acquire)) co_await next_frame();
    if (!decoding->image) {
        out.error = std::move(decoding->error);
        log::debug("http: ", address, ": ", out.error);
        co_return;
    }
    static std::atomic<unsigned long long> serial{0};
    RgbaImage& image = *decoding->image;
    const int w = image.width, h = image.height;
    Picture picture = engine.subsystem<Renderer>().atlas().add_runtime(
        "download/" + std::to_string(++serial), std::move(image));
    if (!picture) {
        out.error = "the picture could not be added to the atlas";
        co_return;
    }
    out.ok = true;
    out.picture = picture;
    out.width_px = w;
    out.height_px = h;
}

}  // namespace engine
