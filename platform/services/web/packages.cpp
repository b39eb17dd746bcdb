#include "platform/services/packages.hpp"

// A page cannot see which applications the device has: in the browser nothing is installed, so
// the house ads show every game of the catalogue.
#include "platform/core/log.hpp"

namespace engine::os {
namespace fs = std::filesystem;

namespace {

std::vector<fs::path>& folder_override() {
    static std::vector<fs::path> folders;
    return folders;
}

}  // namespace

std::vector<fs::path> package_folders() {
    return folder_override();
}

void set_package_folders(std::vector<fs::path> folders) {
    folder_override() = std::move(folders);
}

bool is_package_installed(std::string_view id) {
    if (!is_reverse_dns_id(id)) {
        std::string shown;
        for (char c : id.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        log::warn("exception '", shown, "' is not an application id");
    }
    return false;
}

}  // namespace engine::os
