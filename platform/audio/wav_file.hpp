#pragma once
// RIFF WAVE reading and writing. Reads integer PCM of 8, 16, 24 and 32 bits and float of 32 and
// 64 bits (plain or "extensible" format), mono or stereo, with any other chunks around, before
// or between the format and the data. Broken files are refused with a log line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace engine {

// True when the bytes start like a RIFF WAVE file.
bool looks_like_wav(std::span<const std::uint8_t> bytes);

// The samples at the file's own rate; nothing (and one log line naming label) when the file is
// truncated, malformed or of a kind not played.
std::optional<AudioClip> decode_wav(std::span<const std::uint8_t> bytes, std::string_view label);

// Writes interleaved float samples as a 32-bit float WAV file (for tests and recordings).
// False, with a log line, when the file cannot be written.
bool write_wav(const std::filesystem::path& file, std::span<const float> samples, int channels,
               int rate_hz);

}  // namespace engine
