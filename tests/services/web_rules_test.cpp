// The browser build's rules that need no browser: which page address a game address becomes,
// how a failed request reads, what a ping asks.
#include "platform/services/web/rules.hpp"

#include <gtest/gtest.h>

namespace engine::web {
namespace {

TEST(WebRules, GameAddressesBecomeAddressesOfThePage) {
    const SitePack pack;  // the pack at /data, served as data/
    struct Row {
        const char* address;
        const char* page;  // "" for refused
    };
    for (auto [address, page] : {
             // The bundled catalogue, as BuildSettings::with_pack makes it for the web pack.
             Row{"file:/data/house-ads/main.plist", "data/house-ads/main.plist"},
             Row{"file:///data/house-ads/a b.png", "data/house-ads/a%20b.png"},
             Row{"file:data/house-ads/x.png", "data/house-ads/x.png"},
             Row{"FILE:/data/./house-ads/../house-ads/x.png", "data/house-ads/x.png"},
             // Files outside the pack are not the site's.
             Row{"file:/data/../etc/passwd", ""},
             Row{"file:/etc/passwd", ""},
             Row{"file:/data", ""},
             Row{"file:/database/x", ""},
             Row{"file:", ""},
             // Addresses of the network and of the site stay as they are.
             Row{"http://127.0.0.1:8000/main.plist", "http://127.0.0.1:8000/main.plist"},
             Row{"HTTPS://ads.example/x.plist?a=1", "HTTPS://ads.example/x.plist?a=1"},
             Row{"/data/house-ads/main.plist", "/data/house-ads/main.plist"},
             Row{"data/x.png?v=2:3", "data/x.png?v=2:3"},
             // Other schemes, other hosts by "//", control bytes: refused.
             Row{"javascript:alert(1)", ""},
             Row{"data:text/plain,hi", ""},
             Row{"//ads.example/x", ""},
             Row{"http://", ""},
             Row{"http://a.example/\n", ""},
             Row{"", ""},
         }) {
        EXPECT_EQ(page_address(address, pack), page) << address;
    }
    EXPECT_EQ(page_address("file:/pack/x.png", {.folder = "/pack/", .address = "assets/"}),
              "assets/x.png");
}

TEST(WebRules, AFailedRequestSaysWhyAndATimeOutIsToldByTheClock) {
    struct Row {
        int status;
        double elapsed_s, timeout_s;
        const char* text;
    };
    for (auto [status, elapsed, timeout, text] : {
             Row{0, 10.0, 10.0, "timed out after 10 s"},
             Row{0, 2.7, 2.5, "timed out after 2.5 s"},
             // No status before the limit: the network or the browser said no (CORS).
             Row{0, 0.05, 10.0, "no answer (a network error, or blocked by the browser"},
             Row{0, 9.9, 10.0, "no answer ("},
             Row{404, 0.05, 10.0, "HTTP 404"},
             // A status is never a time-out, however late.
             Row{503, 12.0, 10.0, "HTTP 503"},
         }) {
        const std::string got = failure_text(status, elapsed, timeout);
        EXPECT_TRUE(got.starts_with(text)) << got;
        EXPECT_EQ(timed_out(status, elapsed, timeout), got.starts_with("timed out"));
    }
}

TEST(WebRules, APingAsksTheSiteForANumericHostAndNeverFromACache) {
    struct Row {
        const char* address;
        const char* asked;
    };
    for (auto [address, asked] : {
             Row{"127.0.0.1", "index.html?ping=7"},
             Row{"::1", "index.html?ping=7"},
             Row{"[::1]:8080", "index.html?ping=7"},
             Row{"203.0.113.7:443", "index.html?ping=7"},
             Row{"http://127.0.0.1:9000/ping?x=1", "http://127.0.0.1:9000/ping?x=1&ping=7"},
             Row{"/alive#top", "/alive?ping=7#top"},
             Row{"ping.txt", "ping.txt?ping=7"},
             Row{"ftp://host/x", ""},
             Row{"", ""},
         }) {
        EXPECT_EQ(ping_address(address, "index.html", 7), asked) << address;
    }
}

}  // namespace
}  // namespace engine::web
