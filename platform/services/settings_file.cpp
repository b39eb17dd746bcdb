#include "platform/services/settings.hpp"

// Where the desktop keeps the stored settings: one file in the user's data folder, replaced
// whole by write-to-temporary, sync, rename (the format and the values are settings.cpp's).
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A process id as a temporary's name carries it: digits only, no leading zero.
bool parse_pid(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out <= 0x7FFFFFFF;
}

std::string errno_text(int err) {
    return std::strerror(err);
}

// Writes all of `bytes`, retrying short writes and interruptions.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

fs::path folder_of(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Syncs a folder so a rename in it survives a power cut; "" on success, else why not.
std::string sync_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "could not open the folder to sync it: " + errno_text(errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename is as safe there as it gets.
    if (rc != 0 && err != EINVAL && err != EROFS)
        return "could not sync the folder: " + errno_text(err);
    return {};
}

// Renames the bad file to `<stem>.corrupt-<unix time>[-n]` beside it, never replacing an older
// kept copy. Returns the kept path, or empty with `error` set.
fs::path keep_aside(const fs::path& file, std::string& error) {
    const std::string base =
        file.stem().string() + ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 0; n < 1000; ++n) {
        fs::path kept = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
            sync_folder(folder_of(file));
            return kept;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return error = errno_text(errno), fs::path{};
        // This file system cannot rename without replacing: a hard link refuses to replace.
        if (::link(file.c_str(), kept.c_str()) == 0) {
            ::unlink(file.c_str());
            sync_folder(folder_of(file));
            return kept;
        }
        if (errno != EEXIST) return error = errno_text(errno), fs::path{};
    }
    error = "every kept-copy name for this second is taken";
    return {};
}

// What a file that is not a regular file is, for the log line.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something other than a file";
}

// Where a path's bytes live: the path followed through symbolic links, with what lstat says of
// the end (`err` is its errno when it failed; ENOENT: nothing there yet).
struct Found {
    fs::path path;
    struct stat st {};
    int err = 0;
};

Found follow_links(const fs::path& file) {
    Found found{file};
    for (int links = 0;; ++links) {
        if (::lstat(found.path.c_str(), &found.st) != 0) {
            found.err = errno;
            return found;
        }
        if (!S_ISLNK(found.st.st_mode)) return found;
        std::error_code ec;
        fs::path to = links < 40 ? fs::read_symlink(found.path, ec) : fs::path{};
        if (to.empty()) {
            found.err = ec ? ec.value() : ELOOP;
            return found;
        }
        found.path = to.is_absolute() ? to : found.path.parent_path() / to;
    }
}

}  // namespace

fs::path Settings::default_path(std::string_view app_folder) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string home_dir = home && fs::path(home).is_absolute() ? home : "";
        if (home_dir.empty()) {
            std::array<char, 4096> buffer{};
            passwd entry{}, *found = nullptr;
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
                found && found->pw_dir && fs::path(found->pw_dir).is_absolute())
                home_dir = found->pw_dir;
        }
        if (home_dir.empty()) {
            log::warn(
                "settings: no home folder is known; keeping settings under the current folder");
            // NOTE: push_back, not = ".": g++ 12 at -O3 reports a false overlap (-Wrestrict)
            // in the string assignment here.
            home_dir.push_back('.');
        }
        base = fs::path(home_dir) / ".local" / "share";
    }
    return base / fs::path(app_folder) / "settings.txt";
}

