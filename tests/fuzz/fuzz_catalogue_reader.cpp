// Feeds arbitrary bytes to the house-ad catalogue reader: it must never crash; read a little at a
// time (step sizes taken from the input) it must give what it gives read at once, and both must
// be what the cutting rules give when followed plainly, piece by piece (the reference below);
// and a table it reads must come back the same when it is written out as a catalogue and read
// again (for the tables whose keys and values are plain text, which a catalogue can carry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// ---- the cutting rules, followed plainly ----

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string without_every(std::string_view s, std::string_view what) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t next = s.find(what, at);
        out.append(
            s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + what.size();
    }
    return std::string(trimmed(out));
}

house_ads::CatalogueRead plainly(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        for (std::string_view tag : {"<key>", "<string>", "<integer>"})
            if (text.substr(at).starts_with(tag)) {
                pieces.push_back(text.substr(start, at - start));
                start = at + tag.size();
                at = start - 1;
                break;
            }
    pieces.push_back(text.substr(start));
    std::vector<std::string> keys, values;
    for (std::string_view piece : pieces) {
        auto has = [&](std::string_view what) {
            return piece.find(what) != std::string_view::npos;
        };
        if (has("</key>")) keys.push_back(without_every(piece, "</key>"));
        const std::string_view closer = has("</string>")    ? "</string>"
                                        : has("</integer>") ? "</integer>"
                                                            : "";
        if (closer.empty()) continue;
        if (has("</dict>")) {
            const std::string_view value = trimmed(piece.substr(0, piece.find("</")));
            if (!value.empty()) values.emplace_back(value);
        } else {
            values.push_back(without_every(piece, closer));
        }
    }
    house_ads::CatalogueRead out;
    if (values.size() < keys.size()) {
        out.error = "fewer values";
        return out;
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!out.table.emplace(keys[k], values[k]).second) {
            out.table.clear();
            out.error = "a key twice";
            return out;
        }
    out.ok = true;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const house_ads::CatalogueRead first = house_ads::read_catalogue(text);
    if (!first.ok && (!first.table.empty() || first.error.empty())) std::abort();

    const house_ads::CatalogueRead rule = plainly(text);
    if (rule.ok != first.ok || rule.table != first.table) std::abort();

    // Step sizes from the input's first byte: 1 to 32 entries, so that steps end everywhere.
    const std::size_t budget = size ? 1 + data[0] % 32 : 1;
    house_ads::CatalogueReader reader{std::string(text)};
    for (std::size_t steps = 0; !reader.step(budget); ++steps)
        if (steps > 4 * size + 16) std::abort();  // no progress
    const house_ads::CatalogueRead stepped = reader.take();
    if (stepped.ok != first.ok || stepped.error != first.error || stepped.table != first.table)
        std::abort();

    if (!first.ok) return 0;
    for (const auto& [key, value] : first.table)
        if (!plain(key) || !plain(value)) return 0;
    const house_ads::CatalogueRead second = house_ads::read_catalogue(as_catalogue(first.table));
    if (!second.ok || second.table != first.table) std::abort();
    return 0;
}
