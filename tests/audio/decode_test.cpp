// Reading sound files: every WAV sample format, odd chunk layouts, broken and hostile files,
// Ogg Vorbis, and the conversion to the mixer's rate.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cmath>

#include <spawn.h>
#include <sys/wait.h>
#include <limits>

#include <numbers>
#include <random>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/ogg_file.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/log.hpp"
#include "tests/audio/audio_fixture.hpp"

using namespace engine;
using namespace audio_test;

namespace {

// Feeds the sound decoders files built in memory or made by sox, and checks samples, channel
// counts, rates and log lines. WAV input is put together from chunks, so a test can reorder, cut
// or falsify one part and leave the rest valid. decode_wav and decode_ogg are tested on their own,
// while decode_sound and load_sound_file also take the mixer's rate. The damage tests use fixed
// seeds, so a failing round comes back on the next run. These ten values serve as ten mono or five
// stereo frames and include -1, the lowest value of full scale.
const std::vector<float> kStereoSamples = {0.0f, 0.5f,  -0.5f, 0.25f, -1.0f,
                                           0.9f, 0.75f, -0.3f, 0.1f,  -0.05f};

// Runs a program found on the PATH, without a shell; its output is dropped. -1 when it is
// not installed.
int run_program(std::vector<std::string> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> c;
    // The pointers lead into argv's own strings, which must stay unchanged until the spawn; argv
    // is a copy, so the caller's strings are not touched.
    for (auto& a : argv) c.push_back(a.data());
    // The spawn call finds the end of the arguments by this null.
    c.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the return value, not through errno. A program that cannot be
    // started may instead show up as a nonzero exit status, so callers should test for anything
    // but 0.
    const int err = posix_spawnp(&pid, c[0], &actions, nullptr, c.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts sign changes of one channel, for the pitch of a tone.
int zero_crossings(const AudioClip& c, int channel = 0) {
    int n = 0;
    // Starts at the second frame, as each step compares with the one before; clips of no or one
    // frame give 0. Zero counts as positive, so touching zero from above is no crossing. A sine
    // gives two crossings per cycle.
    for (std::int64_t i = 1; i < c.frames(); ++i)
        if ((c.samples[std::size_t((i - 1) * c.channels + channel)] < 0) !=
            (c.samples[std::size_t(i * c.channels + channel)] < 0))
            ++n;
    return n;
}

// Recomputes every page checksum of an Ogg file (so damage reaches the decoder itself).
void fix_ogg_checksums(Bytes& b) {
    // Ogg's CRC-32 takes the highest bit first, starts at 0 and has no final inversion, unlike the
    // CRC of zip files, so a common library routine would give other values. Entry i is the
    // remainder for byte i in the top position.
    std::uint32_t table[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int j = 0; j < 8; ++j) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04C11DB7u : 0);
        table[i] = r;
    }
    std::size_t pos = 0;
    // A page has 27 fixed bytes, the last of them the segment count, then one length byte per
    // segment, then the bodies. Where damage has hit the OggS mark or a length, the walk may stop
    // early, and the pages after that keep their old checksums.
    while (pos + 27 <= b.size() && std::memcmp(&b[pos], "OggS", 4) == 0) {
        const int segments = b[pos + 26];
        // The length bytes must lie inside the file before the loop below adds them up.
        if (pos + 27 + std::size_t(segments) > b.size()) return;
        std::size_t size = 27 + std::size_t(segments);
        for (int i = 0; i < segments; ++i) size += b[pos + 27 + std::size_t(i)];
        if (pos + size > b.size()) return;
        // The checksum covers its own field as zeros, so the field is cleared before the sum is
        // taken.
        std::memset(&b[pos + 22], 0, 4);
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < size; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ b[pos + i]) & 0xFF];
        for (int i = 0; i < 4; ++i) b[pos + 22 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
        pos += size;
    }
}

}  // namespace

