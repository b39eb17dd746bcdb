#pragma once
// The sound bank: finds a clip's file by its name ("common/click") in the asset pack's sounds
// list or in folders, and decodes each clip once, on first use, at the mixer's sample rate.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/asset_ref.hpp"

namespace engine {

class AssetPack;

class SoundBank {
public:
    explicit SoundBank(int rate_hz = 44100) : rate_hz_(rate_hz) {}

    int rate_hz() const { return rate_hz_; }
    // Changes the rate clips are decoded at; forgets every clip decoded so far.
    void set_rate(int rate_hz);

    // Names are looked up in the pack's sounds list (the pack must outlive the bank).
    void set_pack(const AssetPack* pack) { pack_ = pack; }
    // Names are also looked up as <dir>/<name>.wav, then <dir>/<name>.ogg, folders in the order
    // added, after the pack.
    void add_folder(std::filesystem::path dir);
    // One name for one file, looked up before the pack and the folders.
    void add_file(std::string name, std::filesystem::path file);
    // A clip made in memory (generated sounds, tests); converted to the bank's rate.
    void add_clip(std::string name, AudioClip clip);
    // True when any pack, folder, file or clip was given (else every name is unknown).
    bool has_sources() const;

    // The decoded clip, or nullptr when the name is unknown or its file cannot be played
    // (logged once per name; later calls return nullptr quietly).
    std::shared_ptr<const AudioClip> get(std::string_view name);
    std::shared_ptr<const AudioClip> get(Clip clip) { return clip ? get(clip.name()) : nullptr; }
    // How many names have been decoded (or failed) so far.
    std::size_t cached_count() const { return cache_.size(); }
    // Forgets the decoded clips (they are decoded again on next use); added clips stay.
    void clear_cache() { cache_.clear(); }

private:
    std::shared_ptr<const AudioClip> load(const std::string& name);

    int rate_hz_;
    const AssetPack* pack_ = nullptr;
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, AudioClip, std::less<>> added_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache_;  // null = failed
    bool reported_no_sources_ = false;
};

}  // namespace engine
