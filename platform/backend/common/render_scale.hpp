#pragma once
// Chooses how many pixels a fill-bound display draws: the share of the screen's pixels the
// drawing buffer has, in (floor, 1], which the page stretches over the screen. A phone with a
// high pixel density and a weak GPU (or a software one) cannot fill every pixel at the game's
// rate; a somewhat softer picture at the full rate plays better than a sharp one at half of it.
// Knows no clock or GPU of its own, so the tests drive it with made-up frames.
//
//   RenderScale scale;
//   scale.set_floor(0.38);
//   // each shown frame:
//   if (scale.frame(now_s, interval_s, cpu_s, period_s)) resize_the_buffer(scale.linear());
//
// Going down: the frames of the last half second came, on average, later than the game's period
// (by 5 %), while the game's own CPU time was well under the period, so that fewer pixels would
// help. One step is 0.85 of the pixels, two when the frames come at two thirds of the rate or
// less. Going up: the frames have come on time for a while (5 s); a step up that turns out too
// slow again within 10 s goes back one step and doubles the wait before the next try at that
// level (up to a minute), so a display at its limit settles instead of swinging. Two changes
// are never less than a second apart. Stalls (a frame over 0.1 s: a load, a hidden tab) are
// left out of the judging.
#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

class RenderScale {
public:
    static constexpr double kStep = 0.85;     // pixels kept by one step down
    static constexpr double kWindow_s = 0.5;  // frames judged together
    static constexpr double kSlow = 1.05;     // mean interval over period × this: too slow
    static constexpr double kFast = 1.02;     // mean interval under period × this: on time
    static constexpr double kBusy = 0.6;      // CPU time over period × this: fill is not it
    static constexpr double kVerySlow = 1.5;  // two steps down at once
    static constexpr double kCalm_s = 5;      // on time this long before a step up
    static constexpr double kMaxCalm_s = 60;  // the longest wait after failed steps up
    static constexpr double kGap_s = 1;       // between two changes at least
    static constexpr double kProbe_s = 10;    // a step up slow again this soon has failed
    static constexpr double kStall_s = 0.1;   // frames longer than this are not judged

    // The fewest pixels allowed, as a share of the screen's, in (0, 1].
    void set_floor(double pixels) {
        floor_ = std::clamp(std::isfinite(pixels) ? pixels : 1.0, 1e-3, 1.0);
        lowest_level_ = 0;
        while (level_pixels(lowest_level_) > floor_ + 1e-9) ++lowest_level_;
        level_ = std::min(level_, lowest_level_);
    }
    double floor() const { return floor_; }

    // Fixed at the full resolution (screenshots, comparisons): frame() changes nothing.
    void set_fixed(bool fixed) {
        fixed_ = fixed;
        if (fixed) level_ = 0;
    }
    bool fixed() const { return fixed_; }

    // The share of the screen's pixels drawn, and its square root, the share of each side.
    double pixels() const { return level_pixels(level_); }
    double linear() const { return std::sqrt(pixels()); }
    // Steps below the full resolution.
    int level() const { return level_; }

    // A frame shown at now_s, interval_s after the one before; cpu_s of it was the game's own
    // work; the game wants one every period_s. True when the scale changed.
    bool frame(double now_s, double interval_s, double cpu_s, double period_s) {
        if (fixed_ || !(period_s > 0) || !(interval_s > 0)) return false;
        if (interval_s > kStall_s) return false;
        if (window_start_s_ < 0) {
            window_start_s_ = now_s - interval_s;
            if (on_time_since_s_ < 0) on_time_since_s_ = window_start_s_;
        }
        sum_interval_s_ += interval_s;
        sum_cpu_s_ += cpu_s;
        ++count_;
        if (now_s - window_start_s_ < kWindow_s) return false;

        const double mean = sum_interval_s_ / count_, cpu = sum_cpu_s_ / count_;
        const double window_start = window_start_s_;
        window_start_s_ = now_s;
        sum_interval_s_ = sum_cpu_s_ = 0;
        count_ = 0;
        const bool may_change = last_change_s_ < 0 || now_s - last_change_s_ >= kGap_s;

        if (mean > period_s * kSlow) {
            on_time_since_s_ = -1;
            if (cpu >= period_s * kBusy || level_ >= lowest_level_ || !may_change) return false;
            int steps = mean > period_s * kVerySlow ? 2 : 1;
            if (raised_at_s_ >= 0 && now_s - raised_at_s_ < kProbe_s) {
                // That step up was one too many: back to where it was, and wait longer before
                // the next try at this level.
                double& wait = calm_s_[std::size_t(std::min(level_, kLevels - 1))];
                wait = std::min(wait * 2, kMaxCalm_s);
                steps = 1;
            }
            raised_at_s_ = -1;
            level_ = std::min(lowest_level_, level_ + steps);
            changed(now_s);
            return true;
        }
        if (mean >= period_s * kFast) {
            on_time_since_s_ = -1;
            return false;
        }
        if (on_time_since_s_ < 0) on_time_since_s_ = window_start;
        if (raised_at_s_ >= 0 && now_s - raised_at_s_ >= kProbe_s) {
            raised_at_s_ = -1;  // the last step up holds: this level has room now
            calm_s_[std::size_t(std::min(level_, kLevels - 1))] = kCalm_s;
        }
        if (level_ == 0 || !may_change) return false;
        if (now_s - on_time_since_s_ < calm_s_[std::size_t(std::min(level_ - 1, kLevels - 1))])
            return false;
        --level_;
        raised_at_s_ = now_s;
        changed(now_s);
        return true;
    }

    // Starts the judging afresh (the page was hidden, the screen changed size): what came before
    // says nothing of the frames to come. The scale and what was learnt of it stay.
    void restart() {
        window_start_s_ = -1;
        on_time_since_s_ = -1;
        sum_interval_s_ = sum_cpu_s_ = 0;
        count_ = 0;
    }

private:
    double level_pixels(int level) const { return std::max(floor_, std::pow(kStep, level)); }

    void changed(double now_s) {
        last_change_s_ = now_s;
        on_time_since_s_ = -1;
    }

    double floor_ = 1;
    int lowest_level_ = 0;
    int level_ = 0;
    bool fixed_ = false;

    double window_start_s_ = -1;
    double sum_interval_s_ = 0, sum_cpu_s_ = 0;
    int count_ = 0;
    double on_time_since_s_ = -1;
    double last_change_s_ = -1;
    double raised_at_s_ = -1;
    // How long the frames must come on time before a step up to each level.
    static constexpr int kLevels = 32;
    std::array<double, kLevels> calm_s_ = filled(kCalm_s);

    static constexpr std::array<double, kLevels> filled(double v) {
        std::array<double, kLevels> a{};
        for (double& x : a) x = v;
        return a;
    }
};

}  // namespace engine
