#pragma once
// The house-ad catalogue reader: turns a downloaded catalogue (an XML property list of keys and
// string or integer values) into a key → value table.
//
//   house_ads::CatalogueRead r = house_ads::read_catalogue(text);
//   if (!r.ok) log::warn("catalogue: ", r.error);
//   else if (const std::string* n = r.find("NumberOfGames")) ...
//
// A large catalogue is read a little at a time, so that no frame pays for all of it:
//
//   house_ads::CatalogueReader reader(std::move(text));
//   while (!reader.step(4000)) co_await next_frame();
//   house_ads::CatalogueRead r = reader.take();
//
// It does not parse XML: it cuts the text at every "<key>", "<string>" and "<integer>" and reads
// each piece on its own, so the catalogue must hold flat pairs only — every key followed by
// exactly one non-empty string or integer value, no key twice, no other value kinds.
//  - a piece holding "</key>" gives a key: the piece without its "</key>"s, trimmed;
//  - a piece holding "</string>" (else "</integer>") gives a value: the piece without those
//    closers, trimmed; when the piece also holds "</dict>" (the last value) the value is the text
//    before the first "</", trimmed, and is dropped when that is empty;
//  - the k-th key gets the k-th value. More values than keys are ignored; fewer values than keys,
//    or a key that comes twice, leave the catalogue unread.
// Trimming removes ASCII white space (space, tab, line breaks, vertical tab, form feed).
//
// Pure text work with no engine or game header, so the fuzzer can feed it anything.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace house_ads {

// Hashing that lets the table be searched with a string_view.
// NOTE: not noexcept on purpose: the standard library then keeps each key's hash in its node, so
// a search does not hash the keys it walks past again (a large catalogue's lookups paid for that
// several times over).
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Every value of a catalogue by its key, as text (an integer value stays the digits it was).
using CatalogueTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// What reading one catalogue gave.
struct CatalogueRead {
    // The catalogue could be read; false leaves `table` empty and says why in `error`.
    bool ok = false;
    CatalogueTable table;
    std::string error;

    // The value under `key`, or nullptr when the catalogue has no such key.
    const std::string* find(std::string_view key) const {
        auto it = table.find(key);
        return it == table.end() ? nullptr : &it->second;
    }
};

// Reads one catalogue text (any bytes; nothing here throws or reads past the text) in one go.
CatalogueRead read_catalogue(std::string_view text);

// Reads one catalogue a bounded amount of work at a time; the result is the one read_catalogue
// gives for the same text, however the work is split.
//
// Work is counted in entries, each about the cost of reading one short key or value (some tens of
// nanoseconds): finishing a piece of the text counts one entry, putting a key–value pair into the
// table eight, scanning or copying kEntryBytes bytes one, and looking at kTagsPerEntry '<' one. A
// step stops before it would do more than the work it was given. Only an action that alone costs
// more than a whole step's work (copying out one piece longer than the step's bytes, which the
// download's size limit bounds) is done in a step of its own.
class CatalogueReader {
public:
    static constexpr std::size_t kEntryBytes = 256;
    static constexpr std::size_t kTagsPerEntry = 2;
    // Letting go of one key and its value (an unread catalogue's table is freed a part at a time).
    static constexpr std::size_t kDropWork = 4;

    explicit CatalogueReader(std::string text);

    // Reads on for at most `work` entries (0 does nothing); true once the catalogue is read, well
    // or not.
    bool step(std::size_t work);
    bool finished() const { return phase_ == Phase::Done; }
    // The entries the last step did.
    std::size_t last_step_work() const { return last_step_work_; }
    // The result, once finished (it is moved out: call once).
    CatalogueRead take();

private:
    enum class Phase { Cutting, Pairing, Dropping, Done };
    // Costs in bytes: one entry is kEntryBytes.
    static constexpr std::size_t kTagCost = kEntryBytes / kTagsPerEntry;
    // Putting a pair into the table (hashing, a node, most often a cache miss).
    static constexpr std::size_t kPairCost = 8 * kEntryBytes;
    // Handles the '<' at pos_ if it fits in what is left of the step; false when it does not.
    bool at_tag(std::size_t& spent, std::size_t budget);
    // Reads the piece that ends at `end`; the cost it has (in bytes).
    std::size_t piece_cost(std::size_t end) const;
    void finish_piece(std::size_t end);
    void start_piece(std::size_t at);
    void pair_up(std::size_t& spent, std::size_t budget);
    void drop_table(std::size_t& spent, std::size_t budget);

    std::string text_;
    Phase phase_ = Phase::Cutting;
    std::size_t pos_ = 0;  // the next byte to look at
    std::size_t last_step_work_ = 0;

    // The piece being cut: where it starts, the closers seen in it so far, and the text without
    // each kind of closer up to the last one seen (appended to as they come).
    struct Piece {
        std::size_t start = 0;
        std::size_t first_close = std::string::npos;  // the first "</"
        bool key_close = false, string_close = false, integer_close = false, dict_close = false;
        std::string without_key, without_string, without_integer;
        std::size_t key_from = 0, string_from = 0, integer_from = 0;
    } piece_;

    // (A deque: growing it never moves what it holds, so no step pays for all earlier pieces.)
    std::deque<std::string> keys_, values_;
    std::size_t paired_ = 0;
    CatalogueRead out_;
};

// A catalogue value read as a whole number: optional white space, an optional sign, decimal
// digits, optional white space, within the range of int. Nothing for anything else.
std::optional<int> whole_number(std::string_view text);

}  // namespace house_ads
