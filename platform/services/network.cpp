/*
 * Scans the system's interface list afresh on each query and keeps no result, so a change of
 * network shows at the next call. One process-wide flag skips the scan and makes the answer false.
 */
#include "platform/services/network.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.hpp"

namespace engine::network {
namespace {

bool g_forced_unreachable = false;

}  // namespace

bool reachable() {
    if (g_forced_unreachable) return false;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        log::warn("network: cannot list the interfaces: ", std::strerror(errno),
                  "; taken as no network");
        return false;
    }
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // getifaddrs() leaves the address null for an interface that has none, so this must come
        // before the family is read.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        found = up && !(a->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return found;
}

void force_unreachable(bool on) {
    g_forced_unreachable = on;
}

bool forced_unreachable() {
    return g_forced_unreachable;
}

}  // namespace engine::network
