#pragma once
// Helpers of the audio tests: WAV files built byte by byte, clips of known samples, a scratch
// folder.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace audio_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// How samples are stored in a test WAV.
struct WavFormat {
    std::uint16_t tag = 1;  // 1 integer PCM, 3 float
    int bits = 16;
    int channels = 1;
    int rate_hz = 44100;
    bool extensible = false;
};

// A chunk: id, size as written (may lie), body, and whether to write the pad byte.
inline Bytes chunk(const char* id, const Bytes& body, bool pad = true,
                   std::int64_t size_written = -1) {
    Bytes b(id, id + 4);
    put32(b, std::uint32_t(size_written >= 0 ? size_written : std::int64_t(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) b.push_back(0);
    return b;
}

inline Bytes fmt_body(const WavFormat& f) {
    Bytes b;
    put16(b, f.extensible ? 0xFFFE : f.tag);
    put16(b, std::uint32_t(f.channels));
    put32(b, std::uint32_t(f.rate_hz));
    put32(b, std::uint32_t(f.rate_hz * f.channels * f.bits / 8));
    put16(b, std::uint32_t(f.channels * f.bits / 8));
    put16(b, std::uint32_t(f.bits));
    if (f.extensible) {
        put16(b, 22);                       // extension size
        put16(b, std::uint32_t(f.bits));    // valid bits
        put32(b, f.channels == 2 ? 3 : 4);  // speaker mask
        put16(b, f.tag);                    // the sub-format GUID starts with the format code
        const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), rest, rest + 14);
    }
    return b;
}

// Samples (interleaved, in [-1, 1]) encoded as the format stores them.
inline Bytes encode(const WavFormat& f, const std::vector<float>& samples) {
    Bytes b;
    for (float x : samples) {
        if (f.tag == 3 && f.bits == 32) {
            std::uint32_t raw;
            std::memcpy(&raw, &x, 4);
            put32(b, raw);
        } else if (f.tag == 3 && f.bits == 64) {
            double d = x;
            std::uint64_t raw;
            std::memcpy(&raw, &d, 8);
            put32(b, std::uint32_t(raw));
            put32(b, std::uint32_t(raw >> 32));
        } else {
            const double full = std::ldexp(1.0, f.bits - 1);
            auto v = std::int64_t(std::llround(double(x) * full));
            v = std::min<std::int64_t>(std::max<std::int64_t>(v, -std::int64_t(full)),
                                       std::int64_t(full) - 1);
            if (f.bits == 8) {
                b.push_back(std::uint8_t(v + 128));
            } else {
                for (int i = 0; i < f.bits / 8; ++i)
                    b.push_back(std::uint8_t(std::uint64_t(v) >> (8 * i)));
            }
        }
    }
    return b;
}

// RIFF WAVE around the chunks given, in their order.
inline Bytes riff(const std::vector<Bytes>& chunks, std::int64_t riff_size = -1) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    put32(b, std::uint32_t(riff_size >= 0 ? riff_size : std::int64_t(body.size() + 4)));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A plain WAV file: format chunk, then data.
inline Bytes wav(const WavFormat& f, const std::vector<float>& samples) {
    return riff({chunk("fmt ", fmt_body(f)), chunk("data", encode(f, samples))});
}

inline bool write_file(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

inline Bytes read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A mono clip of frames samples, each the same value.
inline engine::AudioClip constant_clip(float value, int frames, int rate_hz = 44100) {
    engine::AudioClip c;
    c.channels = 1;
    c.rate_hz = rate_hz;
    c.samples.assign(std::size_t(frames), value);
    return c;
}

// A mono clip whose sample i is (i + 1) / 65536: any sample tells where the clip is.
inline float ramp_value(int i) {
    return float(i + 1) / 65536.0f;
}
inline engine::AudioClip ramp_clip(int frames, int rate_hz = 44100) {
    engine::AudioClip c;
    c.channels = 1;
    c.rate_hz = rate_hz;
    for (int i = 0; i < frames; ++i) c.samples.push_back(ramp_value(i));
    return c;
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        path_ =
            fs::temp_directory_path() / ("cake_audio_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace audio_test
