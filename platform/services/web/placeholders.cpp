// PLACEHOLDERS of the web build, to be deleted (with this file's line in CMakeLists.txt) when the
// web versions of these services come (platform/services/web/): the native http.cpp (libcurl),
// settings.cpp (renameat2) and picture_decode.cpp (libpng, libjpeg) do not build for the browser.
// Until then the game links and runs with:
//   - downloads that fail at once with "not built for the web yet" (the house ads, the remote
//     settings: the game logs it and goes on, as it does offline);
//   - settings kept in memory for this run only: a flush says false (nothing is durable), so no
//     write is ever reported as saved;
//   - the desktop's os.cpp (its address checks, and the record of what was opened) with a
//     posix_spawnp that the browser does not have: the web build leaves os in record-only mode, so
//     an address is recorded and logged, never opened.
#include <spawn.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/services/http.hpp"
#include "platform/services/settings.hpp"

namespace engine {
namespace {

constexpr const char* kNotYet = "not built for the web yet";

}  // namespace

// ---- downloads ----

struct Http::Impl {};

Http::Http(Engine&) : impl_(std::make_unique<Impl>()) {}
Http::~Http() = default;

bool Http::allowed_address(std::string_view) {
    return false;
}
int Http::running() const {
    return 0;
}
int Http::decoding() const {
    return 0;
}
void Http::run(Phase) {}

std::shared_ptr<Http::Transfer> Http::start(std::string address, HttpLimits) {
    auto t = std::make_shared<Transfer>();
    t->done = true;
    t->result.error = kNotYet;
    log::info("http: ", address, ": ", kNotYet);
    return t;
}

std::shared_ptr<Http::Decoding> Http::decode(std::string, PictureSize) {
    auto d = std::make_shared<Decoding>();
    d->error = kNotYet;
    d->done.store(true);
    return d;
}

void Http::before_copy() {}
void Http::after_copy(bool) {}

Routine fetch_text(std::string address, HttpResult& out, HttpLimits limits) {
    out = HttpResult{};
    out = std::move(Engine::current().subsystem<Http>().start(std::move(address), limits)->result);
    co_return;
}

Routine fetch_picture(std::string address, PictureResult& out, PictureLimits limits) {
    out = PictureResult{};
    out.error = std::move(
        Engine::current().subsystem<Http>().start(std::move(address), limits.http)->result.error);
    co_return;
}

// ---- settings, in memory ----

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    refused_ = kNotYet;
    log::info("settings: kept in memory for this run only (", kNotYet, ")");
}

Settings::~Settings() = default;

std::filesystem::path Settings::default_path(std::string_view app_folder) {
    return std::filesystem::path("/settings") / app_folder / "settings.txt";
}

int Settings::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

void Settings::set_int(std::string_view key, int value) {
    store(key, Value{value});
}

std::string Settings::get_string(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Settings::set_string(std::string_view key, std::string value) {
    store(key, Value{std::move(value)});
}

bool Settings::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::delete_key(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Settings::delete_all() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void Settings::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
}

bool Settings::flush() {
    return false;  // nothing is durable here (see the top of this file)
}

}  // namespace engine

// ---- opening addresses: there is no program to start in a browser (Emscripten's libc has a
// posix_spawn that fails, and no posix_spawnp at all) ----

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
