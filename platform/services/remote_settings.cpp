/*
 * Fetches a JSON object of integers once and keeps it for lookups. load() moves state_ from
 * NotLoaded through Loading to Loaded or Failed, and other routines calling it meanwhile wait on
 * that state frame by frame. A token and a scope guard return the state to NotLoaded when the
 * loading routine is destroyed halfway, so a waiter can take over.
 */
#include "platform/services/remote_settings.hpp"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/services/http.hpp"

namespace engine {

// Puts the state back when the routine that loads is stopped before it has finished, so that
// the next load() starts again instead of waiting for nobody.
struct RemoteSettings::LoadGuard {
    RemoteSettings& self;
    std::shared_ptr<int> token;
    bool finished = false;
    ~LoadGuard() {
        // Runs when the coroutine frame is destroyed in mid-download. The token comparison keeps a
        // guard from resetting a load that is not its own.
        if (!finished && self.loading_token_ == token) {
            self.state_ = State::NotLoaded;
            self.loading_token_.reset();
        }
    }
};

int RemoteSettings::get_int(std::string_view key, int fallback) const {
    // Before loading and after a failure the map is empty, so each lookup gives the fallback.
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

std::optional<RemoteSettings::Values> RemoteSettings::parse(std::string_view text,
                                                            std::string* error,
                                                            std::string* skipped) {
    using nlohmann::json;
    // The last argument turns exceptions off; bad input comes back as a discarded value instead.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "expected a JSON object of integers";
        return std::nullopt;
    }
    Values out;
    for (auto& [key, value] : doc.items()) {
        bool whole = false;
        long long n = 0;
        if (value.is_number_integer()) {
            // Compared as unsigned first: 18446744073709551615 converted to long long would become
            // -1 and pass the range test below.
            whole = value.is_number_unsigned() ? value.get<unsigned long long>() <= INT_MAX : true;
            if (whole) n = value.get<long long>();
        }
        if (whole && n >= INT_MIN && n <= INT_MAX) {
            out[key] = int(n);
        } else if (skipped) {
            if (!skipped->empty()) *skipped += ", ";
            *skipped += key.substr(0, 64);
        }
    }
    return out;
}

Routine RemoteSettings::load(std::string address) {
    // Someone else's load is running: wait for it (and start again if it went away).
    while (state_ == State::Loading) co_await next_frame();
    // Reaching the code below after a wait means the loader was destroyed, and this routine starts
    // the download in its place.
    if (settled()) co_return;

    state_ = State::Loading;
    loading_token_ = std::make_shared<int>(0);
    LoadGuard guard{*this, loading_token_};

    HttpResult got;
    co_await fetch_text(address, got, HttpLimits{.timeout_s = 10, .max_bytes = kMaxBytes});
    // From here to each final state there is no co_await, so no routine can be resumed in between
    // and find Loading without a token.
    guard.finished = true;
    loading_token_.reset();
    if (!got.ok) {
        log::warn("remote settings: cannot read them (", got.error, "); the defaults are used");
        state_ = State::Failed;
        co_return;
    }
    std::string why, skipped;
    std::optional<Values> values = parse(got.body, &why, &skipped);
    if (!values) {
        log::warn("remote settings: ", why, "; the defaults are used");
        state_ = State::Failed;
        co_return;
    }
    if (!skipped.empty()) log::warn("remote settings: not whole numbers, left out: ", skipped);
    // Replaced only after a successful parse. Skipped members do not make the load fail, even if
    // nothing is left.
    values_ = std::move(*values);
    state_ = State::Loaded;
    log::info("remote settings: ", values_.size(), " value(s) read");
}

}  // namespace engine
