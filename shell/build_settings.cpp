/*
 * Reads the build's settings from a small JSON file and holds the set in force for the whole
 * process. The steps are separate calls: find_file picks the path, load_file checks the size and
 * reads the text, parse checks each known key, and set_current installs the result for current to
 * return. A failed step gives an empty optional and leaves the installed settings as they were.
 */
#include "shell/build_settings.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/log.hpp"
#include "platform/services/os.hpp"

namespace shell {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr std::string_view kIdPlaceholder = "{id}";

BuildSettings& current_settings() {
    static BuildSettings s;
    return s;
}

}  // namespace

std::string BuildSettings::store_page_address(std::string_view app_id) const {
    // The identifier is checked before it goes into the address, and an empty result tells the
    // caller that there is no page to open.
    if (!engine::os::is_valid_app_identifier(app_id)) {
        engine::log::warn("build settings: '", std::string(app_id.substr(0, 80)),
                          "' is not an application identifier (letters, digits, dots and "
                          "underscores); no store page");
        return {};
    }
    std::string address = store_page_pattern;
    // The first placeholder is replaced; a pattern without one gets the identifier at its end, so
    // both "id={id}&x=1" and "id=" work, giving "id=a.b&x=1" and "id=a.b" for a.b.
    if (const std::size_t at = address.find(kIdPlaceholder); at != std::string::npos)
        address.replace(at, kIdPlaceholder.size(), app_id);
    else
        address += app_id;
    // The pattern comes from the settings, so the finished address is checked as a whole, not just
    // the identifier.
    if (!engine::os::is_safe_https_address(address)) {
        engine::log::warn("build settings: the store page pattern '", store_page_pattern,
                          "' does not make an https address; no store page");
        return {};
    }
    return address;
}

std::optional<BuildSettings> BuildSettings::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<BuildSettings> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // tested next.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("expected a JSON object of settings");
    // Starts from the defaults, so a key left out keeps its default. A known key with a wrong
    // value rejects the whole text, while an unknown key is only logged.
    BuildSettings s;
    for (auto& [key, value] : doc.items()) {
        // Maps a key to the member it fills; a new text setting needs just another row here.
        std::string* text_field = key == "application_id"            ? &s.application_id
                                  : key == "store_page_pattern"      ? &s.store_page_pattern
                                  : key == "privacy_policy_address"  ? &s.privacy_policy_address
                                  : key == "house_ads_address"       ? &s.house_ads_address
                                  : key == "ping_host"               ? &s.ping_host
                                  : key == "remote_settings_address" ? &s.remote_settings_address
                                                                     : nullptr;
        if (text_field) {
            if (!value.is_string()) return fail("\"" + key + "\" should be text");
            *text_field = value.get<std::string>();
        } else if (key == "parental_gate") {
            if (!value.is_boolean()) return fail("\"parental_gate\" should be true or false");
            s.parental_gate = value.get<bool>();
        } else if (key == "simulated_ads") {
            if (!value.is_object()) return fail("\"simulated_ads\" should be an object");
            for (auto& [k, v] : value.items()) {
                double* seconds = k == "banner_ready_s" ? &s.simulated_ads.banner_ready_s
                                  : k == "interstitial_ready_s"
                                      ? &s.simulated_ads.interstitial_ready_s
                                  : k == "rewarded_ready_s" ? &s.simulated_ads.rewarded_ready_s
                                                            : nullptr;
                bool* flag = k == "never_ready" ? &s.simulated_ads.never_ready
                             : k == "fail"      ? &s.simulated_ads.fail
                                                : nullptr;
                if (seconds) {
                    // The type test must come first, because get<double> throws on text. Both 0
                    // and 3600 are accepted.
                    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
                        return fail("\"simulated_ads." + k + "\" should be seconds from 0 to 3600");
                    *seconds = v.get<double>();
                } else if (flag) {
                    if (!v.is_boolean())
                        return fail("\"simulated_ads." + k + "\" should be true or false");
                    *flag = v.get<bool>();
                } else {
                    engine::log::warn("build settings: unknown key 'simulated_ads.", k,
                                      "' ignored");
                }
            }
        } else {
            engine::log::warn("build settings: unknown key '", key, "' ignored");
        }
    }
    return s;
}

std::optional<BuildSettings> BuildSettings::load_file(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        engine::log::warn("build settings: cannot read ", file.string(), ": ", ec.message());
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never loaded; exactly 65536 bytes still
    // passes.
    if (size > kMaxFileBytes) {
        engine::log::warn("build settings: ", file.string(), " is larger than 64 KiB; not read");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, and is caught
    // here.
    if (!in && !in.eof()) {
        engine::log::warn("build settings: cannot read ", file.string());
        return std::nullopt;
    }
    std::string why;
    std::optional<BuildSettings> s = parse(text, &why);
    if (!s) engine::log::warn("build settings: ", file.string(), ": ", why, "; defaults are used");
    return s;
}

std::optional<fs::path> BuildSettings::find_file(const fs::path& binary, const fs::path& pack) {
    std::error_code ec;
    auto here = [&ec](const fs::path& dir) {
        // The error code overload makes an unreadable directory count as having no file instead of
        // throwing.
        return fs::is_regular_file(dir / "config" / "build-settings.json", ec);
    };
    // The pack's own file wins over any found near the binary.
    if (!pack.empty() && here(pack)) return pack / "config" / "build-settings.json";
    fs::path dir = binary.parent_path();
    // Looks in the binary's directory and up to seven above it. For /a/bin/game that is /a/bin, /a
    // and the root, whose parent is itself, which ends the walk. A bare file name has an empty
    // parent, so nothing is searched.
    for (int up = 0; up < 8 && !dir.empty(); ++up) {
        if (here(dir)) return (dir / "config" / "build-settings.json").lexically_normal();
        fs::path parent = dir.parent_path();
        if (parent == dir) break;
        dir = parent;
    }
    return std::nullopt;
}

std::string BuildSettings::with_pack(std::string address, const fs::path& pack) {
    constexpr std::string_view kPack = "{pack}";
    // Fills in the first placeholder with the pack's absolute path; an address without one is
    // returned unchanged.
    if (const std::size_t at = address.find(kPack); at != std::string::npos)
        address.replace(at, kPack.size(), fs::absolute(pack).lexically_normal().string());
    return address;
}

const BuildSettings& BuildSettings::current() {
    return current_settings();
}
void BuildSettings::set_current(BuildSettings settings) {
    // Assigns into the one shared object, so references obtained earlier from current stay valid
    // and show the new values. No lock guards this.
    current_settings() = std::move(settings);
}

}  // namespace shell
