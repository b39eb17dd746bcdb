#pragma once
// File helpers shared by the asset tools: reading, writing atomically, naming assets by path,
// content hashes for the render caches, and running work on a few threads.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

namespace fs = std::filesystem;

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const fs::path& path);

// Writes through a temporary file in the same folder and renames it over the target, so that a
// reader never sees half a file. Makes the folder if needed. On failure fills error.
bool write_file_atomic(const fs::path& path, std::string_view data, std::string& error);

// Asset name of a source file: its path relative to root, '/'-separated, without extension
// ("shop/cart" for <root>/shop/cart.svg). suffix_length strips a longer ending (".pivot.json").
std::string asset_name(const fs::path& root, const fs::path& file, size_t suffix_length);

// Lower-case extension with the dot (".svg").
std::string lower_extension(const fs::path& file);

// 64-bit FNV-1a of some bytes, as 16 hex digits, for cache keys.
std::string content_hash(std::string_view bytes);

// Hash of the running tool's own binary: part of every cache key, so a rebuilt tool redoes its
// cached work instead of trusting what an older build made.
const std::string& tool_fingerprint();

// Shortest decimal text of a number that reads back the same, never in exponent form (sox and
// espeak-ng get numbers we wrote ourselves, never the recipe's own text).
std::string format_number(double value);

// Length of a WAV (PCM or float) or Ogg Vorbis file in seconds; nullopt when it is not one.
std::optional<double> audio_duration_s(const fs::path& file);

// Runs work(i) for i in [0, count) on up to `threads` threads.
void parallel_for(size_t count, unsigned threads, const std::function<void(size_t)>& work);

// Thread-safe lines on standard error, prefixed with the tool's name; counts the problems.
class Reporter {
public:
    explicit Reporter(std::string tool) : tool_(std::move(tool)) {}
    void info(const std::string& line);
    // A source that could not be used: it is left out of the pack.
    void problem(const std::string& line);
    int problems() const { return problems_; }

private:
    std::string tool_;
    std::mutex mutex_;
    int problems_ = 0;
};

}  // namespace tools
