/*
 * Reads and writes whole files, derives names and cache keys from them, measures audio length and
 * spreads work over threads. The pieces build on each other: tool_fingerprint and the WAV branch
 * of audio_duration_s load their bytes through read_file, and the fingerprint is content_hash over
 * the running executable. Failed reads and writes come back as nullopt or false, to be handled by
 * the caller. The state that outlives a call is the temporary-file counter, the stored fingerprint
 * and each Reporter's problem count.
 */
#include "tools/common/files.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace tools {

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool write_file_atomic(const fs::path& path, std::string_view data, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    // The process id tells running tools apart and the counter tells threads of one tool apart, so
    // concurrent writers of one target use different temporary files.
    tmp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Flushing before the check brings out a late error such as a full disk; a failed open is
        // caught by the same check.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string asset_name(const fs::path& root, const fs::path& file, size_t suffix_length) {
    std::string rel = file.lexically_relative(root).generic_string();
    // With "shop/cart.pivot.json" and a length of 11, the 20 characters are cut to the 9 of
    // "shop/cart"; a length of 0 strips the plain extension instead.
    if (suffix_length > 0 && rel.size() >= suffix_length) {
        rel.resize(rel.size() - suffix_length);
        return rel;
    }
    std::string ext = file.extension().string();
    rel.resize(rel.size() - ext.size());
    return rel;
}

std::string lower_extension(const fs::path& file) {
    std::string ext = file.extension().string();
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string content_hash(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned bytes keep values from 0x80 up from sign-extending into the upper bits of h.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

const std::string& tool_fingerprint() {
    // Computed on the first call and then kept; the language makes this initialisation
    // thread-safe, so workers may arrive here together.
    static const std::string fingerprint = [] {
        auto self = read_file("/proc/self/exe");
        return self ? content_hash(*self) : std::string("unknown");
    }();
    return fingerprint;
}

std::string format_number(double value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // A value whose fixed form needs more than 64 characters, such as 1e-70, becomes "0".
    if (ec != std::errc()) return "0";
    std::string s(text, end);
    if (s == "-0") s = "0";
    return s;
}

namespace {

uint32_t le32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would reach
    // the sign bit of int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::optional<double> wav_duration_s(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t rate = 0, block = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t chunk = le32(p + pos + 4);
        size_t body = pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && chunk >= 16 && body + 16 <= size) {
            rate = le32(p + body + 4);
            block = le16(p + body + 12);
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // The length needs rate and block, so the "fmt " chunk has to come before "data".
            if (rate == 0 || block == 0) return std::nullopt;
            // A streamed WAV may leave the size unset: take what is in the file.
            size_t data = std::min<size_t>(chunk, size - body);
            // block is the bytes of one frame over all channels: 176400 bytes at block 4 are 44100
            // frames, which at 44100 Hz is 1 second. A partial last frame is dropped.
            return static_cast<double>(data / block) / rate;
        }
        // An odd-sized body is followed by a pad byte that its size leaves out, so a chunk of 5
        // advances by 6.
        pos = body + chunk + (chunk & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> audio_duration_s(const fs::path& file) {
    std::string ext = lower_extension(file);
    if (ext == ".wav") {
        auto bytes = read_file(file);
        if (!bytes) return std::nullopt;
        return wav_duration_s(*bytes);
    }
    if (ext == ".ogg") {
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
        if (!v) return std::nullopt;
        double length = stb_vorbis_stream_length_in_seconds(v);
        stb_vorbis_close(v);
        if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
        return length;
    }
    return std::nullopt;
}

void parallel_for(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
    // A count of 0 still gives one thread, the caller, whose loop ends at once.
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
    std::atomic<size_t> next{0};
    auto run = [&] {
        // Each index is claimed by one atomic increment, so slow items do not hold up the rest. An
        // exception escaping work on a pool thread ends the process, so work must handle its own.
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

void Reporter::info(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::cerr << tool_ << ": " << line << '\n';
}

void Reporter::problem(const std::string& line) {
    std::lock_guard lock(mutex_);
    ++problems_;
    std::cerr << tool_ << ": error: " << line << '\n';
}

}  // namespace tools
