/*
 * Maps the addresses the game uses to ones a page can fetch, words failed requests and builds ping
 * addresses, from the arguments alone with no shared state. page_address() and ping_address() rest
 * on the same byte, scheme and site-path checks, and both answer a refusal with an empty string.
 * failure_text() asks timed_out() first, because a time-out and a network error both arrive as
 * status 0.
 */
#include "platform/services/web/rules.hpp"

#include <cmath>
#include <filesystem>

namespace engine::web {
namespace {

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool has_control_bytes(std::string_view s) {
    // The bytes are read as unsigned: where char is signed, the bytes of UTF-8 letters would be
    // negative and count as control bytes.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Percent-encodes every byte but the unreserved ones and '/'.
std::string url_path(std::string_view plain) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : plain) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '/';
        if (keep) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// True for a numeric internet address, with or without a port: "127.0.0.1", "::1",
// "127.0.0.1:8080", "[::1]:8080".
bool is_numeric_host(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    // Without a colon a letter is refused, so a name like "cafe.de" is no address; "::" fails too,
    // for want of a digit.
    const bool has_colon = s.find(':') != std::string_view::npos;
    bool digit = false, dot = false;
    for (char c : s) {
        const bool dec = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        digit = digit || dec;
        dot = dot || c == '.';
        // IPv4 is digits and dots; only an address with colons (IPv6, or a port) has more.
        if (dec || c == '.' || (has_colon && (hex || c == ':' || c == '[' || c == ']'))) continue;
        return false;
    }
    return digit && (dot || has_colon);
}

}  // namespace

bool is_site_path(std::string_view a) {
    if (a.empty() || has_control_bytes(a) || a.starts_with("//") || a.starts_with("\\"))
        return false;
    // A scheme is letters before a ':' that comes before any '/', '?' or '#'.
    const std::size_t colon = a.find(':');
    const std::size_t stop = a.find_first_of("/?#");
    // "a/b:c" is a path, since its '/' comes before the ':', while "mailto:x" has a scheme and is
    // not.
    return colon == std::string_view::npos || (stop != std::string_view::npos && stop < colon);
}

std::string page_address(std::string_view a, const SitePack& pack) {
    if (has_control_bytes(a)) return {};
    if ((starts_with_nocase(a, "http://") && a.size() > 7) ||
        (starts_with_nocase(a, "https://") && a.size() > 8))
        return std::string(a);
    if (starts_with_nocase(a, "file:")) {
        std::string_view rest = a.substr(5);
        if (rest.starts_with("//")) rest.remove_prefix(2);  // file:///data/x is /data/x
        if (rest.empty()) return {};
        namespace fs = std::filesystem;
        fs::path path = fs::path("/") / fs::path(std::string(rest));
        // ".." is resolved before the folder test, so "file:/data/../etc/x" becomes "/etc/x" and
        // is refused, while "file:/data/a/../b c" gives "data/b%20c" with the default pack.
        path = path.lexically_normal();
        const fs::path folder = fs::path(pack.folder).lexically_normal();
        const fs::path inside = path.lexically_relative(folder);
        if (inside.empty() || *inside.begin() == ".." || inside == ".") return {};
        return pack.address + url_path(inside.generic_string());
    }
    if (is_site_path(a)) return std::string(a);
    return {};
}

std::string seconds_text(double s) {
    std::string t = std::to_string(s);
    // std::to_string writes six decimals, so 2.5 arrives as "2.500000". Trimming stops at the
    // point, which keeps the zero of "10.000000"; the bare point is then dropped.
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

bool timed_out(int status, double elapsed_s, double timeout_s) {
    // The browser's timer starts a moment after ours: a real time-out is never early by our clock.
    return status == 0 && std::isfinite(elapsed_s) && elapsed_s + 0.001 >= timeout_s;
}

std::string failure_text(int status, double elapsed_s, double timeout_s) {
    if (timed_out(status, elapsed_s, timeout_s))
        return "timed out after " + seconds_text(timeout_s) + " s";
    if (status == 0)
        return "no answer (a network error, or blocked by the browser: another site that does "
               "not allow this page)";
    return "HTTP " + std::to_string(status);
}

std::string ping_address(std::string_view address, std::string_view build_ping_address,
                         unsigned long long serial) {
    std::string asked;
    if (is_numeric_host(address))
        asked = std::string(build_ping_address);
    else if (starts_with_nocase(address, "http://") || starts_with_nocase(address, "https://") ||
             is_site_path(address))
        asked = std::string(address);
    if (asked.empty() || has_control_bytes(asked)) return {};
    const std::size_t hash = asked.find('#');
    std::string fragment;
    // The query has to stand before the fragment, so the fragment is cut off and put back last:
    // "a?b=1#top" with serial 7 becomes "a?b=1&ping=7#top".
    if (hash != std::string::npos) {
        fragment = asked.substr(hash);
        asked.resize(hash);
    }
    asked += asked.find('?') == std::string::npos ? '?' : '&';
    asked += "ping=" + std::to_string(serial);
    return asked + fragment;
}

}  // namespace engine::web
