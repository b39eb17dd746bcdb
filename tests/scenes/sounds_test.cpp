// The scenes' own sounds as the build made them: soft, never shrill, none much louder than the
// music, and the music a loop under a minute whose ends meet without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/wav_file.hpp"
#include "tests/scenes/scenes_fixture.hpp"

namespace {

using namespace scenes_test;

constexpr const char* kMusic = "music/menu_tune";

std::vector<float> samples_of(const SoundInfo& s) {
    std::ifstream in(s.path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::optional<AudioClip> clip = decode_wav(bytes, s.name);
    if (!clip || clip->channels != 1) return {};
    return clip->samples;
}

float peak_of(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Share of the energy above cutoff_hz, over Hann-windowed frames of 1024 samples.
double energy_above(const std::vector<float>& s, double rate_hz, double cutoff_hz) {
    constexpr std::size_t n = 1024;
    double high = 0, total = 0;
    for (std::size_t start = 0; start < s.size(); start += n / 2) {
        std::vector<std::complex<double>> frame(n);
        for (std::size_t i = 0; i < n && start + i < s.size(); ++i)
            frame[i] = s[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / (n - 1)));
        fft(frame);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double e = std::norm(frame[k]);
            total += e;
            if (double(k) * rate_hz / n > cutoff_hz) high += e;
        }
    }
    return total > 0 ? high / total : 0;
}

class SceneSounds : public ScenesTest {};

TEST_F(SceneSounds, AreSoftNotShrillAndNoneMuchLouderThanTheMusic) {
    const SoundInfo* music = pack()->sound(kMusic);
    ASSERT_NE(music, nullptr);
    const float music_peak = peak_of(samples_of(*music));
    ASSERT_GT(music_peak, 0.1f);
    int checked = 0;
    for (const std::string& name : pack()->sound_names()) {
        if (name.rfind("common/", 0) == 0) continue;  // the shared sounds have their own test
        SCOPED_TRACE(name);
        std::vector<float> s = samples_of(*pack()->sound(name));
        ASSERT_FALSE(s.empty());
        ++checked;
        const float peak = peak_of(s);
        EXPECT_GT(peak, 0.1f) << "audible";
        EXPECT_LT(peak, 0.71f) << "at least 3 dB below full scale";
        EXPECT_LE(20 * std::log10(peak / music_peak), 6.0f) << "louder than the music by > 6 dB";
        EXPECT_LT(energy_above(s, 44100, 4000), 0.01);
    }
    EXPECT_GE(checked, 29);  // 18 clicks, 8 praise, 2 feedback sounds and the music
}

TEST_F(SceneSounds, TheMusicIsALoopUnderAMinuteWithoutASeam) {
    const SoundInfo* music = pack()->sound(kMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_LT(music->duration_s, 60.0f);
    EXPECT_GT(music->duration_s, 4.0f);
    std::vector<float> s = samples_of(*music);
    ASSERT_GT(s.size(), 100u);
    // The last sample leads into the first: both near silence, so the wrap does not click.
    EXPECT_LT(std::fabs(s.front()), 0.02f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.02f);
}

}  // namespace
