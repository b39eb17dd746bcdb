// Every test program starts with its own data folder, so that no test reads or writes the
// player's real settings, and knows where the build put the pack and the game binary.
#include <cstdlib>
#include <string>

namespace {

const bool g_environment_set = [] {
    ::setenv("CAKE_BINARY_DIR", CAKE_BINARY_DIR, 0);
    std::string data = std::string(CAKE_BINARY_DIR) + "/test-data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    return true;
}();

}  // namespace
