// Feeds arbitrary bytes to the house-ad catalogue reader: it must never crash, and a table it
// reads must come back the same when it is written out as a catalogue and read again (for the
// tables whose keys and values are plain text, which a catalogue can carry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/readers/catalogue_reader.hpp"

namespace {

bool plain(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c == '<' || c == '>' || c == '&') return false;
    return true;
}

std::string as_catalogue(const house_ads::CatalogueTable& table) {
    std::string out = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : table)
        out += "  <key>" + key + "</key>\n  <string>" + value + "</string>\n";
    return out + "</dict>\n</plist>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const house_ads::CatalogueRead first = house_ads::read_catalogue(text);
    if (!first.ok) {
        if (!first.table.empty() || first.error.empty()) std::abort();
        return 0;
    }
    for (const auto& [key, value] : first.table)
        if (!plain(key) || !plain(value)) return 0;
    const house_ads::CatalogueRead second = house_ads::read_catalogue(as_catalogue(first.table));
    if (!second.ok || second.table != first.table) std::abort();
    return 0;
}
