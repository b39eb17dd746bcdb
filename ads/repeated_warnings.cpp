/*
 * Keeps a tally for each kind of warning, found by a linear search over a vector, and writes the
 * held-back counts as summary lines on request, on assignment and on destruction.
 */
#include "ads/repeated_warnings.hpp"

#include <utility>

RepeatedWarnings::RepeatedWarnings(std::string who, Writer write)
    : who_(std::move(who)), write_(write) {}

RepeatedWarnings::~RepeatedWarnings() {
    summarise();
}

RepeatedWarnings& RepeatedWarnings::operator=(const RepeatedWarnings& o) {
    if (this != &o) {
        // Comes before who_ and write_ change, so the counts so far go out under the old name and
        // writer.
        summarise();
        who_ = o.who_;
        write_ = o.write_;
    }
    return *this;
}

void RepeatedWarnings::warn_line(const std::string& line) {
    engine::log::warn(line);
}

RepeatedWarnings::Kind& RepeatedWarnings::kind_of(std::string_view name) {
    for (Kind& k : kinds_)
        if (k.name == name) return k;
    // The reference holds only until the next new kind, since growing the vector may move its
    // elements.
    return kinds_.emplace_back(Kind{std::string(name)});
}

void RepeatedWarnings::summarise() {
    for (const Kind& k : kinds_)
        if (k.held_back > 0)
            write_(engine::log::concat(who_, ": \u2026 and ", with_thousands(k.held_back), " more ",
                                       k.name));
    kinds_.clear();
}

long long RepeatedWarnings::held_back(std::string_view kind) const {
    for (const Kind& k : kinds_)
        if (k.name == kind) return k.held_back;
    return 0;
}

std::string RepeatedWarnings::with_thousands(unsigned long long n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 12987 the digits left run 5, 4, 3, 2, 1, so the one comma falls before the 9.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
