// Feeds arbitrary bytes to the sound decoders (WAV and Ogg Vorbis): no crash, leak or hang, and
// whatever decodes holds finite samples only.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::set_sink([](const engine::LogLine&) {});
        return true;
    }();
    (void)quiet;
    auto clip = engine::decode_sound(std::span<const std::uint8_t>(data, size), 44100, "fuzz");
    if (clip)
        for (float s : clip->samples)
            if (!std::isfinite(s)) std::abort();
    return 0;
}
