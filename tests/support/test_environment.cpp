// Every test program starts with its own data folder, so that no test reads or writes the
// player's real settings, and knows where the build put the pack and the game binary.
#include <cstdlib>
#include <string>

namespace {

const bool g_environment_set = [] {
    ::setenv("CAKE_BINARY_DIR", CAKE_BINARY_DIR, 0);
    std::string data = std::string(CAKE_BINARY_DIR) + "/test-data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Mesa's software renderer draws the tests' small pictures on the calling thread and keeps
    // no shader cache: nothing of the machine's home folder changes what a test does.
    ::setenv("LP_NUM_THREADS", "0", 0);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();

}  // namespace
