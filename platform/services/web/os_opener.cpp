#include "platform/services/os_opener.hpp"

// Opening an address in the browser: a new tab, without a way back to this page (noopener).
// NOTE: browsers open a tab only inside (or just after) the player's own tap; the parental gate's
// last key opens the address in the same touch as it is handled, so it is the adult's tap.
#include <emscripten/emscripten.h>

#include "platform/core/log.hpp"

namespace engine::os::detail {
namespace {

// 1: asked while a tap is in progress (or the browser cannot say), 0: no tap is, so the browser
// will likely refuse; -1: the page has no window to open with.
// clang-format off
EM_JS(int, cake_open_tab, (const char* address), {
    if (typeof window === "undefined" || typeof window.open !== "function") return -1;
    var active = !(navigator.userActivation && navigator.userActivation.isActive === false);
    window.open(UTF8ToString(address), "_blank", "noopener");
    return active ? 1 : 0;
});
// clang-format on

}  // namespace

bool hand_to_opener(const std::string& address, const std::string&) {
    const int asked = cake_open_tab(address.c_str());
    if (asked < 0) {
        log::warn("os: this page cannot open addresses (no window)");
        return false;
    }
    if (asked == 0)
        log::warn("os: ", address,
                  " was opened outside a tap; the browser may have blocked the new tab");
    return true;
}

}  // namespace engine::os::detail
