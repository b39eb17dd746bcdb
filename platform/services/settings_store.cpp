/*
 * Owns at most one Settings, opened on first use; callers change it through the returned
 * reference, and the end-of-frame handler flushes it while dirty.
 */
#include "platform/services/settings_store.hpp"

#include "platform/core/log.hpp"

namespace engine {

SettingsStore::SettingsStore(Engine& engine) {
    engine.add_phase_handler(Phase::EndOfFrame, this);
}

SettingsStore::~SettingsStore() {
    if (settings_ && settings_->dirty()) settings_->flush();
}

Settings& SettingsStore::open(std::filesystem::path file) {
    // Must come first: the new Settings loads before the old one is destroyed, so reopening the
    // same file would otherwise read stale values.
    if (settings_ && settings_->dirty()) settings_->flush();
    // Ends the previous object; references from earlier open() or get() calls are invalid
    // afterwards.
    settings_ = std::make_unique<Settings>(std::move(file));
    return *settings_;
}

Settings& SettingsStore::get() {
    if (!settings_) {
        std::filesystem::path file = Settings::default_path("cakegame");
        log::info("settings: using ", file.string());
        open(file);
    }
    return *settings_;
}

// True also when open with nothing to save.
bool SettingsStore::flush() {
    return settings_ && settings_->flush();
}

void SettingsStore::run(Phase phase) {
    // Flush reports its own failures (once while they repeat) and tries again next frame.
    if (phase == Phase::EndOfFrame && settings_ && settings_->dirty()) settings_->flush();
}

}  // namespace engine
