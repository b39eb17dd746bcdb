#include "platform/services/os_opener.hpp"

// The desktop's opener: a program started without a shell, the address its one argument.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"

extern char** environ;

namespace engine::os::detail {

// Starts the opener with the address as its one argument and reaps it in the background.
bool hand_to_opener(const std::string& address, const std::string& program) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()),
                            nullptr};
    pid_t pid = 0;
    const int rc =
        program.find('/') == std::string::npos
            ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
            : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log::warn("os: could not start '", program, "' to open an address: ", std::strerror(rc));
        return false;
    }
    // The opener usually hands over and exits at once; nobody waits for it on the main thread.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine::os::detail
