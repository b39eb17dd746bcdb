#pragma once
// Whether another application is installed on this device, by its reverse-DNS application id
// ("com.example.bubblebakery"): the house ads leave out games the player already has.
//
// On desktop Linux the installed applications that carry such ids are Flatpak applications: an
// id is installed when a folder of that name is in one of the Flatpak application folders, the
// system one (/var/lib/flatpak/app) or the user's ($XDG_DATA_HOME/flatpak/app when XDG_DATA_HOME
// is an absolute path, else ~/.local/share/flatpak/app). Only folders are looked at: no command
// runs and no shell is started.
//
// For testing, the stored settings of the current engine may name packages as installed: the
// string setting "InstalledPackages" holds ids separated by commas (spaces around them are
// ignored), e.g. "com.example.bubblebakery, com.example.jellyjam".
//
// An id is checked before it goes near a path: dot-separated parts of letters, digits, '_' and
// '-', at least two parts, at most 255 bytes. Anything else is not installed.
// A page cannot see the device's applications: in the browser nothing is installed.
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine::os {

// True when the application is installed (see above). A query that fails (a bad id, a folder
// that cannot be read) logs "exception " and the reason, and answers false.
bool is_package_installed(std::string_view id);

// True for a reverse-DNS application id as described above.
bool is_reverse_dns_id(std::string_view id);

// The folders holding one folder per installed application, in the order they are asked.
std::vector<std::filesystem::path> package_folders();
// Replaces those folders (tests point them at folders of their own); an empty list restores the
// system's.
void set_package_folders(std::vector<std::filesystem::path> folders);

}  // namespace engine::os
