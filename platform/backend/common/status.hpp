#pragma once
// What one step of the automation did: done, or the reason it could not be done.
#include <ostream>
#include <string>
#include <utility>

namespace engine {

class Status {
public:
    // The step was done.
    static Status ok() { return Status(); }
    // The step could not be done; `why` says what was wrong, in words a script author can act on.
    static Status fail(std::string why) { return Status(std::move(why), true); }

    explicit operator bool() const { return !failed_; }
    bool failed() const { return failed_; }
    // Empty when the step was done.
    const std::string& error() const { return error_; }

private:
    Status() = default;
    Status(std::string why, bool failed) : error_(std::move(why)), failed_(failed) {}
    std::string error_;
    bool failed_ = false;
};

// So that test assertions print the reason.
inline std::ostream& operator<<(std::ostream& os, const Status& s) {
    return os << (s ? std::string("ok") : "failed: " + s.error());
}

}  // namespace engine
