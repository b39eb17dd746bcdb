// The test door's answers (window.cake in the page), and the game's log lines on the browser's
// console. Each answer is JSON text, read by the page's script (index.html) with JSON.parse; the
// text lives until the next answer.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "platform/backend/common/automation.hpp"
#include "platform/backend/web/web_game.hpp"
#include "platform/core/log.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"

namespace engine {
namespace {

std::string g_answer;

const char* answer(const nlohmann::json& j) {
    g_answer = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return g_answer.c_str();
}

// clang-format off
EM_JS(void, cake_console, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level >= 3) console.error(line);
    else if (level == 2) console.warn(line);
    else console.log(line);
});
// clang-format on

}  // namespace

namespace web {

// Every log line on the console, as the desktop writes it to standard error ("[warn] ...").
void log_to_console() {
    log::set_sink([](const LogLine& line) {
        const char* tag = line.level == LogLevel::Error  ? "error"
                          : line.level == LogLevel::Warn ? "warn"
                          : line.level == LogLevel::Info ? "info"
                                                         : "debug";
        const std::string text = "[" + std::string(tag) + "] " + line.text;
        cake_console(int(line.level), text.c_str());
    });
}

}  // namespace web
}  // namespace engine

using engine::answer;
using engine::WebGame;

extern "C" {

// cake.state()
EMSCRIPTEN_KEEPALIVE const char* cake_door_state() {
    WebGame* g = WebGame::instance();
    return answer(g ? g->state() : nlohmann::json());
}

// cake.where(name): the CSS pixel a tap on the object lands on, or null.
EMSCRIPTEN_KEEPALIVE const char* cake_door_where(const char* name) {
    WebGame* g = WebGame::instance();
    return answer(g && name ? g->where(name) : nlohmann::json());
}

// cake.dump(name): the automation door's dump of the object, or null.
EMSCRIPTEN_KEEPALIVE const char* cake_door_dump(const char* name) {
    WebGame* g = WebGame::instance();
    if (!g || !name) return answer(nullptr);
    engine::Automation a(g->engine());
    nlohmann::json out;
    if (!a.dump(name, out)) return answer(nullptr);
    return answer(out);
}

// cake.settings(): the stored settings as {key: value}.
EMSCRIPTEN_KEEPALIVE const char* cake_door_settings() {
    WebGame* g = WebGame::instance();
    nlohmann::json out = nlohmann::json::object();
    engine::SettingsStore* store =
        g ? g->engine().find_subsystem<engine::SettingsStore>() : nullptr;
    if (store && store->is_open())
        for (const auto& [key, value] : store->get().values()) {
            if (const int* i = std::get_if<int>(&value))
                out[key] = *i;
            else
                out[key] = std::get<std::string>(value);
        }
    return answer(out);
}

// cake.ask(question): what the game answers to one of its own questions (web::PageOptions), or
// null.
EMSCRIPTEN_KEEPALIVE const char* cake_door_ask(const char* question) {
    WebGame* g = WebGame::instance();
    return answer(g && question ? g->ask(question) : nlohmann::json());
}

// cake.opened(): the addresses the game has opened, oldest first.
EMSCRIPTEN_KEEPALIVE const char* cake_door_opened() {
    return answer(engine::os::opened_addresses());
}

}  // extern "C"
