/*
 * Drops lines below a process-wide level and hands the rest to one replaceable sink, or to
 * standard error when no sink is set. Capture and Watch install themselves as that sink and put
 * back the one they found, so nested ones must end in the reverse order of their creation.
 */
#include "platform/core/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine::log {
namespace {

LogLevel initial_level() {
    const char* env = std::getenv("CAKE_LOG");
    if (!env) return LogLevel::Info;
    // The match is exact and case-sensitive: "DEBUG" falls through to Info.
    if (!std::strcmp(env, "debug")) return LogLevel::Debug;
    if (!std::strcmp(env, "warn")) return LogLevel::Warn;
    if (!std::strcmp(env, "error")) return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel g_level = initial_level();
std::function<void(const LogLine&)> g_sink;

const char* tag(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

unsigned long long g_errors = 0;

void to_stderr(const LogLine& line) {
    std::fprintf(stderr, "[%s] %s\n", tag(line.level), line.text.c_str());
}

}  // namespace

void set_level(LogLevel l) {
    g_level = l;
}
LogLevel level() {
    return g_level;
}
void set_sink(std::function<void(const LogLine&)> sink) {
    g_sink = std::move(sink);
}

unsigned long long errors_written() {
    return g_errors;
}

void write(LogLevel l, std::string text) {
    // Counted before the line is delivered, so a sink that asks errors_written() finds its own
    // line included.
    if (l == LogLevel::Error) ++g_errors;
    if (l < g_level) return;
    LogLine line{l, std::move(text)};
    if (g_sink)
        g_sink(line);
    else
        to_stderr(line);
}

Capture::Capture(bool echo) : previous_(g_sink), echo_(echo) {
    // The sink holds this object's address, which is why a Capture cannot be copied. Lines do not
    // reach the previous sink.
    g_sink = [this](const LogLine& line) {
        lines_.push_back(line);
        if (echo_) to_stderr(line);
    };
}
Capture::~Capture() {
    g_sink = previous_;
}

Watch::Watch(std::function<void(const LogLine&)> seen) : seen_(std::move(seen)), previous_(g_sink) {
    g_sink = [this](const LogLine& line) {
        if (line.level >= LogLevel::Warn && seen_) seen_(line);
        if (previous_)
            previous_(line);
        else
            to_stderr(line);
    };
}
Watch::~Watch() {
    g_sink = previous_;
}

bool Capture::contains(std::string_view needle) const {
    for (auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}
int Capture::count(LogLevel at_least) const {
    int n = 0;
    // The comparison adds 0 or 1: with one Info, one Warn and one Error line, count(Warn) is 2.
    for (auto& l : lines_) n += l.level >= at_least;
    return n;
}

}  // namespace engine::log
