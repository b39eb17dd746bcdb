// cakegame in the browser: reads the page address's query as the desktop reads its command line,
// sets the game up (app/game_setup: the data the page put into /data, settings, seed, first
// scene) and hands the engine to the web backend, whose frames go on after main returns.
//
//   index.html?autoplay=doll          the game makes and eats the doll cake by itself
//   index.html?speed=8&autoplay=tree  eight engine frames per shown frame
//   index.html?seed=4&scene=Shop&mute=1&catalogue=http://127.0.0.1:8000/main.plist
//   index.html?open=record            store and privacy pages are only recorded (tests)
//   index.html?scale=1                the full resolution always (else it follows the GPU)
#include <emscripten.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_setup.hpp"
#include "autoplay/Autoplayer.hpp"
#include "platform/assets/web/page_fetches.hpp"
#include "platform/backend/web/web_backend.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/log.hpp"
#include "platform/services/os.hpp"
#include "shell/ParentalGate.hpp"

namespace {

// Where the page's script puts the data before main runs.
constexpr const char* kDataFolder = "/data";

// clang-format off
EM_JS(char*, cake_page_query, (), {
    return stringToNewUTF8(location.search || "");
});

EM_JS(void, cake_page_failed, (const char* why), {
    const text = UTF8ToString(why);
    console.error('[error] ' + text);
    if (window.cake) window.cake.failed = text;
    const loading = document.getElementById('loading');
    if (loading) {
        loading.classList.add('failed');
        const said = document.getElementById('loading-text');
        if (said) said.textContent = text;
    }
});
// clang-format on

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding of one query part: '+' is a space, %XX a byte (a broken escape stays as it is).
std::string decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 &&
                   hex_digit(s[i + 2]) >= 0) {
            out += char(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Query {
    std::string autoplay, scene, catalogue;
    std::optional<std::uint64_t> seed;
    int speed = 1;
    bool mute = false;
    // Store and privacy pages open in a new tab (after the parental gate), unless only recorded.
    bool open_pages = true;
    bool full_resolution = false;
};

template <class T>
std::optional<T> whole_number(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The page address's options; a value that makes no sense is logged and left at its default.
Query read_query(std::string_view search) {
    Query q;
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        std::string_view part = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view() : search.substr(amp + 1);
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        const std::string key = decode(part.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? "" : decode(part.substr(eq + 1));
        if (key == "autoplay") {
            q.autoplay = value;
        } else if (key == "scene") {
            q.scene = value;
        } else if (key == "catalogue") {
            q.catalogue = value;
        } else if (key == "seed") {
            q.seed = whole_number<std::uint64_t>(value);
            if (!q.seed) engine::log::warn("page: seed=", value, " is not a whole number; ignored");
        } else if (key == "speed") {
            std::optional<int> n = whole_number<int>(value);
            if (n && *n >= 1 && *n <= 64)
                q.speed = *n;
            else
                engine::log::warn("page: speed=", value,
                                  " is not a whole number from 1 to 64; ignored");
        } else if (key == "mute") {
            q.mute = value.empty() || value == "1" || value == "true";
        } else if (key == "scale") {
            if (value == "1" || value == "auto")
                q.full_resolution = value == "1";
            else
                engine::log::warn("page: scale=", value,
                                  " is neither 1 (the full resolution) nor auto; ignored");
        } else if (key == "open") {
            if (value == "record")
                q.open_pages = false;
            else
                engine::log::warn("page: open=", value, " is not 'record'; ignored");
        } else {
            engine::log::warn("page: unknown option '", key,
                              "' in the address (options: autoplay, speed, seed, scene, mute, "
                              "catalogue, scale, open)");
        }
    }
    return q;
}

std::uint64_t clock_seed() {
    std::random_device device;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device()) ^ std::uint64_t(now);
}

// The game lives as long as the page.
std::unique_ptr<cake::Game> g_game;

}  // namespace

int main() {
    using namespace engine;
    web::log_to_console();
    char* search = cake_page_query();
    const Query q = read_query(search ? search : "");
    std::free(search);
    os::set_open_mode(q.open_pages ? os::OpenMode::System : os::OpenMode::RecordOnly);

    cake::GameSetup setup;
    setup.assets = kDataFolder;
    setup.scenes = kDataFolder;
    setup.files_come_later = true;  // data.js fetches them by scene
    setup.mute = q.mute;
    setup.seed = q.seed.value_or(clock_seed());
    setup.first_scene = q.scene;
    setup.autoplay = q.autoplay;
    setup.house_ads_address = q.catalogue;
    std::string error;
    g_game = cake::set_up_game(setup, &error);
    if (!g_game) {
        cake_page_failed(("cakegame: " + error).c_str());
        return 2;
    }
    Engine& engine = g_game->engine();
    // The rest of the data comes while the game runs.
    web::attach_page_fetches(engine, g_game->pack(), kDataFolder);

    web::PageOptions page;
    page.mute = q.mute;
    page.speed = q.speed;
    page.full_resolution = q.full_resolution;
    if (!q.autoplay.empty()) {
        autoplay::Autoplayer& demo = autoplay::Autoplayer::install(engine, q.autoplay);
        demo.show_finger = true;
        const engine::Ref<autoplay::Autoplayer> alive(demo);
        page.autoplay_state = [alive, cake = q.autoplay]() {
            nlohmann::json a;
            a["cake"] = cake;
            a["running"] = bool(alive) && !alive->finished();
            a["finished"] = bool(alive) && alive->finished();
            a["scenes"] = alive ? alive->played() : std::vector<std::string>();
            return a;
        };
    }
    page.questions["gate"] = [] {
        const ParentalGate* gate = ParentalGate::showing();
        if (!gate) return nlohmann::json();
        return nlohmann::json{{"digits", gate->digits()}, {"typed", gate->typed()}};
    };
    if (!web::run(engine, std::move(page), &error)) {
        cake_page_failed(("cakegame: " + error).c_str());
        return 2;
    }
    return 0;
}
