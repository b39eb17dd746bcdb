/*
 * Collects keys and values into two separate lists while cutting the text, then pairs them by
 * position. For "<key>a</key><string>x</string><key>b</key><integer>5</integer></dict>" the pieces
 * give the keys a, b and the values x, 5. Since only position joins the lists, one value missing
 * in the middle would shift all later pairs, and the count check at the end catches a shortage
 * only as a whole.
 */
#include "ads/readers/catalogue_reader.hpp"

#include <string>
#include <vector>

namespace house_ads {
namespace {

constexpr std::string_view kKeyOpen = "<key>";
constexpr std::string_view kStringOpen = "<string>";
constexpr std::string_view kIntegerOpen = "<integer>";
constexpr std::string_view kKeyClose = "</key>";
constexpr std::string_view kStringClose = "</string>";
constexpr std::string_view kIntegerClose = "</integer>";
constexpr std::string_view kDictClose = "</dict>";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the same text, so it lives only as long as that text does.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// The piece with every `what` taken out, then trimmed.
std::string without_all(std::string_view piece, std::string_view what) {
    // A single pass: text that joins up around a removed piece is not searched again, so the loop
    // always moves forward.
    std::string out;
    out.reserve(piece.size());
    for (std::size_t at = 0;;) {
        const std::size_t next = piece.find(what, at);
        if (next == std::string_view::npos) {
            out.append(piece.substr(at));
            break;
        }
        out.append(piece.substr(at, next - at));
        at = next + what.size();
    }
    return std::string(trim(out));
}

// The length of the opening tag that starts at s[at], or 0.
std::size_t opener_at(std::string_view s, std::size_t at) {
    // A tag cut off by the end of the text does not match and stays part of the piece.
    const std::string_view rest = s.substr(at);
    for (std::string_view tag : {kKeyOpen, kStringOpen, kIntegerOpen})
        if (rest.starts_with(tag)) return tag.size();
    return 0;
}

}  // namespace

CatalogueRead read_catalogue(std::string_view text) {
    std::vector<std::string> keys;
    std::vector<std::string> values;

    auto take = [&](std::string_view piece) {
        // A piece without any closer, such as the header before the first tag, adds nothing to
        // either list.
        if (contains(piece, kKeyClose)) keys.push_back(without_all(piece, kKeyClose));
        std::string_view closer;
        if (contains(piece, kStringClose))
            closer = kStringClose;
        else if (contains(piece, kIntegerClose))
            closer = kIntegerClose;
        else
            return;
        // Taking out the closer alone would leave "5</dict>" from "5</integer></dict>"; cutting at
        // the first "</" gives "5".
        if (contains(piece, kDictClose)) {
            // The last value of the dict: only what comes before the first closing tag counts.
            const std::string_view value = trim(piece.substr(0, piece.find("</")));
            if (!value.empty()) values.emplace_back(value);
        } else {
            // An empty value is kept here as an empty string, so the pairs after it stay in step.
            values.push_back(without_all(piece, closer));
        }
    };

    // Cut at every opening tag; the pieces between them are read in order (empty ones too).
    std::size_t piece_start = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;) {
        if (const std::size_t len = opener_at(text, at)) {
            take(text.substr(piece_start, at - piece_start));
            piece_start = at + len;
            at = text.find('<', piece_start);
        } else {
            // Any other '<' belongs to the current piece, so closing tags reach take() unchanged.
            at = text.find('<', at + 1);
        }
    }
    // The text after the last opening tag has no tag behind it to trigger the cut, and it holds
    // the last value.
    take(text.substr(piece_start));

    CatalogueRead out;
    if (values.size() < keys.size()) {
        out.error = "the catalogue has " + std::to_string(keys.size()) + " keys but only " +
                    std::to_string(values.size()) + " values (a key has no value or an empty one)";
        return out;
    }
    out.table.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // try_emplace leaves the key alone when it is already there, so it can be named.
        if (!out.table.try_emplace(std::move(keys[k]), std::move(values[k])).second) {
            // The pairs entered so far are thrown away, so a failed read never leaves a partial
            // table; the key in the message is cut to 80 bytes.
            out.table.clear();
            out.error = "the key '" + keys[k].substr(0, 80) + "' comes twice in the catalogue";
            return out;
        }
    }
    out.ok = true;
    return out;
}

std::optional<int> whole_number(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow however long the text is. The limit
        // is one above the largest int to let "-2147483648" through; the same number without a
        // minus is turned away after the loop.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace house_ads
