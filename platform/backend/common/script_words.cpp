/*
 * Turns script lines into words and words into numbers, and writes both back as text. split_words
 * walks the line once with a single index and gives either all the words or none. quote_word is
 * its inverse for one word, and format_number produces text for parse_number to read. The number
 * functions rest on from_chars and to_chars, which ignore the locale, so the decimal separator is
 * a point on any machine.
 */
#include "platform/backend/common/script_words.hpp"

#include <charconv>
#include <cmath>

namespace engine {

std::optional<std::vector<ScriptWord>> split_words(std::string_view line, std::string* why) {
    std::vector<ScriptWord> words;
    std::size_t i = 0;
    auto fail = [&](std::string message) -> std::optional<std::vector<ScriptWord>> {
        if (why) *why = std::move(message);
        return std::nullopt;
    };
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Tested only where a word starts, so a#b stays one word.
        if (c == '#') break;
        ScriptWord w;
        w.begin = i;
        if (c == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    w.text += q;
                    continue;
                }
                // A backslash at the very end of the line leaves closed false, so it is reported
                // as an open quote.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case '"':
                        w.text += '"';
                        break;
                    case '\\':
                        w.text += '\\';
                        break;
                    case 'n':
                        w.text += '\n';
                        break;
                    case 't':
                        w.text += '\t';
                        break;
                    default:
                        return fail(std::string("unknown escape \\") + e + " in a quoted word");
                }
            }
            if (!closed) return fail("a quote is not closed");
            // Without this check "a"b would silently become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                line[i] != '\n')
                return fail("a quoted word must be followed by a space");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '\n') {
                if (line[i] == '"') return fail("a quote inside a word; quote the whole word");
                w.text += line[i++];
            }
        }
        // Offsets count the raw line, not the text: in a "b c" the second word has begin 2 and end
        // 7, though its text is three characters long.
        w.end = i;
        words.push_back(std::move(w));
    }
    return words;
}

std::string quote_word(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

std::optional<double> parse_number(std::string_view word) {
    // from_chars does not accept a leading plus, so it is dropped here; a lone "+" then becomes
    // empty and is refused.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The end test refuses "12px", where parsing stops early, and isfinite is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> parse_integer(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // "2.5" stops at the point and is refused, not cut to 2; a value too large for long long sets
    // ec.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

// Kept apart from the double version because to_chars writes the shortest text that restores its
// own type: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612".
std::string format_number(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string format_number(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace engine