TEST(WavDecode, EverySampleFormatMonoAndStereoReadsBackItsSamples) {
    struct Row {
        const char* what;
        WavFormat format;
        // Slightly more than one step of the integer format, as encoding rounds to a step; 0
        // demands the exact float back.
        float tolerance;
    };
    const Row rows[] = {
        {"8-bit", {.tag = 1, .bits = 8}, 1.0f / 127},
        {"16-bit", {.tag = 1, .bits = 16}, 1.0f / 32767},
        {"24-bit", {.tag = 1, .bits = 24}, 1.0f / 8388607},
        {"32-bit integer", {.tag = 1, .bits = 32}, 1e-7f},
        {"32-bit float", {.tag = 3, .bits = 32}, 0.0f},
        {"64-bit float", {.tag = 3, .bits = 64}, 0.0f},
        {"24-bit extensible", {.tag = 1, .bits = 24, .extensible = true}, 1.0f / 8388607},
        {"float extensible", {.tag = 3, .bits = 32, .extensible = true}, 0.0f},
    };
    for (const Row& row : rows) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(row.what) + (channels == 1 ? " mono" : " stereo"));
            WavFormat f = row.format;
            f.channels = channels;
            // Differs from WavFormat's default of 44100, so a decoder that ignored the rate field
            // would be caught.
            f.rate_hz = 22050;
            auto clip = decode_wav(wav(f, kStereoSamples), "test");
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->channels, channels);
            EXPECT_EQ(clip->rate_hz, 22050);
            ASSERT_EQ(clip->samples.size(), kStereoSamples.size());
            for (std::size_t i = 0; i < kStereoSamples.size(); ++i)
                EXPECT_NEAR(clip->samples[i], kStereoSamples[i], row.tolerance) << "sample " << i;
        }
    }
}

// Float files may hold anything: huge, infinite or NaN values come out inside full scale, so
// that neither resampling nor the mix can overflow.
TEST(WavDecode, FloatSamplesOutsideFullScaleAreClampedAndNonFiniteOnesSilenced) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in = {3e38f, -3e38f, 2.0f, -0.5f, inf, std::nanf("")};
    const std::vector<float> want = {1, -1, 1, -0.5f, 0, 0};
    WavFormat f{.tag = 3, .bits = 32};
    f.channels = 1;
    f.rate_hz = 22050;
    auto clip = decode_sound(wav(f, in), 44100, "test");
    ASSERT_TRUE(clip);
    // Resampling can overshoot between neighbours such as 1 and -1, so the bound here is 1.5; the
    // exact values are compared below on the clip that was not resampled.
    for (float x : clip->samples) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.5f) << x;
    auto same_rate = decode_wav(wav(f, in), "test");
    ASSERT_TRUE(same_rate);
    EXPECT_EQ(same_rate->samples, want);
}

TEST(WavDecode, OddChunkLayoutsStillRead) {
    const WavFormat f{.tag = 1, .bits = 16, .channels = 2};
    const Bytes fmt = chunk("fmt ", fmt_body(f));
    const Bytes data = chunk("data", encode(f, kStereoSamples));
    const Bytes odd_list = chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'});  // odd size, padded
    const Bytes unpadded = chunk("JUNK", Bytes{1, 2, 3}, /*pad=*/false);   // writer forgot the pad
    // Four more bytes make a 20-byte format chunk, so the reader has to move on by the written
    // size and not by a fixed 16.
    Bytes long_fmt_body = fmt_body(f);
    long_fmt_body.insert(long_fmt_body.end(), {0, 0, 0xAB, 0xCD});  // extra bytes in the format
    struct Row {
        const char* what;
        Bytes file;
    };
    // Each file holds the same format and samples, so one set of checks fits all rows. With data
    // first, the samples can only be interpreted once the later format chunk is known.
    const Row rows[] = {
        {"data before format", riff({data, fmt})},
        {"odd-sized chunk with pad byte first", riff({odd_list, fmt, odd_list, data})},
        {"odd-sized chunk without its pad byte", riff({unpadded, fmt, unpadded, data})},
        {"RIFF size zero", riff({fmt, data}, 0)},
        {"RIFF size too big", riff({fmt, data}, 0x7FFFFFFF)},
        {"junk after the data",
         [&] {
             Bytes b = riff({fmt, data});
             b.insert(b.end(), {0xFF, 0x00, 0x13});
             return b;
         }()},
        {"a broken chunk after the data", riff({fmt, data, chunk("LIST", {}, true, 5000)})},
        {"format chunk with extra bytes", riff({chunk("fmt ", long_fmt_body), data})},
        {"fact and cue chunks around",
         riff({chunk("fact", Bytes(4, 0)), fmt, chunk("cue ", Bytes(28, 7)), data})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto clip = decode_wav(row.file, "odd");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels, 2);
        ASSERT_EQ(clip->samples.size(), kStereoSamples.size());
        // Second and last sample: a start off by a byte or a chunk cut short would change one of
        // them. A 16-bit step is about 0.00003, well inside the tolerance.
        EXPECT_NEAR(clip->samples[1], 0.5f, 1e-4f);
        EXPECT_NEAR(clip->samples[9], -0.05f, 1e-4f);
    }
}

