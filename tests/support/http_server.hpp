#pragma once
// A real HTTP server on 127.0.0.1 for tests and benchmarks of the download layer (cpp-httplib,
// serving on a background thread, on a free port the system picks).
//
//   net_test::HttpServer server;                       // listening once constructed
//   server.text("/main.plist", "<plist>...</plist>");  // routes may be set at any time
//   server.picture("/ad.png", net_test::png(64, 32, {255, 0, 0, 255}));
//   std::string address = server.url("/main.plist");   // "http://127.0.0.1:PORT/main.plist"
//
// `HttpServer(TlsFiles{certificate, key})` serves https instead, with that certificate.
//
// Routes (GET; the last one set for a path wins; any other path answers 404):
//   reply(path, Reply)            status, body, content type and extra headers as given
//   text / bytes / picture        200 with that body
//   status(path, code)            that status with a short body
//   redirect(path, to)            302 to another address
// Hostile routes:
//   stall(path, seconds)          answers only after `seconds` (or when the server stops)
//   huge(path, bytes, announce)   streams that many bytes, with a Content-Length or without one
//                                 (chunked), stopping when the client goes
//   truncated(path, claimed, s)   announces `claimed` bytes, sends `s`, then closes
//   random_bytes(path, n)         n bytes of noise (seeded: the same every run)
//   picture_bomb(path)            a PNG whose header claims 100,000 x 100,000 pixels
//   redirect_loop(path)           redirects to itself, forever
// What happened: hits(path) counts requests, bytes_sent(path) counts body bytes the streaming
// routes (huge, truncated) got out.
//
// Building: Debian's cpp-httplib is a compiled library, so a program that includes this header
// links with it (`pkg-config cpp-httplib`: -lcpp-httplib). The header sets the library's own
// build switches itself so that its types have the layout the library was built with.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace net_test {

// One reply as the route gives it.
struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
};

namespace detail {

inline std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void put_be32(std::string& out, std::uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

inline void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_be32(out, std::uint32_t(data.size()));
    std::string body(type);
    body += data;
    out += body;
    put_be32(out, crc32(body));
}

inline std::string png_start(std::uint32_t w, std::uint32_t h, std::uint8_t bit_depth = 8,
                             std::uint8_t colour_type = 6, bool interlaced = false) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_be32(ihdr, w);
    put_be32(ihdr, h);
    ihdr += char(bit_depth);
    ihdr += char(colour_type);
    ihdr += std::string("\x00\x00", 2);  // deflate, the standard filters
    ihdr += char(interlaced ? 1 : 0);    // Adam7 or none
    put_chunk(out, "IHDR", ihdr);
    return out;
}

// A zlib stream that stores `raw` (no compression: quick to make).
inline std::string zlib_stored(std::string_view raw) {
    std::string z("\x78\x01", 2);
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z += char(last ? 1 : 0);
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z.append(raw.substr(at, n));
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(z, (b << 16) | a);
    return z;
}

}  // namespace detail

// A straight-alpha RGBA8 pixel.
using Rgba8 = std::array<std::uint8_t, 4>;

// A PNG of any colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA), depth and
// interlace around `scanlines`: the rows as the format packs them, each after its filter byte, of
// every interlace pass in turn. `before_idat` are chunks (type, data) for between IHDR and IDAT,
// such as PLTE and tRNS.
inline std::string png_encoded(
    std::uint32_t w, std::uint32_t h, std::uint8_t bit_depth, std::uint8_t colour_type,
    bool interlaced, std::string_view scanlines,
    const std::vector<std::pair<std::string, std::string>>& before_idat = {}) {
    std::string out = detail::png_start(w, h, bit_depth, colour_type, interlaced);
    for (const auto& [type, data] : before_idat) detail::put_chunk(out, type, data);
    detail::put_chunk(out, "IDAT", detail::zlib_stored(scanlines));
    detail::put_chunk(out, "IEND", "");
    return out;
}

// A w x h PNG (both at least 1) whose pixel at x from the left, y from the TOP is pixel(x, y)
// (stored, not compressed: quick to make).
inline std::string png(int w, int h, const std::function<Rgba8(int x, int y)>& pixel) {
    std::string raw;
    raw.reserve(std::size_t(h) * (std::size_t(w) * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < w; ++x) {
            const Rgba8 c = pixel(x, y);
            raw.append(reinterpret_cast<const char*>(c.data()), 4);
        }
    }
    return png_encoded(std::uint32_t(w), std::uint32_t(h), 8, 6, false, raw);
}

// A w x h PNG of one colour.
inline std::string png(int w, int h, Rgba8 rgba) {
    return png(w, h, [rgba](int, int) { return rgba; });
}

// A small, well-formed-looking PNG whose header claims w x h pixels (and whose data could never
// fill them).
inline std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    std::string out = detail::png_start(w, h);
    detail::put_chunk(out, "IDAT", std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
    detail::put_chunk(out, "IEND", "");
    return out;
}

// The certificate and key (PEM files) an https server presents.
struct TlsFiles {
    std::string certificate;
    std::string key;
};

