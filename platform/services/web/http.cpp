#include "platform/services/http.hpp"

// Downloads in the browser: every transfer is a request of the page (BrowserRequest), which the
// browser runs while frames go on; Http looks at them once a frame (Phase::Input). Pictures are
// decoded by the browser's own decoders off the main thread (picture_decoder.hpp), after the
// file's header has shown a size within the limits.
//
// What differs from the desktop: redirects are the browser's (max_redirects is not counted); a
// body over the size limit is refused as it arrives, once the browser has said how much came;
// "file:" addresses of the pack are fetched from the site (web_services.hpp); another site's
// answer reaches the game only when that site allows this page (CORS), else it is a failure.
#include <vector>

#include "platform/core/log.hpp"
#include "platform/services/picture_header.hpp"
#include "platform/services/web/browser_request.hpp"
#include "platform/services/web/picture_decoder.hpp"
#include "platform/services/web/rules.hpp"
#include "platform/services/web/web_services.hpp"

namespace engine {

struct Http::Impl {
    struct Job {
        std::unique_ptr<web::BrowserRequest> request;
        std::weak_ptr<Transfer> owner;
        std::string address;  // as given, for the log
        bool file = false;    // a "file:" address (status 0, as on the desktop)
    };
    struct Decode {
        std::weak_ptr<Decoding> owner;
        std::unique_ptr<web::PictureDecoder::Job> job;
    };
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<Decode> decodes;
};

Http::Http(Engine& engine) : impl_(std::make_unique<Impl>()) {
    engine.add_phase_handler(Phase::Input, this);
}

Http::~Http() = default;

bool Http::allowed_address(std::string_view address) {
    return !web::page_address(address, web::site_pack()).empty();
}

int Http::running() const {
    return int(impl_->jobs.size());
}

int Http::decoding() const {
    return int(impl_->decodes.size());
}

std::shared_ptr<Http::Transfer> Http::start(std::string address, HttpLimits limits) {
    auto transfer = std::make_shared<Transfer>();
    const std::string page = web::page_address(address, web::site_pack());
    if (page.empty()) {
        transfer->done = true;
        transfer->result.error =
            "refused address (only http, https, paths of this site and files of the game's data)";
        log::debug("http: ", address, ": ", transfer->result.error);
        return transfer;
    }
    auto job = std::make_unique<Impl::Job>();
    job->owner = transfer;
    job->address = address;
    job->file = address.size() >= 5 &&
                (address.compare(0, 5, "file:") == 0 || address.compare(0, 5, "FILE:") == 0);
    job->request = std::make_unique<web::BrowserRequest>(
        page, web::BrowserRequest::Options{
                  .method = "GET", .timeout_s = limits.timeout_s, .max_bytes = limits.max_bytes});
    impl_->jobs.push_back(std::move(job));
    return transfer;
}

void Http::run(Phase phase) {
    if (phase != Phase::Input) return;
    for (std::size_t i = impl_->jobs.size(); i-- > 0;) {
        Impl::Job& job = *impl_->jobs[i];
        std::shared_ptr<Transfer> t = job.owner.lock();
        if (!t) {
            // The routine has gone: the request is aborted and nothing is written anywhere.
            log::debug("http: ", job.address, ": cancelled");
            impl_->jobs.erase(impl_->jobs.begin() + std::ptrdiff_t(i));
            continue;
        }
        job.request->poll();
        const auto state = job.request->state();
        if (state == web::BrowserRequest::State::Running) continue;
        HttpResult r;
        r.status = job.file ? 0 : job.request->status();
        if (state == web::BrowserRequest::State::Done) {
            r.ok = true;
            r.body = std::move(job.request->body());
        } else {
            r.error = job.request->error();
            log::debug("http: ", job.address, ": ", r.error);
        }
        t->result = std::move(r);
        t->done = true;
        impl_->jobs.erase(impl_->jobs.begin() + std::ptrdiff_t(i));
    }
    for (std::size_t i = impl_->decodes.size(); i-- > 0;) {
        Impl::Decode& d = impl_->decodes[i];
        std::shared_ptr<Decoding> owner = d.owner.lock();
        if (!owner) {  // nobody waits for it: the browser's result is thrown away
            impl_->decodes.erase(impl_->decodes.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!d.job->poll()) continue;
        owner->image = d.job->take_image();
        owner->error = d.job->error();
        owner->done.store(true, std::memory_order_release);
        impl_->decodes.erase(impl_->decodes.begin() + std::ptrdiff_t(i));
    }
}

std::shared_ptr<Http::Decoding> Http::decode(std::string bytes, PictureSize limits) {
    auto d = std::make_shared<Decoding>();
    d->limits = limits;
    long long w = 0, h = 0;
    // The header first: a size over the limits never reaches the browser's decoder.
    std::string refused = check_picture_header(bytes, limits, w, h);
    if (refused.empty()) {
        auto job = web::PictureDecoder::start(bytes, limits, int(w), int(h));
        if (job) {
            impl_->decodes.push_back({d, std::move(job)});
            return d;
        }
        refused = "the browser cannot decode pictures here";
    }
    d->error = std::move(refused);
    d->done.store(true, std::memory_order_release);
    return d;
}

// There is no fork in a page: a copy of the run never happens here.
void Http::before_copy() {}
void Http::after_copy(bool) {}

}  // namespace engine