TEST(WavDecode, BrokenAndHostileFilesGiveALogLineAndNoClip) {
    const WavFormat f{.tag = 1, .bits = 16, .channels = 1};
    const Bytes good = wav(f, kStereoSamples);
    // Changes the format chunk alone; the data stays 16-bit mono, so the refusal has to come from
    // the format fields.
    auto with_format = [&](auto change) {
        WavFormat g = f;
        change(g);
        return riff({chunk("fmt ", fmt_body(g)), chunk("data", encode(f, kStereoSamples))});
    };
    Bytes extensible_short = fmt_body(WavFormat{.extensible = true});
    // 24 bytes are the 16 basic ones, then extension size, valid bits and speaker mask; the cut
    // falls just before the sub-format code.
    extensible_short.resize(24);
    Bytes short_fmt = fmt_body(f);
    // Keeps the code, channels and rate, but loses the bits per sample.
    short_fmt.resize(8);
    struct Row {
        const char* what;
        Bytes file;
        const char* says;
    };
    // The third column is a part of the expected log line, so a file refused for another reason
    // fails its row. Some rows aim at arithmetic: a data size of 0xFFFFFFF0 wraps round if added
    // to a position in 32 bits, and 600000 one-byte frames at 1000 Hz make 600 seconds out of a
    // small file.
    const Row rows[] = {
        {"empty", {}, "not a RIFF WAVE"},
        {"header only", Bytes(good.begin(), good.begin() + 12), "no format chunk"},
        {"cut inside the data", Bytes(good.begin(), good.end() - 5), "truncated"},
        {"cut inside the format", Bytes(good.begin(), good.begin() + 24), "truncated"},
        {"no data chunk", riff({chunk("fmt ", fmt_body(f))}), "no data chunk"},
        {"no format chunk", riff({chunk("data", encode(f, kStereoSamples))}), "no format"},
        {"data size near 4 GiB",
         riff({chunk("fmt ", fmt_body(f)), chunk("data", Bytes(16, 0), true, 0xFFFFFFF0)}),
         "truncated"},
        {"short format chunk", riff({chunk("fmt ", short_fmt), chunk("data", Bytes(4, 0))}),
         "too short"},
        {"short extensible format",
         riff({chunk("fmt ", extensible_short), chunk("data", Bytes(4, 0))}), "too short"},
        {"no channels", with_format([](WavFormat& g) { g.channels = 0; }), "channels"},
        {"six channels", with_format([](WavFormat& g) { g.channels = 6; }), "channels"},
        {"12-bit samples", with_format([](WavFormat& g) { g.bits = 12; }), "12-bit"},
        {"16-bit float", with_format([](WavFormat& g) { g.tag = 3; }), "16-bit float"},
        {"compressed (ADPCM)", with_format([](WavFormat& g) { g.tag = 2; }), "format code 2"},
        {"sample rate 0", with_format([](WavFormat& g) { g.rate_hz = 0; }), "sample rate"},
        {"sample rate 10 MHz", with_format([](WavFormat& g) { g.rate_hz = 10000000; }),
         "sample rate"},
        {"less than one frame", riff({chunk("fmt ", fmt_body(f)), chunk("data", Bytes{1})}),
         "no samples"},
        {"garbage where a chunk starts",
         [&] {
             Bytes b = riff({chunk("fmt ", fmt_body(f))});
             b.insert(b.end(), {0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0});
             return b;
         }(),
         "no chunk at byte"},
        {"big-endian RIFX",
         [&] {
             Bytes b = good;
             b[3] = 'X';
             return b;
         }(),
         "RIFX"},
        {"ten minutes at 1 kHz",
         riff({chunk("fmt ", fmt_body({.tag = 1, .bits = 8, .rate_hz = 1000})),
               chunk("data", Bytes(600000, 128))}),
         "more than"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so the count of one error belongs to this file alone.
        log::Capture cap;
        EXPECT_FALSE(decode_wav(row.file, "bad.wav"));
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
        EXPECT_TRUE(cap.contains(row.says)) << (cap.lines().empty() ? "" : cap.lines()[0].text);
        EXPECT_TRUE(cap.contains("bad.wav"));
    }
}

TEST(WavDecode, RandomlyDamagedFilesNeverCrashNorYieldNonFiniteSamples) {
    // 32-bit float samples, because changed bytes can then form infinities and NaNs, which integer
    // samples cannot.
    const Bytes good =
        riff({chunk("LIST", Bytes(7, 'a')), chunk("fmt ", fmt_body({.tag = 3, .bits = 32})),
              chunk("data", encode({.tag = 3, .bits = 32}, kStereoSamples))});
    std::mt19937 rng(7);
    log::Capture quiet;
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = good;
        const int flips = 1 + int(rng() % 6);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = std::uint8_t(rng());
        // About one round in four also cuts the file, possibly to nothing.
        if (rng() % 4 == 0) b.resize(rng() % b.size());
        if (auto clip = decode_sound(b, 44100, "fuzz")) {
            ++decoded;
            for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s));
        }
    }
    // Guards the loop above: if every damaged file were refused, the check for finite samples
    // would not run at all.
    EXPECT_GT(decoded, 0);
}