class HttpServer {
public:
    // A plain http server.
    HttpServer() : HttpServer(std::make_unique<httplib::Server>(), "http") {}
    // An https server presenting the given certificate.
    explicit HttpServer(const TlsFiles& tls)
        : HttpServer(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str()),
                     "https") {}
    ~HttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // The full address of a path on this server.
    std::string url(std::string_view path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // ---- routes ----
    void reply(std::string path, Reply r) {
        set(std::move(path), [r = std::move(r)](const httplib::Request&, httplib::Response& res) {
            res.status = r.status;
            for (const auto& [k, v] : r.headers) res.set_header(k, v);
            res.set_content(r.body, r.content_type.c_str());
        });
    }
    void text(std::string path, std::string body, std::string content_type = "text/plain") {
        reply(std::move(path), {200, std::move(body), std::move(content_type), {}});
    }
    void bytes(std::string path, std::string body) {
        reply(std::move(path), {200, std::move(body), "application/octet-stream", {}});
    }
    void picture(std::string path, std::string encoded, std::string content_type = "image/png") {
        reply(std::move(path), {200, std::move(encoded), std::move(content_type), {}});
    }
    void status(std::string path, int code) {
        reply(std::move(path), {code, "status " + std::to_string(code), "text/plain", {}});
    }
    void redirect(std::string path, std::string to, int code = 302) {
        reply(std::move(path), {code, "", "text/plain", {{"Location", std::move(to)}}});
    }

    // ---- hostile routes ----
    void stall(std::string path, double seconds, std::string body = "late") {
        set(std::move(path), [this, seconds, body = std::move(body)](const httplib::Request&,
                                                                     httplib::Response& res) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return stopping_; });
            res.set_content(body, "text/plain");
        });
    }
    void huge(std::string path, std::size_t total_bytes, bool announce_length) {
        const std::string key = path;
        set(std::move(path), [this, key, total_bytes, announce_length](const httplib::Request&,
                                                                       httplib::Response& res) {
            auto chunk = std::make_shared<std::string>(64 * 1024, 'x');
            auto write = [this, key, chunk, total_bytes](std::size_t offset,
                                                         httplib::DataSink& sink) {
                if (is_stopping()) return false;
                const std::size_t n = std::min(chunk->size(), total_bytes - offset);
                if (!sink.write(chunk->data(), n)) return false;
                count_sent(key, n);
                return true;
            };
            if (announce_length) {
                res.set_content_provider(
                    total_bytes, "application/octet-stream",
                    [write](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        return write(offset, sink);
                    });
            } else {
                res.set_chunked_content_provider(
                    "application/octet-stream",
                    [write, total_bytes](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= total_bytes) {
                            sink.done();
                            return true;
                        }
                        return write(offset, sink);
                    });
            }
        });
    }
    void truncated(std::string path, std::size_t claimed_bytes, std::string sent) {
        const std::string key = path;
        set(std::move(path), [this, key, claimed_bytes, sent = std::move(sent)](
                                 const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                claimed_bytes, "text/plain",
                [this, key, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset >= sent.size()) return false;  // closes the connection
                    if (!sink.write(sent.data() + offset, sent.size() - offset)) return false;
                    count_sent(key, sent.size() - offset);
                    return true;
                });
        });
    }
    void random_bytes(std::string path, std::size_t n, unsigned seed = 1) {
        std::mt19937 dice(seed);
        std::string noise(n, '\0');
        for (char& c : noise) c = char(dice() & 0xFF);
        bytes(std::move(path), std::move(noise));
    }
    void picture_bomb(std::string path) { picture(std::move(path), png_claiming(100000, 100000)); }
    void redirect_loop(std::string path) {
        const std::string self = url(path);
        redirect(std::move(path), self);
    }

    // ---- what happened ----
    int hits(std::string_view path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(std::string(path));
        return it == hits_.end() ? 0 : it->second;
    }
    std::size_t bytes_sent(std::string_view path) const {
        std::lock_guard lock(mutex_);
        auto it = sent_.find(std::string(path));
        return it == sent_.end() ? 0 : it->second;
    }

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    HttpServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        if (!server_->is_valid()) throw std::runtime_error("test server: cannot be made");
        server_->Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            serve(req, res);
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
        thread_ = std::thread([this] {
            server_->listen_after_bind();
            listen_ended_ = true;
        });
        // stop() only stops a server that is running: wait for it to be, so that a server made
        // and dropped at once still ends.
        while (!server_->is_running() && !listen_ended_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void set(std::string path, Handler h) {
        std::lock_guard lock(mutex_);
        routes_[std::move(path)] = std::make_shared<Handler>(std::move(h));
    }
    void serve(const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<Handler> h;
        {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            auto it = routes_.find(req.path);
            if (it != routes_.end()) h = it->second;
        }
        if (!h) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        (*h)(req, res);
    }
    bool is_stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }
    void count_sent(const std::string& key, std::size_t n) {
        std::lock_guard lock(mutex_);
        sent_[key] += n;
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> listen_ended_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, std::shared_ptr<Handler>> routes_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::size_t> sent_;
};

}  // namespace net_test