void Settings::load() {
    Found found = follow_links(file_);
    target_ = found.path;
    remove_stale_temporaries();
    // Nothing there yet (a first run, or a link to a file still to be made): defaults, silently.
    if (found.err == ENOENT || found.err == ENOTDIR) return;
    if (found.err != 0) return refuse("could not be examined (" + errno_text(found.err) + ")");
    if (!S_ISREG(found.st.st_mode))
        return refuse(std::string("is ") + kind_of(found.st.st_mode) + ", not a settings file");

    std::string problem;
    std::string bytes;
    // Not blocking and not following a link, should it stop being a regular file meanwhile.
    int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;  // removed since: nothing to read
        if (errno == ELOOP) return refuse("became a link while it was being opened");
        problem = "it could not be opened: " + errno_text(errno);
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            problem = "it could not be examined: " + errno_text(errno);
        } else if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return refuse(std::string("is ") + kind_of(st.st_mode) + ", not a settings file");
        } else if (static_cast<std::uint64_t>(st.st_size) > max_file_bytes) {
            problem =
                "it is " + std::to_string(st.st_size) + " bytes, more than a settings file can be";
        } else {
            bytes.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (problem.empty()) {
                if (got == bytes.size()) bytes.resize(got + 4096);  // it may have grown
                ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) problem = "it could not be read: " + errno_text(errno);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
                if (got > max_file_bytes) problem = "it is more than a settings file can be";
            }
            bytes.resize(got);
        }
        ::close(fd);
    }
    if (problem.empty()) {
        std::string why;
        if (auto parsed = parse(bytes, &why)) {
            adopt(std::move(*parsed));
            return;
        }
        problem = why;
    }
    std::string keep_error;
    fs::path kept = keep_aside(target_, keep_error);
    if (!kept.empty())
        log::warn("settings: ", file_, leads_to(), " is not a good settings file (", problem,
                  "); starting from defaults; the file is kept as ", kept);
    else
        log::warn("settings: ", file_, leads_to(), " is not a good settings file (", problem,
                  "); starting from defaults; it could not be kept aside (", keep_error, ")");
}

std::string Settings::leads_to() const {
    if (target_ == file_) return {};
    std::ostringstream text;
    text << " (a link to " << target_ << ")";
    return text.str();
}

void Settings::refuse(const std::string& why) {
    refused_ = why;
    log::warn("settings: ", file_, leads_to(), " ", why,
              "; the game leaves it as it is, starts from defaults and keeps this run's settings "
              "in memory only (they are not saved)");
}

void Settings::remove_stale_temporaries() const {
    // A writer killed between creating its temporary and renaming it leaves `<name>.tmp-<pid>`.
    const std::string prefix = target_.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(folder_of(target_), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::uint64_t pid = 0;
        if (!parse_pid(std::string_view(name).substr(prefix.size()), pid)) continue;
        bool gone = static_cast<pid_t>(pid) == ::getpid() ||
                    (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;  // another copy of the game may be saving right now
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

void Settings::report_failure(const std::string& what) {
    if (what != last_failure_)
        log::error("settings: could not save ", file_, ": ", what,
                   " (the values stay in memory; trying again every frame)");
    last_failure_ = what;
}

bool Settings::flush() {
    if (!dirty_) return true;
    if (!refused_.empty()) return false;  // said once when loading: nothing is saved this run
    fs::path temporary;
    int fd = -1;
    std::string failure;
    try {
        std::string bytes = serialise(values_);
        std::error_code ec;
        fs::path parent = target_.parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            failure = "could not create the folder " + parent.string() + ": " + ec.message();
        } else {
            temporary = target_;
            temporary += ".tmp-" + std::to_string(::getpid());
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) {
                failure = "could not create " + temporary.string() + ": " + errno_text(errno);
                temporary.clear();
            } else if (!write_all(fd, bytes)) {
                failure = "could not write " + temporary.string() + ": " + errno_text(errno);
            } else if (::fsync(fd) != 0) {
                failure = "could not sync " + temporary.string() + ": " + errno_text(errno);
            } else {
                int rc = ::close(fd);
                fd = -1;
                if (rc != 0) {
                    failure = "could not close " + temporary.string() + ": " + errno_text(errno);
                } else if (::rename(temporary.c_str(), target_.c_str()) != 0) {
                    failure =
                        "could not rename " + temporary.string() + " over it: " + errno_text(errno);
                } else {
                    temporary.clear();  // it is the settings file now
                    failure = sync_folder(folder_of(target_));
                }
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (!failure.empty()) {
        report_failure(failure);
        return false;
    }
    dirty_ = false;
    if (!last_failure_.empty()) {
        log::info("settings: saved ", file_, " again");
        last_failure_.clear();
    }
    return true;
}

}  // namespace engine
