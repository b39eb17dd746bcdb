#include "platform/services/web/web_services.hpp"

// The build's ping address: a file of the site itself unless the build names another
// (-DCAKE_WEB_PING_ADDRESS=...), so that the shipped game needs no outside server.
#ifndef CAKE_WEB_PING_ADDRESS
#define CAKE_WEB_PING_ADDRESS "index.html"
#endif

namespace engine::web {
namespace {

SitePack& pack_setting() {
    static SitePack pack;
    return pack;
}

std::string& ping_setting() {
    static std::string address = CAKE_WEB_PING_ADDRESS;
    return address;
}

}  // namespace

void set_site_pack(SitePack pack) {
    if (pack.address.empty() || pack.address.back() != '/') pack.address += '/';
    pack_setting() = std::move(pack);
}

const SitePack& site_pack() {
    return pack_setting();
}

void set_ping_address(std::string address) {
    ping_setting() = std::move(address);
}

const std::string& ping_address() {
    return ping_setting();
}

}  // namespace engine::web
