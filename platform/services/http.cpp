#include "platform/services/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"

namespace engine {
namespace {

// Schemes a transfer may start with, and the ones a redirect may lead to: a server must never
// be able to point the game at a local file.
constexpr const char* kProtocols = "http,https,file";
constexpr const char* kRedirectProtocols = "http,https";

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool is_file_address(std::string_view a) {
    return starts_with_nocase(a, "file:");
}

// "file:PATH" (a plain path) as the URL libcurl reads: absolute, every byte outside the
// unreserved set and '/' percent-encoded. "file://..." is a URL already and stays as it is.
std::string curl_address(const std::string& address) {
    if (!is_file_address(address) || starts_with_nocase(address, "file://")) return address;
    std::filesystem::path path(address.substr(5));
    std::error_code ec;
    if (path.is_relative()) {
        std::filesystem::path abs = std::filesystem::absolute(path, ec);
        if (!ec) path = abs;
    }
    // Normalising folds "." and ".." as text, without touching the disk.
    const std::string plain = path.lexically_normal().string();
    std::string url = "file://";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The unsigned type matters: byte 0xC3 must give the table indexes 12 and 3 ("%C3"), where a
    // signed char could give a negative index.
    for (unsigned char c : plain) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        if (keep) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string seconds_text(double s) {
    std::string t = std::to_string(s);
    // to_string gives six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5". For 10 the
    // trimming stops at the point, which keeps the zero of "10"; the point itself goes next.
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// Turns seconds into libcurl's milliseconds, capped at one day: 15 becomes 15000 and 0.0002 rounds
// to 0, then rises to 1. An infinite or NaN limit falls back to the default one.
long timeout_ms(double timeout_s) {
    if (!std::isfinite(timeout_s)) timeout_s = HttpLimits{}.timeout_s;
    // libcurl reads 0 as "no limit": the shortest limit here is one millisecond.
    return long(std::clamp(std::llround(timeout_s * 1000.0), 1LL, 24LL * 3600 * 1000));
}

}  // namespace

// ---- the transfers ----------------------------------------------------------------------------

struct Http::Impl {
    // One running transfer. libcurl holds raw pointers to it and to its error buffer, so it must
    // stay at one heap address and outlive its easy handle.
    struct Job {
        CURL* easy = nullptr;
        // Weak, so that the job does not keep an abandoned transfer alive; run() tests it for
        // expiry.
        std::weak_ptr<Transfer> owner;
        std::string address;  // as given, for the log
        HttpLimits limits;
        std::string body;
        // Tells outcome() that a write error was really the size limit.
        bool too_large = false;
        char error_text[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    // Held by pointer, so growing or erasing the vector moves no Job that libcurl points to.
    std::vector<std::unique_ptr<Job>> jobs;

    // The picture decoder's worker, started with the first picture.
    mutable std::mutex decode_mutex;
    std::condition_variable decode_wake;
    std::deque<std::shared_ptr<Decoding>> decode_queue;
    int decodes_pending = 0;  // queued or being decoded (under decode_mutex)
    bool decode_stop = false;
    std::thread decode_worker;
    std::shared_ptr<Decoding> decoding_now;  // the worker's picture (under decode_mutex)
    std::unique_lock<std::mutex> held_for_copy{decode_mutex, std::defer_lock};

    // Gathers the body chunk by chunk. The sizes are compared by subtraction, after checking that
    // bytes fits, so nothing can wrap: with a limit of 10, 8 bytes held and 3 arriving, 8 > 7
    // refuses the chunk.
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
        Job& job = *static_cast<Job*>(user);
        const std::size_t bytes = size * count;
        if (bytes > job.limits.max_bytes || job.body.size() > job.limits.max_bytes - bytes) {
            job.too_large = true;
            return 0;  // libcurl stops the transfer (a write error)
        }
        job.body.append(data, bytes);
        return bytes;
    }

    // A transfer of `address` for `owner`, added to the multi handle; false when libcurl cannot
    // take one.
    bool add_job(const std::string& address, HttpLimits limits, std::weak_ptr<Transfer> owner) {
        if (!multi) return false;
        CURL* easy = curl_easy_init();
        if (!easy) return false;
        auto job = std::make_unique<Job>();
        job->easy = easy;
        job->owner = std::move(owner);
        job->address = address;
        limits.max_redirects = std::max(0, limits.max_redirects);
        job->limits = limits;
        const std::string url = curl_address(address);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error_text);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(limits.max_redirects));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms(limits.timeout_s));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms(limits.timeout_s));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "cakegame");
        // An announced length over the limit fails before the body is read (0 would mean "none").
        if (limits.max_bytes > 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.max_bytes));
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            return false;
        }
        jobs.push_back(std::move(job));
        return true;
    }

    // Ends job i in the order libcurl needs: off the multi handle, easy handle freed, and only
    // then the Job it points to. Later jobs move down one index, and references to this job die
    // here.
    void drop(std::size_t i) {
        Job& job = *jobs[i];
        curl_multi_remove_handle(multi, job.easy);
        curl_easy_cleanup(job.easy);
        jobs.erase(jobs.begin() + std::ptrdiff_t(i));
    }

    // The outcome of a finished job, as the routine will read it.
    static HttpResult outcome(Job& job, CURLcode code) {
        HttpResult r;
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        // A file transfer has no HTTP status, so it reports 0 and skips the 2xx test below.
        r.status = is_file_address(job.address) ? 0 : int(status);
        if (code == CURLE_OK) {
            if (!is_file_address(job.address) && (status < 200 || status > 299)) {
                r.error = "HTTP " + std::to_string(status);
                return r;
            }
            r.ok = true;
            // Empties the job's body, so a finished job can be read this way once; run() drops it
            // right after.
            r.body = std::move(job.body);
            return r;
        }
        switch (code) {
            case CURLE_OPERATION_TIMEDOUT:
                r.error = "timed out after " + seconds_text(job.limits.timeout_s) + " s";
                break;
            // This code comes from the announced length; a body that grows past the limit as it
            // arrives ends as a write error instead.
            case CURLE_FILESIZE_EXCEEDED:
                r.error = "too large (over " + std::to_string(job.limits.max_bytes) + " bytes)";
                break;
            case CURLE_WRITE_ERROR:
                r.error = job.too_large ? "too large (over " +
                                              std::to_string(job.limits.max_bytes) + " bytes)"
                                        : "write error";
                break;
            case CURLE_TOO_MANY_REDIRECTS:
                r.error =
                    "too many redirects (over " + std::to_string(job.limits.max_redirects) + ")";
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
                // The first address was checked before the start: this came from a redirect.
                r.error = "redirected to a refused scheme";
                break;
            case CURLE_PARTIAL_FILE:
                r.error = "truncated (the connection closed before the whole body came)";
                break;
            case CURLE_COULDNT_CONNECT:
                r.error = "could not connect";
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
                r.error = "unknown host";
                break;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
                r.error = "TLS certificate not trusted";
                break;
            case CURLE_FILE_COULDNT_READ_FILE:
                r.error = "no such file";
                break;
            case CURLE_URL_MALFORMAT:
                r.error = "malformed address";
                break;
            default:
                r.error = curl_easy_strerror(code);
                break;
        }
        return r;
    }

    void decode_loop() {
        std::unique_lock lock(decode_mutex);
        while (true) {
            decode_wake.wait(lock, [&] { return decode_stop || !decode_queue.empty(); });
            if (decode_stop) return;
            std::shared_ptr<Decoding> d = std::move(decode_queue.front());
            decode_queue.pop_front();
            decoding_now = d;
            lock.unlock();
            // Nobody waits for it any more (the routine has gone): skip the work.
            std::optional<RgbaImage> image;
            std::string error;
            if (d.use_count() > 2) {
                image = decode_picture(d->bytes, d->limits, error);
            } else {
                error = "cancelled";
            }
            // NOTE: the outcome is written under the lock, so that a copy of the run (which holds
            // the lock while it forks) sees each picture either untouched or done.
            lock.lock();
            d->image = std::move(image);
            d->error = std::move(error);
            d->bytes.clear();
            d->bytes.shrink_to_fit();
            d->done.store(true, std::memory_order_release);
            decoding_now.reset();
            --decodes_pending;
        }
    }

    void start_decoder() {
        decode_worker = std::thread([this] { decode_loop(); });
    }
};

