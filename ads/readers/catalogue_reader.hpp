#pragma once
// The house-ad catalogue reader: turns a downloaded catalogue (an XML property list of keys and
// string or integer values) into a key → value table.
//
//   house_ads::CatalogueRead r = house_ads::read_catalogue(text);
//   if (!r.ok) log::warn("catalogue: ", r.error);
//   else if (const std::string* n = r.find("NumberOfGames")) ...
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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace house_ads {

// Hashing that lets the table be searched with a string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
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

// Reads one catalogue text (any bytes; nothing here throws or reads past the text).
CatalogueRead read_catalogue(std::string_view text);

// A catalogue value read as a whole number: optional white space, an optional sign, decimal
// digits, optional white space, within the range of int. Nothing for anything else.
std::optional<int> whole_number(std::string_view text);

}  // namespace house_ads
