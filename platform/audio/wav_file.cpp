/*
 * Decodes WAV bytes in memory into float samples, and writes float samples out as a WAV file.
 * Decoding walks the chunk list once, checking the format when it is met and merely remembering
 * where the samples lie, so the two may come in either order; samples are converted after the
 * walk, when both are known. Damage met before both are found refuses the file, while damage after
 * them ends the walk and the clip is still decoded. Writing builds the whole file in memory, with
 * its size checked, before the disk is touched.
 */
#include "platform/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/log.hpp"

namespace engine {
namespace {

// Builds the value byte by byte, low byte first, so the result depends neither on the machine's
// byte order nor on the alignment of p. The caller must have checked that the bytes exist.
std::uint16_t u16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
bool id_is(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}
// Chunk ids are four printable ASCII characters.
bool plausible_id(const std::uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7e) return false;
    return true;
}
std::string id_text(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] <= 0x7e) ? char(p[i]) : '?';
    return s;
}

enum class Kind { Int, Float };

// What sample_at needs to know of the samples. Once read_format has returned it, channels is 1 or
// 2, the rate is within the limits and bits is a whole number of bytes that sample_at can read, so
// later code divides by these without checking.
struct Format {
    Kind kind = Kind::Int;
    int channels = 0;
    std::uint32_t rate_hz = 0;
    int bits = 0;
};

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// Reads the format chunk body; logs and returns nothing when it is not one we play.
std::optional<Format> read_format(const std::uint8_t* b, std::uint32_t size,
                                  std::string_view label) {
    if (size < 16) {
        log::error("WAV '", label, "': format chunk of ", size, " bytes is too short");
        return std::nullopt;
    }
    std::uint16_t tag = u16(b);
    if (tag == kTagExtensible) {
        // 16 plain bytes, 2 for the extension's length and 22 of extension make 40; the sub-format
        // read below starts at byte 24.
        if (size < 40) {
            log::error("WAV '", label, "': extensible format chunk of ", size,
                       " bytes is too short");
            return std::nullopt;
        }
        tag = u16(b + 24);  // the first two bytes of the sub-format GUID
    }
    Format f;
    if (tag == kTagPcm) {
        f.kind = Kind::Int;
    } else if (tag == kTagFloat) {
        f.kind = Kind::Float;
    } else {
        log::error("WAV '", label, "': sample format code ", tag,
                   " is not played (only integer PCM and float)");
        return std::nullopt;
    }
    f.channels = u16(b + 2);
    f.rate_hz = u32(b + 4);
    f.bits = u16(b + 14);
    if (f.channels < 1 || f.channels > 2) {
        log::error("WAV '", label, "' has ", f.channels,
                   " channels; only mono and stereo are played");
        return std::nullopt;
    }
    if (f.rate_hz < std::uint32_t(kMinSampleRate_hz) ||
        f.rate_hz > std::uint32_t(kMaxSampleRate_hz)) {
        log::error("WAV '", label, "' has a sample rate of ", f.rate_hz, " Hz, outside ",
                   kMinSampleRate_hz, "..", kMaxSampleRate_hz);
        return std::nullopt;
    }
    const bool ok = f.kind == Kind::Int
                        ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                        : (f.bits == 32 || f.bits == 64);
    if (!ok) {
        log::error("WAV '", label, "' has ", f.bits, "-bit ",
                   f.kind == Kind::Int ? "integer" : "float",
                   " samples; played are 8, 16, 24, 32-bit integer and 32, 64-bit float");
        return std::nullopt;
    }
    const int block_align = u16(b + 12);
    if (block_align != f.channels * f.bits / 8)
        log::debug("WAV '", label, "': block align ", block_align, " does not match ", f.channels,
                   " x ", f.bits, " bits; the samples are read packed");
    return f;
}

// Converts one sample at p to the range -1..1. Integers are divided by the size of their negative
// full scale, so the lowest value gives exactly -1 and silence exactly 0; in 16 bits, -32768
// becomes -1 and 16384 becomes 0.5.
float sample_at(const std::uint8_t* p, const Format& f) {
    if (f.kind == Kind::Float) {
        double v;
        if (f.bits == 32) {
            float x;
            std::uint32_t raw = u32(p);
            std::memcpy(&x, &raw, 4);
            v = x;
        } else {
            std::uint64_t raw = u32(p) | (std::uint64_t(u32(p + 4)) << 32);
            std::memcpy(&v, &raw, 8);
        }
        // Non-finite or huge values would poison the whole mix (and overflow when resampled):
        // full scale is -1..1, beyond that is clipping anyway.
        return std::isfinite(v) ? float(std::clamp(v, -1.0, 1.0)) : 0.0f;
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            return float(std::int16_t(u16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of a 32-bit word so that the shift back right copies
            // the sign bit: FF FF FF becomes 0xFFFFFF00, then -1.
            std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                             8;
            return float(v) / 8388608.0f;
        }
        default:
            return float(double(std::int32_t(u32(p))) / 2147483648.0);
    }
}

}  // namespace

bool looks_like_wav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !id_is(bytes.data() + 8, "WAVE")) return false;
    const std::uint8_t* p = bytes.data();
    return id_is(p, "RIFF") || id_is(p, "RIFX") || id_is(p, "RF64");
}