Http::Http(Engine& engine) : impl_(std::make_unique<Impl>()) {
    // curl_global_init is per process, while there may be several Http objects, hence the once
    // flag.
    static std::once_flag global_init;
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    if (!impl_->multi) log::error("http: libcurl could not start; every download fails");
    engine.add_phase_handler(Phase::Input, this);
}

// The worker uses a raw pointer to Impl, so it is joined before anything is freed; a decode
// already under way is waited for. The easy handles go before the multi handle they are attached
// to.
Http::~Http() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and falling asleep.
        std::lock_guard lock(impl_->decode_mutex);
        impl_->decode_stop = true;
    }
    impl_->decode_wake.notify_all();
    if (impl_->decode_worker.joinable()) impl_->decode_worker.join();
    while (!impl_->jobs.empty()) impl_->drop(impl_->jobs.size() - 1);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool Http::allowed_address(std::string_view address) {
    // Read as unsigned, so bytes from 0x80 up, such as UTF-8 text, are not taken for control
    // characters.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7f) return false;
    return (starts_with_nocase(address, "http://") && address.size() > 7) ||
           (starts_with_nocase(address, "https://") && address.size() > 8) ||
           (is_file_address(address) && address.size() > 5);
}

int Http::running() const {
    return int(impl_->jobs.size());
}

