// The window tests run the system's D-Bus and GL driver libraries, which keep a little memory
// until exit; the driver is unloaded before the leak check runs, so it cannot even be named in a
// suppression. Leak checking is off for this program and for the game binaries it starts (the
// address and undefined-behaviour checks stay on); every other test program keeps it.
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {
const bool g_children_quiet = [] {
    const char* now = std::getenv("ASAN_OPTIONS");
    std::string options = now ? std::string(now) + ":" : std::string();
    options += "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    return true;
}();
}  // namespace
#endif
