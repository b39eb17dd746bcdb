/*
 * Turns sound names into playable clips and keeps each result, so a name is loaded once until its
 * cache entry is dropped. A lookup goes from the cache to the clips given in memory, then to
 * single named files, the pack and last the folders; the first source that knows the name decides,
 * even if its file then fails to play. Failures are kept as null pointers too, so a missing sound
 * is not searched for and logged again on every call. Changing the rate empties the cache, because
 * cached samples are already converted to the old one.
 */
#include "platform/audio/sound_bank.hpp"

#include "platform/assets/pack.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace {

// A clip name from scene data becomes part of a path: it must stay inside the folder.
bool safe_relative_name(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    if (name.front() == '/') return false;
    std::size_t start = 0;
    // The <= lets the loop run once more when the name ends in a slash: for "a/" the second part
    // starts at 2, the size, is empty and is refused. For "a/b" start ends at 4 and the loop
    // stops.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void SoundBank::set_rate(int rate_hz) {
    if (rate_hz == rate_hz_) return;
    rate_hz_ = rate_hz;
    cache_.clear();
}

void SoundBank::add_folder(fs::path dir) {
    folders_.push_back(std::move(dir));
}

void SoundBank::add_file(std::string name, fs::path file) {
    // Without this, the clip or failure cached under the name would hide the new file. Pointers
    // already handed out keep their old clip alive.
    cache_.erase(name);
    files_[std::move(name)] = std::move(file);
}

void SoundBank::add_clip(std::string name, AudioClip clip) {
    cache_.erase(name);
    if (clip.name.empty()) clip.name = name;
    added_[std::move(name)] = std::move(clip);
}

bool SoundBank::has_sources() const {
    return pack_ || !folders_.empty() || !files_.empty() || !added_.empty();
}

std::shared_ptr<const AudioClip> SoundBank::get(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string key(name);
    auto clip = load(key);
    cache_.emplace(std::move(key), clip);
    return clip;
}

std::shared_ptr<const AudioClip> SoundBank::load(const std::string& name) {
    if (auto it = added_.find(name); it != added_.end()) {
        const AudioClip& c = it->second;
        if (c.channels < 1 || c.channels > 2 || c.rate_hz <= 0 || c.frames() == 0) {
            log::error("sound '", name, "': the clip given has no playable samples");
            return nullptr;
        }
        return std::make_shared<const AudioClip>(resample(c, rate_hz_));
    }
    std::optional<fs::path> file;
    if (auto it = files_.find(name); it != files_.end()) file = it->second;
    if (!file && pack_)
        if (const SoundInfo* info = pack_->sound(name)) file = info->path;
    if (!file && !folders_.empty()) {
        if (!safe_relative_name(name)) {
            log::error("sound '", name, "': not a clip name (it would leave the sound folder)");
            return nullptr;
        }
        for (const fs::path& dir : folders_) {
            for (const char* ext : {".wav", ".ogg"}) {
                fs::path candidate = dir / (name + ext);
                std::error_code ec;
                if (fs::is_regular_file(candidate, ec)) {
                    file = candidate;
                    break;
                }
            }
            // The inner break leaves just the extension loop, so this one is needed to make the
            // first folder win: its .ogg is taken before a .wav in a later folder.
            if (file) break;
        }
    }
    if (!file) {
        if (!has_sources()) {
            if (!reported_no_sources_)
                log::info("sound bank: no sound pack or folder is set; sounds are silent");
            reported_no_sources_ = true;
            log::debug("sound '", name, "' is not played: no sound pack or folder is set");
        } else {
            log::warn("sound '", name, "' is not in the sound pack or folders; it stays silent");
        }
        return nullptr;
    }
    auto clip = load_sound_file(*file, rate_hz_);
    if (!clip) {
        log::warn("sound '", name, "' (", file->string(), ") cannot be played; it stays silent");
        return nullptr;
    }
    clip->name = name;
    return std::make_shared<const AudioClip>(std::move(*clip));
}

}  // namespace engine
