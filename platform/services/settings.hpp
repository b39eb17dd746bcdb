#pragma once
// Stored settings: integers and strings by key, kept in one file that survives restarts.
//
// The file is text: a header line with a version, the number of entries, the body length and a
// CRC-32 of the body, then one line per entry with every key and string quoted and escaped.
// A torn, truncated or corrupt file fails the header or the checksum and is never read as good
// data: it is kept aside as `<stem>.corrupt-<unix time>` and the game starts from defaults.
//
// A symbolic link is followed: the settings are read from and saved into the file it leads to,
// and the link stays. Something that is not a regular file (a folder, a named pipe, a device, a
// socket) is the player's, not ours: it is never opened for writing, moved or replaced; the game
// starts from defaults, keeps this run's settings in memory and says so in one log line.
//
// In the browser (web/settings_storage.cpp) the same text lives in local storage under the
// file's path as its key; damaged text gives back every entry that still reads (salvage).
//
// Everything here runs on the main thread. No exception leaves this class.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Settings {
public:
    // One stored value: an integer or a string (a key holds one of them at a time).
    using Value = std::variant<int, std::string>;
    // Every stored value by key, in key order (the order they are written in).
    using Values = std::map<std::string, Value, std::less<>>;

    // Longest key, in bytes; longer keys are refused by the setters and by the loader.
    static constexpr std::size_t max_key_bytes = 1024;
    // Longest string value, in bytes.
    static constexpr std::size_t max_value_bytes = std::size_t{1} << 20;
    // Most keys one file may hold.
    static constexpr std::size_t max_keys = 10000;
    // Most bytes of keys and string values together.
    static constexpr std::size_t max_total_bytes = std::size_t{8} << 20;
    // Largest file the loader reads; a larger one is bad without reading it.
    static constexpr std::size_t max_file_bytes = 4 * max_total_bytes + max_keys * 32 + 128;

    // Loads `file` (missing: empty, silently; bad: logged, kept aside, empty; not a regular
    // file: logged, left alone, empty, and nothing is saved).
    explicit Settings(std::filesystem::path file);
    // Saves what the last frame changed, if the engine did not get to it.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Where a desktop build keeps its settings: $XDG_DATA_HOME/<app_folder>/settings.txt when
    // XDG_DATA_HOME is an absolute path, else ~/.local/share/<app_folder>/settings.txt.
    static std::filesystem::path default_path(std::string_view app_folder);

    // The integer under `key`, or `fallback` when the key is missing or holds a string.
    int get_int(std::string_view key, int fallback = 0) const;
    // Stores an integer under `key`, replacing whatever the key held.
    void set_int(std::string_view key, int value);
    // The string under `key`, or `fallback` when the key is missing or holds an integer.
    std::string get_string(std::string_view key, std::string fallback = "") const;
    // Stores a string under `key` (any bytes), replacing whatever the key held.
    void set_string(std::string_view key, std::string value);
    // True when `key` holds a value of either kind.
    bool has_key(std::string_view key) const;
    // Forgets `key`.
    void delete_key(std::string_view key);
    // Forgets every key.
    void delete_all();

    // True when something changed since the last successful flush.
    bool dirty() const { return dirty_; }
    // Makes the changes durable: writes a temporary file in the same folder, syncs it, renames it
    // over the file and syncs the folder. Called at the end of every frame. On failure the values
    // stay in memory, one line is logged (not again while the failure repeats) and it returns
    // false; the next call tries again. False without a word when the file was left alone at load
    // (it is not a regular file): this run's settings are not saved.
    bool flush();

    // The file these settings live in, as it was given (a link stays a link).
    const std::filesystem::path& file() const { return file_; }
    // Every value held, for tools and tests.
    const Values& values() const { return values_; }

    // Reads file bytes; nullopt for anything that is not a whole, well-formed file, with the
    // reason in `error` when given. Touches no disk, so the fuzzer can feed it anything.
    static std::optional<Values> parse(std::string_view bytes, std::string* error = nullptr);
    // The file bytes for `values`; parse() gives `values` back when they are within the limits.
    static std::string serialise(const Values& values);
    // What can still be read of damaged bytes in this format (a bad checksum, a broken entry, a
    // cut-off end): every entry line that reads whole, within the limits, the first of a key
    // twice; each line left out is described in `dropped`. Nothing when the bytes do not start
    // with this format's header line (another kind of data, or a version this build does not
    // read). Touches no disk.
    static std::optional<Values> salvage(std::string_view bytes,
                                         std::vector<std::string>* dropped = nullptr);

private:
    // Takes `values` as this run's (they are within the limits: parse or salvage read them).
    void adopt(Values values);
    void mark_changed();
    void load();
    bool accept(std::string_view key, std::size_t value_bytes, std::size_t old_bytes);
    void store(std::string_view key, Value value);
    void remove_stale_temporaries() const;
    void report_failure(const std::string& what);
    void refuse(const std::string& why);
    std::string leads_to() const;

    std::filesystem::path file_;
    std::filesystem::path target_;  // file_ followed through links: where the bytes live
    Values values_;
    std::size_t total_bytes_ = 0;  // bytes of keys and string values held
    bool dirty_ = false;
    // Counts the changes; a storage that refuses a write (the browser's quota) tries again after
    // the next change rather than every frame.
    unsigned long long changes_ = 0;
    unsigned long long failed_at_change_ = ~0ull;
    std::string last_failure_;  // the flush failure last logged, empty after a success
    std::string last_refusal_;  // the refused write last logged
    std::string refused_;       // why the file is left alone (nothing saved); empty: it is not
};

}  // namespace engine
