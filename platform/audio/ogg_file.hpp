#pragma once
// Ogg Vorbis reading (stb_vorbis, compiled into ogg_file.cpp alone).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace engine {

// True when the bytes start like an Ogg stream.
bool looks_like_ogg(std::span<const std::uint8_t> bytes);

// The samples at the file's own rate (more than two channels keep the first two); nothing (and
// one log line naming label) when the stream cannot be decoded.
std::optional<AudioClip> decode_ogg(std::span<const std::uint8_t> bytes, std::string_view label);

}  // namespace engine
