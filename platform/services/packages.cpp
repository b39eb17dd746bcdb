/*
 * Decides whether an id is installed in three steps: the shape check, the comma-separated list in
 * the current engine's settings, then a directory named after the id in one of the package
 * folders. The shape check has to come first because the id becomes part of a path. The first
 * match ends the search. The folder list is rebuilt on each query unless a process-wide override
 * is set.
 */
#include "platform/services/packages.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/settings_store.hpp"

namespace engine::os {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInstalledSetting = "InstalledPackages";

std::vector<fs::path>& folder_override() {
    static std::vector<fs::path> folders;
    return folders;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The ids the stored setting names as installed contain `id`.
bool listed_in_settings(std::string_view id) {
    Engine* e = Engine::current_or_null();
    SettingsStore* store = e ? e->find_subsystem<SettingsStore>() : nullptr;
    if (!store || !store->is_open()) return false;
    const std::string list = store->get().get_string(kInstalledSetting);
    std::string_view rest = list;
    while (!rest.empty()) {
        // With no comma left, npos makes substr take the whole rest, so the last id is compared
        // before the loop ends. "a.b, c.d" yields "a.b", then " c.d" trimmed to "c.d".
        const std::size_t comma = rest.find(',');
        if (trimmed(rest.substr(0, comma)) == id) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::vector<fs::path> package_folders() {
    if (!folder_override().empty()) return folder_override();
    std::vector<fs::path> out{"/var/lib/flatpak/app"};
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty or relative XDG_DATA_HOME counts as unset and HOME is tried; with neither usable,
    // only the system folder is asked.
    if (data && fs::path(data).is_absolute())
        out.push_back(fs::path(data) / "flatpak" / "app");
    else if (home && fs::path(home).is_absolute())
        out.push_back(fs::path(home) / ".local" / "share" / "flatpak" / "app");
    return out;
}

void set_package_folders(std::vector<fs::path> folders) {
    folder_override() = std::move(folders);
}

bool is_package_installed(std::string_view id) {
    if (!is_reverse_dns_id(id)) {
        std::string shown;
        // A refused id may hold anything, so at most 80 bytes are logged, with control and
        // non-ASCII bytes as '?'.
        for (char c : id.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        log::warn("exception '", shown, "' is not an application id");
        return false;
    }
    if (listed_in_settings(id)) return true;
    for (const fs::path& folder : package_folders()) {
        std::error_code ec;
        const fs::file_status st = fs::status(folder / id, ec);
        // A folder that doesn't exist is ordinary and the next one is tried. Any other error ends
        // the query, even if a later folder holds the id.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            log::warn("exception ", (folder / id).string(), ": ", ec.message());
            return false;
        }
        if (fs::is_directory(st)) return true;
    }
    return false;
}

}  // namespace engine::os
