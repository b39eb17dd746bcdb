#pragma once
// Whether the device has a network at all: some interface other than loopback is up and carries
// an internet address (IPv4 or IPv6). It says nothing about whether the internet answers; the
// connection check pings for that.
//
//   if (engine::network::reachable()) ...   // cheap: one getifaddrs() call
//
// Tests (and a player who wants no ads at all) can force "no network" process-wide.
// In the browser (web/network.cpp) it is what the browser says of its network (navigator.onLine).
namespace engine::network {

// True when an interface other than loopback is up with an IPv4 or IPv6 address, and "no
// network" is not forced. A failing query logs a line and answers false.
bool reachable();

// Forces reachable() to answer false while on (process-wide).
void force_unreachable(bool on);
bool forced_unreachable();

}  // namespace engine::network
