// The shared art and sounds of assets/ as built into the real pack: all there, at the sizes the
// scenes expect, and within the house sound rules (short, and nothing shrill above 4 kHz).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "platform/assets/pack.hpp"
#include "tests/assets/asset_fixture.hpp"

namespace {

using namespace asset_test;
using engine::AssetPack;

// Checks the built asset pack against fixed tables: pictures by world size and by the pixels of
// the white fill, sounds by length, loudness and pitch content. The fixture opens the pack before
// each test, so both tests depend on the pack having been built. Sounds go a longer way: the pack
// gives the path, read_samples takes the samples from the WAV itself, and energy_above measures
// how much of them lies at high frequencies.
class SharedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test looks things up in an
        // unopened pack.
        ASSERT_TRUE(assets_.open(binary_dir() / "pack")) << "build the 'assets' target";
    }
    AssetPack assets_;
};

TEST_F(SharedAssetsTest, CommonPicturesAreThereAtTheirSizes) {
    struct Row {
        const char* name;
        float w, h;  // world units
    };
    for (auto [name, w, h] :
         {Row{"common/white", 0.25f, 0.25f}, Row{"common/star", 0.5f, 0.5f},
          Row{"common/heart", 0.5f, 0.5f}, Row{"common/confetti", 0.5f, 0.5f},
          Row{"common/hand", 1.25f, 1.8125f}, Row{"common/hand-tap-2", 1.25f, 1.8125f},
          Row{"common/hand-tap-3", 1.25f, 1.8125f}}) {
        SCOPED_TRACE(name);
        const engine::PictureInfo* p = assets_.picture(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->size_world, (engine::Vec2{w, h}));
    }
    // The solid fill is white and opaque right up to its edge.
    const engine::PictureInfo* white = assets_.picture("common/white");
    const AssetPack::Image page = assets_.load_page(white->page);
    // Two opposite corners, 31 pixels apart each way, so a soft or transparent border on the fill
    // would show.
    for (auto [x, y] : {std::pair{white->x, white->y}, {white->x + 31, white->y + 31}}) {
        const uint8_t* px = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}),
                  (std::vector<int>{255, 255, 255, 255}));
    }
}

// Mono 16-bit samples of a PCM WAV, as -1..1.
std::vector<float> read_samples(const fs::path& file) {
    std::string b = read_text(file);
    std::vector<float> out;
    // Chunks start after the 12 bytes of RIFF, size and WAVE.
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + 4 + i])) << (8 * i);
        if (b.compare(pos, 4, "data") == 0) {
            // The file's end bounds the loop too, as the size field may claim more than is there.
            for (size_t i = pos + 8; i + 1 < b.size() && i < pos + 8 + size; i += 2)
                out.push_back(static_cast<int16_t>(static_cast<uint8_t>(b[i]) |
                                                   (static_cast<uint8_t>(b[i + 1]) << 8)) /
                              32768.0f);
            break;
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return out;
}

// Share of the energy above cutoff_hz, from Hann-windowed 1024-sample frames.
double energy_above(const std::vector<float>& s, double rate, double cutoff_hz) {
    const int n = 1024;
    std::vector<std::complex<double>> twiddle(n);
    for (int k = 0; k < n; ++k) twiddle[k] = std::polar(1.0, -2 * M_PI * k / n);
    double high = 0, total = 0;
    // Frames overlap by half because the window fades to zero at both ends; what one frame mutes,
    // the next one weighs fully.
    for (size_t start = 0; start < s.size(); start += n / 2) {
        std::vector<double> frame(n, 0.0);
        for (int i = 0; i < n && start + i < s.size(); ++i)
            frame[i] = s[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
        // Bin 0 is left out, so a constant offset does not count as energy.
        for (int k = 1; k < n / 2; ++k) {
            std::complex<double> sum = 0;
            for (int i = 0; i < n; ++i) sum += frame[i] * twiddle[(static_cast<long>(k) * i) % n];
            double e = std::norm(sum);
            total += e;
            // At 44100 Hz a bin is about 43.07 Hz wide, so with a 4000 Hz cutoff bin 93 (4005 Hz)
            // is the first to count as high.
            if (k * rate / n > cutoff_hz) high += e;
        }
    }
    return total > 0 ? high / total : 0;
}

TEST_F(SharedAssetsTest, CommonSoundsAreShortSoftAndNotShrill) {
    struct Row {
        const char* name;
        float min_s, max_s;
    };
    for (auto [name, min_s, max_s] :
         {Row{"common/click", 0.02f, 0.15f}, Row{"common/pop", 0.05f, 0.4f},
          Row{"common/great-job", 0.5f, 2.5f}}) {
        SCOPED_TRACE(name);
        const engine::SoundInfo* s = assets_.sound(name);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->duration_s, min_s);
        EXPECT_LT(s->duration_s, max_s);
        std::vector<float> samples = read_samples(s->path);
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << "audible";
        EXPECT_LT(peak, 0.71f) << "at least 3 dB below full scale";
        // read_samples skips the format chunk, so this rate is an assumption: a sound stored at
        // another rate would be measured at the wrong frequencies.
        EXPECT_LT(energy_above(samples, 44100, 4000), 0.01);
    }
}

}  // namespace