int Http::decoding() const {
    // The worker changes this count too, so reading it needs the mutex; running() needs none
    // because jobs stay on the main thread.
    std::lock_guard lock(impl_->decode_mutex);
    return impl_->decodes_pending;
}

std::shared_ptr<Http::Transfer> Http::start(std::string address, HttpLimits limits) {
    auto transfer = std::make_shared<Transfer>();
    auto refuse = [&](std::string why) {
        transfer->done = true;
        transfer->result.error = std::move(why);
        log::debug("http: ", address, ": ", transfer->result.error);
        return transfer;
    };
    if (!allowed_address(address)) return refuse("refused address (only http, https and file)");
    if (!impl_->add_job(address, limits, transfer)) return refuse("downloads are not available");
    return transfer;
}

// One step of every transfer: drop the abandoned, let libcurl do what it can without waiting, then
// hand over what finished.
void Http::run(Phase phase) {
    if (phase != Phase::Input || !impl_->multi) return;
    // Transfers whose routine has gone are dropped before libcurl can write anything more.
    for (std::size_t i = impl_->jobs.size(); i-- > 0;)
        if (impl_->jobs[i]->owner.expired()) {
            log::debug("http: ", impl_->jobs[i]->address, ": cancelled");
            impl_->drop(i);
        }
    if (impl_->jobs.empty()) return;
    int still_running = 0;
    curl_multi_perform(impl_->multi, &still_running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(impl_->jobs.begin(), impl_->jobs.end(),
                               [&](const auto& j) { return j->easy == msg->easy_handle; });
        if (it == impl_->jobs.end()) continue;
        Impl::Job& job = **it;
        // The message belongs to libcurl and is no longer valid once its handle is removed, so the
        // result code is read before the drop below.
        HttpResult r = Impl::outcome(job, msg->data.result);
        if (!r.ok)
            log::debug("http: ", job.address, ": ", r.error,
                       job.error_text[0] ? std::string(" (") + job.error_text + ")" : "");
        // The result is filled before done is set; a routine that finds done true then has a whole
        // outcome to read.
        if (std::shared_ptr<Transfer> t = job.owner.lock()) {
            t->result = std::move(r);
            t->done = true;
        }
        impl_->drop(std::size_t(it - impl_->jobs.begin()));
    }
}

void Http::before_copy() {
    impl_->held_for_copy.lock();
}

void Http::after_copy(bool in_copy) {
    Impl& impl = *impl_;
    if (!in_copy) {
        impl.held_for_copy.unlock();
        return;
    }
    // NOTE: the original's connections and open files are shared with the copy: closing or
    // reading them here would take bytes from the original. They are left as they are, and each
    // transfer under way starts afresh in the copy.
    std::vector<std::unique_ptr<Impl::Job>> old = std::move(impl.jobs);
    impl.jobs.clear();
    impl.multi = curl_multi_init();
    for (std::unique_ptr<Impl::Job>& job : old) {
        std::shared_ptr<Transfer> t = job->owner.lock();
        if (t && !impl.add_job(job->address, job->limits, t)) {
            t->result = {};
            t->result.error = "downloads are not available";
            t->done = true;
        }
        (void)job.release();  // its handle belongs to the original
    }
    // The decoder thread is not in the copy. WARNING: nor are the waiters that the copied
    // condition variable still counts (it would block the first notify for ever), so the copy
    // gets a fresh lock and condition variable, never destroyed, and a worker of its own; the
    // picture the original's worker had goes back to the front of the queue.
    (void)impl.held_for_copy.release();
    new (&impl.decode_mutex) std::mutex();
    new (&impl.decode_wake) std::condition_variable();
    impl.held_for_copy = std::unique_lock<std::mutex>(impl.decode_mutex, std::defer_lock);
    if (impl.decoding_now) impl.decode_queue.push_front(std::move(impl.decoding_now));
    impl.decoding_now.reset();
    new (&impl.decode_worker) std::thread();  // forgets the original's thread, never joined
    if (!impl.decode_queue.empty()) impl.start_decoder();
}

std::shared_ptr<Http::Decoding> Http::decode(std::string bytes, PictureSize limits) {
    auto d = std::make_shared<Decoding>();
    d->bytes = std::move(bytes);
    d->limits = limits;
    {
        std::lock_guard lock(impl_->decode_mutex);
        if (!impl_->decode_worker.joinable()) impl_->start_decoder();
        impl_->decode_queue.push_back(d);
        ++impl_->decodes_pending;
    }
    impl_->decode_wake.notify_one();
    return d;
}

}  // namespace engine
