#pragma once
// The settings of the build (config/build-settings.json): the game's own application identifier,
// the store-page address pattern, the privacy-policy address and whether the parental gate guards
// the ways out of the game.
//
//   {
//     "application_id": "com.example.cakegame",
//     "store_page_pattern": "https://store.example/apps/details?id={id}",
//     "privacy_policy_address": "https://www.example.com/privacy",
//     "parental_gate": true
//   }
//
// "{id}" in the pattern stands for the identifier; a pattern without it gets the identifier
// appended. Every key is optional; a missing or broken file leaves the defaults below (no
// addresses, so nothing opens; the gate on) with a log line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct BuildSettings {
    std::string application_id;
    std::string store_page_pattern;
    std::string privacy_policy_address;
    // Children's app stores want an adult check before any outside address opens.
    bool parental_gate = true;
    // The house-ad catalogue's address ("{pack}" stands for the runtime pack's folder). The
    // shipped default is the bundled sample, read through the same download path as a server's.
    std::string house_ads_address = "file:{pack}/house-ads/main.plist";
    // The host the connection check pings, as a numeric address (loopback by default: the
    // shipped game needs no outside server).
    std::string ping_host = "127.0.0.1";
    // Where the remote settings (integers by key) come from; empty for none.
    std::string remote_settings_address = "file:{pack}/house-ads/remote-settings.json";

    // The built-in simulated mediation service of the desktop and browser builds.
    struct SimulatedAds {
        // Seconds after start-up (and after each showing) until each kind is ready.
        double banner_ready_s = 2;
        double interstitial_ready_s = 4;
        double rewarded_ready_s = 6;
        // Nothing ever becomes ready.
        bool never_ready = false;
        // Every load fails (reported through the error event).
        bool fail = false;
    };
    SimulatedAds simulated_ads;

    // `address` with "{pack}" replaced by the pack folder.
    static std::string with_pack(std::string address, const std::filesystem::path& pack);

    // The store page of an application (the game's own or an advertised one); empty, with a log
    // line, when the identifier or the resulting address does not pass the checks of os.
    std::string store_page_address(std::string_view app_id) const;

    // Reads the settings from JSON text; nothing (and the reason in error) when it is not a JSON
    // object or a key has the wrong type. Unknown keys are logged and ignored.
    static std::optional<BuildSettings> parse(std::string_view json, std::string* error = nullptr);
    // Reads a file (at most 64 KiB); nothing, with a log line, when it cannot be read or parsed.
    static std::optional<BuildSettings> load_file(const std::filesystem::path& file);
    // Where the file is: <pack>/config/build-settings.json when the pack carries it, else the
    // first config/build-settings.json in the binary's folder or a folder above it (a build folder
    // inside the source tree). Nothing when there is none.
    static std::optional<std::filesystem::path> find_file(const std::filesystem::path& binary,
                                                          const std::filesystem::path& pack);

    // The settings in use (process-wide); the defaults until set_current is called.
    static const BuildSettings& current();
    static void set_current(BuildSettings settings);
};

}  // namespace shell