std::optional<AudioClip> decode_wav(std::span<const std::uint8_t> bytes, std::string_view label) {
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    if (!looks_like_wav(bytes)) {
        log::error("WAV '", label, "' is not a RIFF WAVE file");
        return std::nullopt;
    }
    if (!id_is(b, "RIFF")) {
        log::error("WAV '", label, "' is a ", id_text(b),
                   " file; only little-endian RIFF is played");
        return std::nullopt;
    }
    // The RIFF size in the header is often wrong; the chunks and the file length decide.
    std::optional<Format> format;
    const std::uint8_t* data = nullptr;
    std::size_t data_size = 0;
    std::size_t pos = 12;
    // pos never passes n, and a remainder under 8 bytes cannot hold a chunk header, so it is
    // ignored. body is therefore at most n, and n - body below cannot wrap around.
    while (pos + 8 <= n) {
        const std::uint8_t* id = b + pos;
        const std::uint32_t size = u32(b + pos + 4);
        const std::size_t body = pos + 8;
        if (!plausible_id(id)) {
            if (format && data) break;  // trailing bytes after everything we need
            log::error("WAV '", label, "': no chunk at byte ", pos, " (the file is damaged)");
            return std::nullopt;
        }
        if (size > n - body) {
            if (format && data) break;  // a damaged chunk after everything we need
            if (id_is(id, "data"))
                log::error("WAV '", label, "' is truncated: its data chunk says ", size,
                           " bytes but ", n - body, " follow");
            else
                log::error("WAV '", label, "' is truncated: chunk '", id_text(id), "' says ", size,
                           " bytes but ", n - body, " follow");
            return std::nullopt;
        }
        // The first format chunk and the first data chunk count; later ones are skipped like
        // unknown chunks.
        if (id_is(id, "fmt ") && !format) {
            format = read_format(b + body, size, label);
            if (!format) return std::nullopt;
        } else if (id_is(id, "data") && !data) {
            data = b + body;
            data_size = size;
        }
        std::size_t next = body + size;
        // Chunks are word aligned; some writers forget the pad byte after an odd size.
        if ((size & 1) && next < n) {
            // Both places for the next chunk are tried. With an odd chunk ending at 49, the next
            // id is looked for at 50 and at 49; the padded place wins when both hold an id, when
            // neither does, or when too few bytes are left after it for a chunk header.
            const bool padded_ok = next + 1 + 8 > n || plausible_id(b + next + 1);
            const bool unpadded_ok = next + 8 <= n && plausible_id(b + next);
            if (padded_ok || !unpadded_ok) ++next;
        }
        pos = next;
    }
    if (!format) {
        log::error("WAV '", label, "' has no format chunk");
        return std::nullopt;
    }
    if (!data) {
        log::error("WAV '", label, "' has no data chunk");
        return std::nullopt;
    }
    const Format& f = *format;
    const std::size_t sample_bytes = std::size_t(f.bits / 8);
    const std::size_t frame_bytes = sample_bytes * std::size_t(f.channels);
    // The division drops a part frame at the end: 10 bytes of 16-bit stereo are 2 frames of 4
    // bytes, and the last 2 bytes are not read.
    const std::size_t frames = data_size / frame_bytes;
    if (frames == 0) {
        log::error("WAV '", label, "' has no samples");
        return std::nullopt;
    }
    if (double(frames) / f.rate_hz > kMaxClipDuration_s) {
        log::error("WAV '", label, "' lasts ", double(frames) / f.rate_hz, " s, more than the ",
                   kMaxClipDuration_s, " s a clip may");
        return std::nullopt;
    }
    AudioClip clip;
    clip.name = std::string(label);
    clip.channels = f.channels;
    clip.rate_hz = int(f.rate_hz);
    clip.samples.resize(frames * std::size_t(f.channels));
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = sample_at(data + i * sample_bytes, f);
    return clip;
}

bool write_wav(const std::filesystem::path& file, std::span<const float> samples, int channels,
               int rate_hz) {
    if (channels < 1 || channels > 2 || rate_hz <= 0 || samples.size() % std::size_t(channels)) {
        log::error("write_wav ", file.string(), ": ", samples.size(), " samples do not make ",
                   channels, "-channel frames at ", rate_hz, " Hz");
        return false;
    }
    const std::uint64_t data_bytes = samples.size() * 4;
    // The headers add 50 bytes to the RIFF size, so a margin of 64 keeps that sum within 32 bits.
    if (data_bytes > 0xFFFFFFFFull - 64) {
        log::error("write_wav ", file.string(), ": too long for a WAV file");
        return false;
    }
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(58 + data_bytes));
    auto put16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto put_id = [&](const char* id) { out.insert(out.end(), id, id + 4); };
    const std::uint32_t frames = std::uint32_t(samples.size() / std::size_t(channels));
    put_id("RIFF");
    // The RIFF size leaves out its own id and size field: WAVE 4, format 26, fact 12, data header
    // 8, then the samples. Two stereo frames are 16 bytes, which gives 66 here and a file of 74.
    put32(std::uint32_t(4 + (8 + 18) + (8 + 4) + 8 + data_bytes));
    put_id("WAVE");
    put_id("fmt ");
    put32(18);
    put16(kTagFloat);
    put16(std::uint32_t(channels));
    put32(std::uint32_t(rate_hz));
    put32(std::uint32_t(rate_hz * channels * 4));
    put16(std::uint32_t(channels * 4));
    put16(32);
    put16(0);  // no extension
    put_id("fact");
    put32(4);
    put32(frames);
    put_id("data");
    put32(std::uint32_t(data_bytes));
    for (float s : samples) {
        // Samples are written bit for bit; values beyond -1..1 are kept in the file, though
        // decode_wav clamps them on reading.
        std::uint32_t raw;
        std::memcpy(&raw, &s, 4);
        put32(raw);
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    // The flush comes before the result is given because a full disk may show only when buffered
    // bytes are really written.
    if (!f || !f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size())) ||
        !f.flush()) {
        log::error("write_wav: cannot write ", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
