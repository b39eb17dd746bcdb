#pragma once
// The rules of the browser build that need no browser: which page address a game address is
// fetched from, how a failed request is told, what a ping asks. Plain functions, so the native
// tests check them; the browser-only code (web/*.cpp) calls them.
#include <string>
#include <string_view>

namespace engine::web {

// Where the runtime pack lies in the page's file system, and the address the site serves the
// same files under (relative to the page): "file:" addresses of bundled data (the house-ad
// sample, "file:{pack}/house-ads/main.plist") are fetched from there, so the shipped defaults need
// no server but the page's own.
struct SitePack {
    std::string folder = "/data";   // absolute
    std::string address = "data/";  // ends with '/'
};

// The address the browser fetches for `address`, or "" when it is refused:
//   "http://..." and "https://..." stay as they are;
//   "file:PATH" and "file://PATH" under the pack's folder become the pack's address followed by
//   the rest of the path, percent-encoded (a relative PATH is taken from "/", as the page's file
//   system has it); any other file is refused (a page reads only its own site);
//   a path of the page's own site ("/x/y", "x/y", no scheme) stays as it is;
//   anything with control bytes, another scheme or "//" host-relative form is refused.
std::string page_address(std::string_view address, const SitePack& pack);

// True for the scheme-less forms above (a path of the page's own site).
bool is_site_path(std::string_view address);

// How a request that ended without a body reads. `status` is the HTTP status (0 when there was
// none: a network error, a cross-origin block, a time-out), `elapsed_s` the wall time since the
// request started. A request with no status that ran its whole time limit "timed out" (the
// browser reports a time-out as an error with no status; the clock tells them apart).
bool timed_out(int status, double elapsed_s, double timeout_s);
std::string failure_text(int status, double elapsed_s, double timeout_s);

// "10", "2.5": seconds as the failure texts write them.
std::string seconds_text(double s);

// What the browser asks for a ping of `address`: a URL or a path of the site is asked as it is;
// a numeric host (the desktop's form, "127.0.0.1", which no page can reach by ICMP or TCP) asks
// the build's ping address instead; anything else is refused (""). `serial` makes each asking
// its own (a "ping=" query parameter), so no cache answers in the network's place.
std::string ping_address(std::string_view address, std::string_view build_ping_address,
                         unsigned long long serial);

}  // namespace engine::web
