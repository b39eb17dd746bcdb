/*
 * Turns encoded sound bytes into an AudioClip at the rate the caller asks for. load_sound_file
 * checks the file's kind and size, reads it whole and passes the bytes to decode_sound, which
 * picks a decoder from their content, checks the length and calls resample when the rates differ.
 * A refused input comes back as an empty optional.
 */
#include "platform/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio/ogg_file.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;

AudioClip resample(const AudioClip& clip, int rate_hz) {
    // An unusable rate on either side, or a clip without frames, gives back an unchanged copy, so
    // the divisions below never see a zero rate.
    if (clip.rate_hz == rate_hz || rate_hz <= 0 || clip.rate_hz <= 0 || clip.frames() == 0)
        return clip;
    const std::int64_t in_frames = clip.frames();
    const int ch = clip.channels;
    const double step = double(clip.rate_hz) / rate_hz;
    // At least one frame comes out: a single frame going from 44100 to 8000 Hz would otherwise
    // round to none.
    const auto out_frames =
        std::max<std::int64_t>(1, std::llround(double(in_frames) * rate_hz / clip.rate_hz));
    AudioClip out;
    out.name = clip.name;
    out.channels = ch;
    out.rate_hz = rate_hz;
    out.samples.resize(static_cast<std::size_t>(out_frames * ch));
    const float* in = clip.samples.data();
    auto at = [&](std::int64_t f, int c) {
        // Neighbours beyond either end repeat the edge frame, since the curve reads one frame
        // before the position and two after it.
        f = std::clamp<std::int64_t>(f, 0, in_frames - 1);
        return in[f * ch + c];
    };
    for (std::int64_t j = 0; j < out_frames; ++j) {
        // From 22050 to 44100 Hz the step is 0.5, so output frame 3 sits at 1.5: i is 1 and t is
        // 0.5, halfway between input frames 1 and 2.
        const double pos = double(j) * step;
        const auto i = static_cast<std::int64_t>(pos);
        const float t = float(pos - double(i));
        for (int c = 0; c < ch; ++c) {
            // Catmull-Rom through the four samples around the position.
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            const float v =
                p1 +
                0.5f * t *
                    (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
            out.samples[static_cast<std::size_t>(j * ch + c)] = v;
        }
    }
    return out;
}

std::optional<AudioClip> decode_sound(std::span<const std::uint8_t> bytes, int rate_hz,
                                      std::string_view label) {
    std::optional<AudioClip> clip;
    if (looks_like_wav(bytes)) {
        clip = decode_wav(bytes, label);
    } else if (looks_like_ogg(bytes)) {
        clip = decode_ogg(bytes, label);
    } else {
        log::error("sound '", label, "': neither a WAV nor an Ogg Vorbis file (", bytes.size(),
                   " bytes); not played");
        return std::nullopt;
    }
    if (!clip) return std::nullopt;
    // Checked before resampling, so an overlong clip is not converted first.
    if (clip->duration_s() > kMaxClipDuration_s) {
        log::error("sound '", label, "' lasts ", clip->duration_s(), " s, more than the ",
                   kMaxClipDuration_s, " s a clip may; not played");
        return std::nullopt;
    }
    clip->name = std::string(label);
    if (clip->rate_hz != rate_hz) *clip = resample(*clip, rate_hz);
    return clip;
}

std::optional<AudioClip> load_sound_file(const fs::path& file, int rate_hz) {
    const std::string label = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        log::error("sound file ", label, " does not exist or is not a file");
        return std::nullopt;
    }
    const auto size = fs::file_size(file, ec);
    if (ec) {
        log::error("sound file ", label, ": cannot read its size (", ec.message(), ")");
        return std::nullopt;
    }
    // The limit comes before the buffer is allocated, because the size found here decides how much
    // memory is taken.
    if (size > kMaxSoundFileBytes) {
        log::error("sound file ", label, " has ", size, " bytes, more than the ",
                   kMaxSoundFileBytes, " a sound may; not played");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read, which fails here too.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        log::error("sound file ", label, " cannot be read");
        return std::nullopt;
    }
    return decode_sound(bytes, rate_hz, label);
}

}  // namespace engine
