/*
 * Checks web addresses before they go to an outside opener program, and passes screen and
 * application requests on to the running engine. An address goes through the https check, then
 * into the record, and only then, depending on the mode, to the opener. Mode, program name and
 * record sit in one process-wide state that does not depend on an engine. The screen and
 * application calls look up the current engine each time and work without one.
 */
#include "platform/services/os.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/os_opener.hpp"

namespace engine::os {
namespace {

constexpr std::size_t kMaxAddressBytes = 2048;
constexpr std::size_t kMaxIdentifierBytes = 255;
constexpr std::string_view kHttps = "https://";

struct OpenState {
    OpenMode mode = OpenMode::RecordOnly;
    std::string opener = "xdg-open";
    std::vector<std::string> opened;
};

OpenState& state() {
    // Built on the first call, so the settings can be used before any engine exists.
    static OpenState s;
    return s;
}

bool is_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters a URL may carry after its host (RFC 3986 unreserved and reserved, and '%'),
// without the quote.
bool is_url_char(char c) {
    if (is_alnum(c)) return true;
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&()*+,;=%";
    return kOthers.find(c) != std::string_view::npos;
}

// A log-safe copy of an address that was refused: printable ASCII only, cut short.
std::string printable(std::string_view s) {
    std::string out;
    // A newline or a non-ASCII byte becomes '?', so a refused address cannot break up the log
    // line.
    for (char c : s.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > 120) out += "...";
    return out;
}

}  // namespace

void set_open_mode(OpenMode mode) {
    state().mode = mode;
}
OpenMode open_mode() {
    return state().mode;
}

void set_opener_program(std::string program) {
    state().opener = std::move(program);
}
const std::string& opener_program() {
    return state().opener;
}

bool is_safe_https_address(std::string_view address) {
    if (address.size() > kMaxAddressBytes || !address.starts_with(kHttps)) return false;
    std::string_view rest = address.substr(kHttps.size());
    const std::size_t host_end = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, host_end);
    // An optional port after the host name.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    // '@' fails here, so a user name cannot stand in front of the host; so do '[' and non-ASCII
    // letters.
    for (char c : host)
        if (!is_alnum(c) && c != '.' && c != '-') return false;
    // Must come before the loop below: substr(npos) would throw.
    if (host_end == std::string_view::npos) return true;
    for (char c : rest.substr(host_end))
        if (!is_url_char(c)) return false;
    return true;
}

bool is_valid_app_identifier(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdentifierBytes) return false;
    for (char c : id)
        if (!is_alnum(c) && c != '.' && c != '_') return false;
    return true;
}

bool open_address(std::string_view address) {
    if (!is_safe_https_address(address)) {
        log::warn("os: refused to open '", printable(address),
                  "' (only https addresses of plain URL characters are opened)");
        return false;
    }
    std::string a(address);
    // Recorded in every mode and before the opener runs, so an address stays listed even when
    // handing it over fails; refused ones never get here.
    state().opened.push_back(a);
    if (state().mode == OpenMode::RecordOnly) {
        log::info("os: open ", a, " (recorded, not opened)");
        return true;
    }
    log::info("os: open ", a);
    return detail::hand_to_opener(a, state().opener);
}

// Refers to the live list: a later open_address may move its elements.
const std::vector<std::string>& opened_addresses() {
    return state().opened;
}
void clear_opened_addresses() {
    state().opened.clear();
}

ScreenInfo screen_info() {
    Engine* e = Engine::current_or_null();
    if (!e) return {};
    return {e->screen().width_px, e->screen().height_px};
}

void set_keep_awake(bool on) {
    // Without an engine the request is dropped, not kept for later.
    if (Engine* e = Engine::current_or_null()) e->subsystem<AppControl>().set_keep_awake(on);
}

void set_target_frame_rate(int fps) {
    if (Engine* e = Engine::current_or_null())
        e->subsystem<AppControl>().set_target_frame_rate(fps);
}

void request_quit() {
    if (Engine* e = Engine::current_or_null()) e->subsystem<AppControl>().request_quit();
}

}  // namespace engine::os
