#include "platform/services/settings.hpp"

// The stored settings in the browser: the same text as the desktop's file, kept in the page's
// local storage under one key, the file's path ("cakegame/settings.txt"). Local storage is
// synchronous: a value written at the end of a frame is durable when the call returns, so the
// page going away loses nothing that a frame saved.
//
// What was stored and cannot be read is never silently wiped:
// - our text with damaged entries (a bad checksum, a broken line): every entry that still reads
//   is kept, the broken ones take their defaults, a copy of the text as it was goes to
//   "<key>.corrupt-<unix time>", and the cleaned settings replace it at the end of the frame;
// - anything else (not our text, a version this build does not read, too large, not text): a
//   copy goes to "<key>.corrupt-<unix time>" and the game starts from defaults; when the copy
//   cannot be made (the storage is full), the stored value is left as it is and this run's
//   settings are kept in memory only, so that no progress is lost to a full storage.
// A storage the page may not use (blocked by the browser) leaves the game on defaults, in memory.
#include <emscripten/emscripten.h>

#include <ctime>
#include <exception>

#include "platform/core/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The value's length in UTF-8 bytes, or -1: no such key, -2: the storage cannot be used,
// -3: the value is not text.
// clang-format off
EM_JS(double, cake_storage_length, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return -1;
        if (typeof v !== "string") return -3;
        return lengthBytesUTF8(v);
    } catch (e) {
        return -2;
    }
});
// clang-format on

// Copies the value into dst (cap bytes with the terminating zero); false when it is gone.
// clang-format off
EM_JS(int, cake_storage_read, (const char* key, char* dst, double cap), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (typeof v !== "string") return 0;
        stringToUTF8(v, dst, cap);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 0: written; 1: the storage is full; 2: the storage cannot be used.
// clang-format off
EM_JS(int, cake_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return (e && (e.name === "QuotaExceededError" || e.code === 22)) ? 1 : 2;
    }
});
// clang-format on

// Copies the value of one key to another inside the page (it may not fit the game's memory):
// 0 copied, 1 the storage is full, 2 the storage cannot be used or nothing is there.
// clang-format off
EM_JS(int, cake_storage_copy, (const char* from, const char* to), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(from));
        if (v === null) return 2;
        window.localStorage.setItem(UTF8ToString(to), String(v));
        return 0;
    } catch (e) {
        return (e && (e.name === "QuotaExceededError" || e.code === 22)) ? 1 : 2;
    }
});
// clang-format on

// clang-format off
EM_JS(void, cake_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

std::string storage_key(const fs::path& file) {
    return file.generic_string();
}

// Keeps the value under "<key>.corrupt-<unix time>[-n]", never over an older copy. The copy's
// key, or "" with `why` set.
std::string keep_aside(const std::string& key, std::string& why) {
    const std::string base = key + ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 0; n < 100; ++n) {
        const std::string kept = n == 0 ? base : base + "-" + std::to_string(n);
        if (cake_storage_length(kept.c_str()) != -1) continue;
        const int rc = cake_storage_copy(key.c_str(), kept.c_str());
        if (rc == 0) return kept;
        why = rc == 1 ? "the browser's storage is full" : "the browser's storage refused it";
        return {};
    }
    why = "every kept-copy name for this second is taken";
    return {};
}

}  // namespace

fs::path Settings::default_path(std::string_view app_folder) {
    return fs::path(app_folder) / "settings.txt";
}

void Settings::load() {
    target_ = file_;
    const std::string key = storage_key(file_);
    const double length = cake_storage_length(key.c_str());
    if (length == -1) return;  // nothing stored yet: defaults, silently
    if (length == -2)
        return refuse("cannot be read: the browser does not let this page use its storage");

    std::string problem;
    std::string bytes;
    if (length == -3) {
        problem = "the stored value is not text";
    } else if (length > double(max_file_bytes)) {
        problem =
            "it is " + std::to_string((long long)length) + " bytes, more than settings can be";
    } else {
        bytes.resize(std::size_t(length) + 1);
        if (!cake_storage_read(key.c_str(), bytes.data(), double(bytes.size()))) return;
        bytes.resize(std::size_t(length));
        std::string why;
        if (auto parsed = parse(bytes, &why)) {
            adopt(std::move(*parsed));
            return;
        }
        problem = why;
    }

    std::string keep_error;
    const std::string kept = keep_aside(key, keep_error);
    const std::string where = kept.empty() ? "it could not be kept aside (" + keep_error + ")"
                                           : "a copy is kept under '" + kept + "'";
    std::vector<std::string> dropped;
    if (auto salvaged = bytes.empty() ? std::nullopt : salvage(bytes, &dropped)) {
        const std::size_t kept_entries = salvaged->size();
        adopt(std::move(*salvaged));
        std::string left_out;
        for (std::size_t i = 0; i < dropped.size() && i < 3; ++i)
            left_out += (i ? "; " : "") + dropped[i];
        if (dropped.size() > 3) left_out += "; ...";
        log::warn("settings: '", key, "' is damaged (", problem, "); ", kept_entries,
                  " entries are read, ", dropped.size(), " left out at their defaults",
                  dropped.empty() ? "" : " (" + left_out + ")", "; ", where);
        mark_changed();  // the readable settings replace the damaged text at the frame's end
        return;
    }
    if (kept.empty())
        return refuse("is not settings this build can read (" + problem + "), and " + where);
    cake_storage_remove(key.c_str());
    log::warn("settings: '", key, "' is not settings this build can read (", problem,
              "); starting from defaults; ", where);
}

void Settings::refuse(const std::string& why) {
    refused_ = why;
    log::warn("settings: '", storage_key(file_), "' ", why,
              "; the game leaves it as it is, starts from defaults and keeps this run's settings "
              "in memory only (they are not saved)");
}

void Settings::report_failure(const std::string& what) {
    if (what != last_failure_)
        log::error("settings: could not save '", storage_key(file_), "': ", what,
                   " (the values stay in memory; trying again after the next change)");
    last_failure_ = what;
}

bool Settings::flush() {
    if (!dirty_) return true;
    if (!refused_.empty()) return false;  // said once when loading: nothing is saved this run
    if (changes_ == failed_at_change_) return false;  // refused as it is; wait for a change
    std::string failure;
    try {
        const std::string bytes = serialise(values_);
        const int rc = cake_storage_write(storage_key(file_).c_str(), bytes.c_str());
        if (rc == 1)
            failure = "the browser's storage is full";
        else if (rc != 0)
            failure = "the browser's storage refused it";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        failed_at_change_ = changes_;
        report_failure(failure);
        return false;
    }
    dirty_ = false;
    if (!last_failure_.empty()) {
        log::info("settings: saved '", storage_key(file_), "' again");
        last_failure_.clear();
    }
    return true;
}

}  // namespace engine
