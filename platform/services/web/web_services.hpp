#pragma once
// Settings of the browser build's services that the page's start-up (app/web_main.cpp) may
// change, like a command line: where the pack lies and what the site serves it as, and the
// address the connection check pings.
#include <string>

#include "platform/services/web/rules.hpp"

namespace engine::web {

// Where "file:" addresses of bundled data are fetched from (see rules.hpp). Default: the pack
// folder "/data" served as "data/".
void set_site_pack(SitePack pack);
const SitePack& site_pack();

// What a ping of a numeric host (the desktop's build setting) asks instead: an address of the
// site or any http(s) address. The build's default is the CMake setting CAKE_WEB_PING_ADDRESS.
void set_ping_address(std::string address);
const std::string& ping_address();

}  // namespace engine::web
