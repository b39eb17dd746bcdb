#pragma once
// The game's stored settings as a subsystem of the engine: one Settings file, made durable at
// the end of every frame in which something changed (Phase::EndOfFrame).
//
//   Settings& s = engine.subsystem<SettingsStore>().get();
//   s.set_int("music", 0);     // on disk when this frame ends
//
// The app opens the file (Settings::default_path("cakegame")); a replay opens a private copy so
// that it never writes over the player's own settings.
#include <filesystem>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/services/settings.hpp"

namespace engine {

class SettingsStore : public Subsystem {
public:
    explicit SettingsStore(Engine& engine);
    // Saves what is left unsaved.
    ~SettingsStore() override;

    // Uses the settings kept in `file` from now on (the previous ones are saved first).
    Settings& open(std::filesystem::path file);
    // The settings in use; opens Settings::default_path("cakegame") when nothing was opened.
    Settings& get();
    bool is_open() const { return settings_ != nullptr; }
    // Saves what is unsaved now, without waiting for the end of the frame (the page is going
    // away, say). False when nothing is open or the save failed (it is tried again later).
    bool flush();

    void run(Phase phase) override;

private:
    std::unique_ptr<Settings> settings_;
};

}  // namespace engine
