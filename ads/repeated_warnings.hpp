#pragma once
// Warnings that a large catalogue can repeat thousands of times, one for each game: the first few
// of each kind are written, the others only counted, and summarise() writes one line for each
// kind that was held back:
//
//   RepeatedWarnings w("FetchAdsData");
//   for (...) w.warn("banner games with a package that is no application id", "exception '", ...);
//   w.summarise();  // "FetchAdsData: … and 12,997 more banner games with a package that is ..."
//
// A tally that was not summarised does it when it goes (a reading cut short still says how many
// it held back). Lines go to log::warn unless another writer is given (the house-ad managers
// write theirs only while their logging is switched on).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.hpp"

class RepeatedWarnings {
public:
    using Writer = void (*)(const std::string& line);
    // Lines of one kind written before the rest are only counted.
    static constexpr int kShown = 3;

    // `who` starts the summary lines; each kind says what it counts ("banner games with ...").
    explicit RepeatedWarnings(std::string who, Writer write = &warn_line);
    ~RepeatedWarnings();
    // A copy writes as the original does and counts afresh (a copied component starts anew).
    RepeatedWarnings(const RepeatedWarnings& o) : who_(o.who_), write_(o.write_) {}
    RepeatedWarnings& operator=(const RepeatedWarnings& o);

    // Writes the line (its pieces put together) while fewer than kShown of its kind have been
    // written, else counts it.
    template <class... A>
    void warn(std::string_view kind, const A&... pieces) {
        Kind& k = kind_of(kind);
        if (k.written < kShown) {
            ++k.written;
            write_(engine::log::concat(pieces...));
        } else {
            ++k.held_back;
        }
    }
    // Writes one line for each kind with lines held back, in the order the kinds first came,
    // and starts counting afresh.
    void summarise();
    // The lines of a kind held back since the last summary.
    long long held_back(std::string_view kind) const;

    // 12987 → "12,987".
    static std::string with_thousands(unsigned long long n);

private:
    static void warn_line(const std::string& line);
    struct Kind {
        std::string name;
        int written = 0;
        long long held_back = 0;
    };
    Kind& kind_of(std::string_view name);

    std::string who_;
    Writer write_;
    std::vector<Kind> kinds_;
};
