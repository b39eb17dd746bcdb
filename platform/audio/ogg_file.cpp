#include "platform/audio/ogg_file.hpp"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/log.hpp"

// stb_vorbis (Debian's libstb-dev ships the whole decoder in this header) is compiled here and
// nowhere else, decoding from memory. Its allocations go through a per-decode arena: a damaged
// stream makes it give up without freeing all it took, and a lying header may ask for gigabytes.
// The arena frees what is left when the decode ends and refuses more than kArenaLimit.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_map>

namespace {

constexpr std::size_t kArenaLimit = 64u << 20;

struct OggArena {
    std::unordered_map<void*, std::size_t> live;
    std::size_t bytes = 0;
};
OggArena* g_arena = nullptr;  // the decode in progress (one at a time: the main thread's)

void* arena_malloc(std::size_t n) {
    if (!g_arena) return std::malloc(n);
    if (n == 0 || n > kArenaLimit - g_arena->bytes) return nullptr;
    void* p = std::malloc(n);
    if (p) {
        g_arena->live.emplace(p, n);
        g_arena->bytes += n;
    }
    return p;
}

void arena_free(void* p) {
    if (!p) return;
    if (g_arena) {
        auto it = g_arena->live.find(p);
        if (it == g_arena->live.end()) return;  // not ours: never free a stray pointer
        g_arena->bytes -= it->second;
        g_arena->live.erase(it);
    }
    std::free(p);
}

// Makes an arena current for one decode and frees whatever the decoder left behind.
class ArenaScope {
public:
    ArenaScope() { g_arena = &arena_; }
    ~ArenaScope() {
        for (auto& [p, n] : arena_.live) std::free(p);
        g_arena = nullptr;
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

private:
    OggArena arena_;
};

}  // namespace

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define malloc(n) arena_malloc(n)
#define free(p) arena_free(p)
#include <stb_vorbis.h>
#undef malloc
#undef free

namespace engine {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The page checksum of Ogg: CRC-32, polynomial 0x04C11DB7, not reflected, starting at 0.
std::uint32_t ogg_crc(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04C11DB7u : 0);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
    return crc;
}

// Checks the stream before the decoder sees it: every page whole and with a right checksum,
// and the comment header's lengths inside their packet. The decoder trusts both and frees
// memory it never allocated when they lie.
bool check_stream(std::span<const std::uint8_t> bytes, std::string_view label) {
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    std::vector<std::uint8_t> page_copy;
    std::vector<std::uint8_t> packet;  // the packet being put together
    int packets = 0;                   // whole packets of the first stream so far
    std::uint32_t serial = 0;
    std::size_t pos = 0;
    int page_number = 0;
    while (pos < n) {
        if (n - pos < 27 || std::memcmp(b + pos, "OggS", 4) != 0 || b[pos + 4] != 0) {
            log::error("Ogg '", label, "' is damaged: no page at byte ", pos);
            return false;
        }
        const int segments = b[pos + 26];
        if (n - pos < std::size_t(27 + segments)) {
            log::error("Ogg '", label, "' is truncated in page ", page_number);
            return false;
        }
        std::size_t body = 0;
        for (int i = 0; i < segments; ++i) body += b[pos + 27 + std::size_t(i)];
        const std::size_t page_size = 27 + std::size_t(segments) + body;
        if (n - pos < page_size) {
            log::error("Ogg '", label, "' is truncated in page ", page_number);
            return false;
        }
        page_copy.assign(b + pos, b + pos + page_size);
        std::memset(page_copy.data() + 22, 0, 4);
        if (ogg_crc(page_copy.data(), page_size) != le32(b + pos + 22)) {
            log::error("Ogg '", label, "' is damaged: page ", page_number, " fails its checksum");
            return false;
        }
        if (page_number == 0) serial = le32(b + pos + 14);
        // The comment header is the second packet of the first stream.
        if (packets < 2 && le32(b + pos + 14) == serial) {
            const std::uint8_t* data = b + pos + 27 + segments;
            for (int i = 0; i < segments && packets < 2; ++i) {
                const std::uint8_t lace = b[pos + 27 + std::size_t(i)];
                packet.insert(packet.end(), data, data + lace);
                data += lace;
                if (lace < 255) {
                    ++packets;
                    if (packets == 2) break;
                    packet.clear();
                }
            }
        }
        pos += page_size;
        ++page_number;
    }
    if (packets < 2) {
        log::error("Ogg '", label, "' ends before its headers do");
        return false;
    }
    // 3 "vorbis", vendor length and text, comment count, each comment's length and text.
    const std::size_t size = packet.size();
    auto bad = [&] {
        log::error("Ogg '", label, "' has a damaged comment header");
        return false;
    };
    if (size < 7 + 4 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
        return bad();
    std::size_t at = 7;
    auto take_length = [&](std::uint64_t& out) {
        if (size - at < 4) return false;
        out = le32(packet.data() + at);
        at += 4;
        return true;
    };
    std::uint64_t len = 0, count = 0;
    if (!take_length(len) || len > size - at) return bad();
    at += std::size_t(len);
    if (!take_length(count) || count > (size - at) / 4) return bad();
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!take_length(len) || len > size - at) return bad();
        at += std::size_t(len);
    }
    return true;
}

}  // namespace

bool looks_like_ogg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::optional<AudioClip> decode_ogg(std::span<const std::uint8_t> bytes, std::string_view label) {
    if (bytes.size() > std::size_t(INT_MAX)) {
        log::error("Ogg '", label, "' is too big");
        return std::nullopt;
    }
    if (!check_stream(bytes, label)) return std::nullopt;
    ArenaScope arena;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!v) {
        log::error("Ogg '", label, "' is not a readable Ogg Vorbis stream (decoder error ", error,
                   ")");
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || int(info.sample_rate) < kMinSampleRate_hz ||
        int(info.sample_rate) > kMaxSampleRate_hz) {
        log::error("Ogg '", label, "' has ", info.channels, " channels at ", info.sample_rate,
                   " Hz; not played");
        stb_vorbis_close(v);
        return std::nullopt;
    }
    AudioClip clip;
    clip.name = std::string(label);
    clip.channels = info.channels >= 2 ? 2 : 1;
    clip.rate_hz = int(info.sample_rate);
    const auto max_frames = std::size_t(kMaxClipDuration_s * info.sample_rate);
    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(std::size_t(kChunkFrames * clip.channels));
    std::size_t frames = 0;
    bool too_long = false;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(v, clip.channels, chunk.data(),
                                                                 kChunkFrames * clip.channels);
        if (got <= 0) break;
        frames += std::size_t(got);
        if (frames > max_frames) {
            too_long = true;
            break;
        }
        // A damaged stream must not put non-finite values into the mix.
        for (int i = 0; i < got * clip.channels; ++i)
            clip.samples.push_back(std::isfinite(chunk[std::size_t(i)]) ? chunk[std::size_t(i)]
                                                                        : 0.0f);
    }
    stb_vorbis_close(v);
    if (too_long) {
        log::error("Ogg '", label, "' lasts more than the ", kMaxClipDuration_s,
                   " s a clip may; not played");
        return std::nullopt;
    }
    if (clip.samples.empty()) {
        log::error("Ogg '", label, "' has no samples");
        return std::nullopt;
    }
    if (info.channels > 2)
        log::warn("Ogg '", label, "' has ", info.channels, " channels; the first two are played");
    return clip;
}

}  // namespace engine
