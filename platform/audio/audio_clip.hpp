#pragma once
// A decoded sound: float samples, mono or stereo, ready for the mixer. Decoding reads WAV and
// Ogg Vorbis from memory or from a file and converts to the mixer's sample rate.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;  // for log lines: the clip name or the file
    int channels = 1;  // 1 or 2
    int rate_hz = 44100;
    std::vector<float> samples;  // interleaved, channels per frame, nominally in [-1, 1]

    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    double duration_s() const { return rate_hz > 0 ? double(frames()) / rate_hz : 0.0; }
};

// Limits that keep a hostile file from taking the memory of the game.
inline constexpr std::size_t kMaxSoundFileBytes = 64u << 20;
inline constexpr double kMaxClipDuration_s = 300.0;
inline constexpr int kMinSampleRate_hz = 1000;
inline constexpr int kMaxSampleRate_hz = 384000;

// The clip converted to rate_hz (4-point cubic interpolation); the same clip when it already is.
AudioClip resample(const AudioClip& clip, int rate_hz);

// Decodes a WAV or Ogg Vorbis file held in memory (told apart by their first bytes) and converts
// it to rate_hz. Nothing (and one log line naming label) when the bytes are not a sound we play.
std::optional<AudioClip> decode_sound(std::span<const std::uint8_t> bytes, int rate_hz,
                                      std::string_view label);

// As decode_sound, reading the file first (at most kMaxSoundFileBytes).
std::optional<AudioClip> load_sound_file(const std::filesystem::path& file, int rate_hz);

}  // namespace engine