TEST(SoundDecode, UnknownKindsAreRefusedAndOtherRatesAreConverted) {
    {
        log::Capture cap;
        const Bytes mp3_like = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 1, 2, 3};
        EXPECT_FALSE(decode_sound(mp3_like, 44100, "song.mp3"));
        EXPECT_TRUE(cap.contains("neither a WAV nor an Ogg"));
    }
    // A 1 kHz tone at 22.05 kHz and at 48 kHz, both played at 44.1 kHz: twice / 0.91875 times
    // the frames, the same pitch and amplitude.
    for (int rate : {22050, 48000}) {
        SCOPED_TRACE(rate);
        // A tenth of a second: 2205 or 4800 frames in, 4410 expected out for both.
        const int frames = rate / 10;
        std::vector<float> tone;
        for (int i = 0; i < frames; ++i)
            tone.push_back(0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * i / rate)));
        auto clip = decode_sound(wav({.tag = 3, .bits = 32, .rate_hz = rate}, tone), 44100, "t");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->rate_hz, 44100);
        EXPECT_NEAR(double(clip->frames()), 4410.0, 1.0);
        // Leaves out four frames at each end, where a resampler has no neighbours on one side to
        // work with.
        for (std::int64_t i = 4; i < clip->frames() - 4; ++i)
            ASSERT_NEAR(clip->samples[std::size_t(i)],
                        0.5 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 44100), 0.01)
                << "frame " << i;
    }
}

