#pragma once
// Remote settings: integers by key that the game's maker can change without a new build, read
// once per run from a JSON object ({"pingThreshold": 100}) through the download path.
//
//   RemoteSettings& remote = engine.subsystem<RemoteSettings>();
//   co_await remote.load(address);          // inside a component's routine
//   int threshold = remote.get_int("pingThreshold", 100);
//
// The first load() starts the download; later calls (from any routine) wait for that same
// download and then go on, so every reader sees one set of values per run. A routine that is
// stopped while it waits (its component destroyed) leaves the download to the others; if the one
// that started it goes, the next load() starts again. A failed download or a broken file leaves
// no values (logged once); get_int then answers its fallback.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/core/routine.hpp"

namespace engine {

class RemoteSettings : public Subsystem {
public:
    // Values by key.
    using Values = std::map<std::string, int, std::less<>>;
    // Largest settings file read, in bytes.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // Where this run's values are: not asked for yet, on their way, here, or not to be had.
    enum class State { NotLoaded, Loading, Loaded, Failed };

    // A subsystem of the engine (engine.subsystem<RemoteSettings>()).
    explicit RemoteSettings(Engine&) {}

    // Loads the values from `address` (http, https or file) unless they have been loaded or are
    // loading; returns when they are there or the load failed.
    Routine load(std::string address);
    State state() const { return state_; }
    // Loaded or failed: reading now gives what this run will have.
    bool settled() const { return state_ == State::Loaded || state_ == State::Failed; }

    bool has_key(std::string_view key) const { return values_.find(key) != values_.end(); }
    // The integer under `key`, or `fallback` when there is none.
    int get_int(std::string_view key, int fallback = 0) const;
    const Values& values() const { return values_; }

    // Reads a JSON object; members that are not whole numbers within the int range are skipped
    // (named in `skipped` when given). Nothing, with the reason in `error`, for anything else.
    static std::optional<Values> parse(std::string_view json, std::string* error = nullptr,
                                       std::string* skipped = nullptr);

private:
    struct LoadGuard;
    State state_ = State::NotLoaded;
    Values values_;
    // Changes every time a load starts, so a waiter can tell the one it waits for went.
    std::shared_ptr<int> loading_token_;
};

}  // namespace engine
