#include "platform/services/network.hpp"

// Reachability in the browser: what the browser says of its network (navigator.onLine). False
// means surely offline; true means some network is there, which the connection check's ping then
// asks. The page has no interfaces to list.
#include <emscripten/emscripten.h>

namespace engine::network {
namespace {

bool g_forced_unreachable = false;

// clang-format off
EM_JS(int, cake_browser_online, (), {
    if (typeof navigator === "undefined" || typeof navigator.onLine !== "boolean") return 1;
    return navigator.onLine ? 1 : 0;
});
// clang-format on

}  // namespace

bool reachable() {
    if (g_forced_unreachable) return false;
    return cake_browser_online() != 0;
}

void force_unreachable(bool on) {
    g_forced_unreachable = on;
}

bool forced_unreachable() {
    return g_forced_unreachable;
}

}  // namespace engine::network