TEST(OggDecode, AToneMadeBySoxDecodesAtTheMixerRate) {
    TempFolder dir("ogg");
    const fs::path mono = dir.path() / "tone.ogg", stereo = dir.path() / "tone48.ogg";
    // Any result but 0 skips the test, be it a missing sox or one without Vorbis support. The
    // stereo file has a different tone in each channel, so swapped or mixed channels show in the
    // crossing counts below.
    if (run_program({"sox", "-n", "-r", "44100", "-c", "1", mono.string(), "synth", "0.2", "sine",
                     "440"}) != 0 ||
        run_program({"sox", "-n", "-r", "48000", "-c", "2", stereo.string(), "synth", "0.5", "sine",
                     "440", "sine", "880"}) != 0)
        GTEST_SKIP() << "sox with Ogg Vorbis output is not installed; the Ogg test is skipped";

    auto clip = load_sound_file(mono, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_NEAR(double(clip->frames()), 8820.0, 20.0);
    EXPECT_NEAR(zero_crossings(*clip), 176, 4);  // 440 Hz for 0.2 s
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.5f);

    auto two = load_sound_file(stereo, 44100);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->channels, 2);
    EXPECT_EQ(two->rate_hz, 44100);
    // Half a second at 44100 Hz is 22050 frames; 440 and 880 Hz then cross zero 440 and 880 times.
    EXPECT_NEAR(double(two->frames()), 22050.0, 40.0);
    EXPECT_NEAR(zero_crossings(*two, 0), 440, 6);
    EXPECT_NEAR(zero_crossings(*two, 1), 880, 10);

    // Damaged streams: a log line or a shorter clip, never a crash.
    const Bytes whole = read_file(mono);
    log::Capture cap;
    Bytes garbage = {'O', 'g', 'g', 'S'};
    // Fills only the added bytes, so the OggS mark stays. Read as a page header, this has 90
    // segments of 90 bytes, or 8217 bytes in all, far beyond the 300 present.
    garbage.resize(300, 0x5A);
    EXPECT_FALSE(decode_ogg(garbage, "garbage.ogg"));
    EXPECT_TRUE(cap.contains("garbage.ogg"));
    // The first page of a Vorbis stream takes 27 + 1 + 30 = 58 bytes, so the cut falls just after
    // the start of the second page, before the setup data needed for decoding.
    EXPECT_FALSE(decode_ogg(Bytes(whole.begin(), whole.begin() + 60), "cut.ogg"));
    EXPECT_TRUE(cap.contains("cut.ogg"));
    // Any changed byte breaks a page checksum: refused before the decoder sees it.
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        Bytes b = whole;
        // The XOR value is between 1 and 255, so the byte really changes; a random replacement
        // could equal the old byte and leave the file whole.
        b[rng() % b.size()] ^= std::uint8_t(1 + rng() % 255);
        // Without this the errors of earlier rounds would add up and the count of one would fail.
        cap.clear();
        EXPECT_FALSE(decode_ogg(b, "damaged.ogg"));
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
    }
    // Damage with the checksums made right again reaches the decoder: it may give up or play
    // noise, but never crashes, leaks or puts non-finite values out.
    int decoded = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes b = whole;
        const int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = std::uint8_t(rng());
        // Has to come after all the changes, or the checksums would be stale again and the page
        // refused as in the loop above.
        fix_ogg_checksums(b);
        if (auto c = decode_ogg(b, "damaged.ogg")) {
            ++decoded;
            for (float s : c->samples) ASSERT_TRUE(std::isfinite(s));
        }
    }
    // Shows that some damaged streams got through to decoding, so the finite check was really
    // used.
    EXPECT_GT(decoded, 0);
}

TEST(WavWrite, WhatIsWrittenReadsBackExactly) {
    TempFolder dir("write");
    const fs::path file = dir.path() / "out.wav";
    ASSERT_TRUE(write_wav(file, kStereoSamples, 2, 32000));
    // Asks for the rate the file was written with, so no conversion alters the samples and exact
    // equality can be demanded.
    auto clip = load_sound_file(file, 32000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples, kStereoSamples);
    log::Capture cap;
    // The writer is expected to report a missing folder and not to create it, unlike write_file of
    // the fixture.
    EXPECT_FALSE(write_wav(dir.path() / "no-such-folder" / "x.wav", kStereoSamples, 2, 32000));
    EXPECT_TRUE(cap.contains("cannot write"));
}
