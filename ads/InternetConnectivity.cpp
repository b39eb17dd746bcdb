/*
 * Answers whether a host can be reached by pinging it and handing the result to a callback. One
 * instance is kept across scene loads; on waking it also loads the remote settings and takes the
 * ping threshold from them. A check runs as a routine that polls the ping until it is done or the
 * counted time reaches the limit, then resets the shared busy flag and time counter and calls
 * back.
 */
#include "ads/InternetConnectivity.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/assets/pack.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/globals.hpp"
#include "platform/core/log.hpp"
#include "platform/services/remote_settings.hpp"
#include "shell/build_settings.hpp"
#include "shell/scene_flow.hpp"

engine::Ref<InternetConnectivity> InternetConnectivity::_instance;

namespace {

constexpr const char* kThresholdKey = "pingThreshold";
// One frame time is counted per wait of this many seconds.
constexpr double kPollWait_s = 0.05;

// The variable exists only for its initialiser, which registers the global during static
// initialisation. The value reads as JSON null while there is no instance.
[[maybe_unused]] const bool registered = [] {
    engine::globals::add("InternetConnectivity.busy", [](nlohmann::json& j) {
        InternetConnectivity* c = InternetConnectivity::_instance.get();
        j = c ? nlohmann::json(c->busy) : nlohmann::json();
    });
    return true;
}();

}  // namespace

void InternetConnectivity::awake() {
    engine::Engine& e = engine::Engine::current();
    if (InternetConnectivity* first = _instance.get(); first && first != this) {
        engine::log::debug("InternetConnectivity: one checks already; '",
                           engine::json_io::object_path(&game_object()), "' goes");
        // Leaving here keeps a later copy from replacing the instance or loading the settings a
        // second time.
        e.destroy(game_object());
        return;
    }
    _instance.reset(this);
    e.dont_destroy_on_load(game_object());
    start_routine(read_threshold());
}

engine::Routine InternetConnectivity::read_threshold() {
    const std::string& address = shell::BuildSettings::current().remote_settings_address;
    engine::RemoteSettings& remote = engine::Engine::current().subsystem<engine::RemoteSettings>();
    if (!address.empty()) {
        // "{pack}" is the runtime pack the game was started with (else the one next to it).
        const std::filesystem::path pack = shell::pack_folder().empty()
                                               ? engine::AssetPack::find_pack(nullptr, std::nullopt)
                                               : shell::pack_folder();
        co_await remote.load(shell::BuildSettings::with_pack(address, pack));
    }
    // Reached only after the load has ended, so until then ping keeps its earlier value. With an
    // empty address the load is skipped and this runs at once.
    ping = remote.get_int(kThresholdKey, kPingThresholdFallback);
}

void InternetConnectivity::CheckInternetConnection(Callback callback) {
    // The callback of a dropped request is never called, so a caller must not wait for it.
    if (busy) {
        engine::log::info("InternetConnectivity: a check is running; this request is dropped");
        return;
    }
    busy = true;
    start_routine(StartPing(shell::BuildSettings::current().ping_host, std::move(callback)));
}

void InternetConnectivity::CheckPing(std::string address, Callback callback) {
    start_routine(StartPing(std::move(address), std::move(callback)));
}

// Both parameters are taken by value because the routine outlives the call that started it.
engine::Routine InternetConnectivity::StartPing(std::string address, Callback callback) {
    // A check stopped half way (its object switched off) must not keep every later one out.
    struct StillBusy {
        InternetConnectivity& self;
        bool finished = false;
        ~StillBusy() {
            if (!finished) self.busy = false, self.tempTime = 0;
        }
    } guard{*this};
    engine::Ping pinging(address);
    while (true) {
        if (pinging.is_done()) break;
        if (tempTime < timeOut) {
            // At 60 frames per second each wait adds about 0.017, so a timeOut of 1 takes about 60
            // waits, at least 3 real seconds.
            tempTime += float(engine::Engine::current().time().delta_s);
            co_await engine::wait(kPollWait_s);
        } else {
            break;
        }
    }
    // Set before the callback runs: it may start a new check, whose busy flag the guard would
    // otherwise clear.
    guard.finished = true;
    PingFinished(pinging, std::move(callback));
}

void InternetConnectivity::PingFinished(const engine::Ping& finished, Callback callback) {
    // Cleared ahead of the callback, so that the callback can request another check without being
    // dropped.
    busy = false;
    engine::log::info("Ping is : ", finished.time_ms());
    if (!finished.answered())
        engine::log::info("InternetConnectivity: no answer from ", finished.address(),
                          finished.failed() ? " (" + finished.error() + ")" : " in time",
                          "; the connection is taken as not available");
    tempTime = 0;
    if (callback) callback(finished.answered(), finished.time_ms());
}

void InternetConnectivity::describe(engine::Schema<InternetConnectivity>& s) {
    s.field("timeOut", &InternetConnectivity::timeOut);
    s.field("ping", &InternetConnectivity::ping);
    s.field("tempTime", &InternetConnectivity::tempTime);
    s.field("busy", &InternetConnectivity::busy);
}

ENGINE_REGISTER(InternetConnectivity);
