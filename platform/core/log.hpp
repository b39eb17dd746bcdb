#pragma once
// Logging with levels. Tests capture the lines through a sink.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

// Lines below this level are dropped (default Info; CAKE_LOG=debug lowers it).
void set_level(LogLevel level);
LogLevel level();
// Replaces where lines go; an empty function restores standard error.
void set_sink(std::function<void(const LogLine&)> sink);
void write(LogLevel level, std::string text);
// Error lines written since the process began (wherever they went), so that a run can tell
// whether it logged any.
unsigned long long errors_written();

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}
template <class... Args>
void debug(const Args&... args) {
    if (level() <= LogLevel::Debug) write(LogLevel::Debug, concat(args...));
}
template <class... Args>
void info(const Args&... args) {
    if (level() <= LogLevel::Info) write(LogLevel::Info, concat(args...));
}
template <class... Args>
void warn(const Args&... args) {
    write(LogLevel::Warn, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
    write(LogLevel::Error, concat(args...));
}

// Keeps every line written while it lives (and still passes them to standard error when asked).
class Capture {
public:
    explicit Capture(bool echo = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view needle) const;
    int count(LogLevel at_least) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> previous_;
    bool echo_;
};

// Hands every warning and error written while it lives to `seen`, and passes every line on to
// where it went before (standard error, or an outer Capture), so that a run can report what it
// logged without hiding it.
class Watch {
public:
    explicit Watch(std::function<void(const LogLine&)> seen);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    std::function<void(const LogLine&)> seen_;
    std::function<void(const LogLine&)> previous_;
};

}  // namespace log
}  // namespace engine
