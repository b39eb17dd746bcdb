/*
 * Turns colour text into bytes by removing every "0x" and "#" and reading the rest two characters
 * at a time, so "#FF8000" gives 255, 128, 0. A failure returns nothing and, if the caller passed a
 * string for it, a message made printable by shown().
 */
#include "ads/readers/hex_color.hpp"

namespace house_ads {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The -1 lets the caller tell a wrong character from the digit 0.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two characters as one byte: one or two hex digits with white space around them.
std::optional<std::uint8_t> read_byte(std::string_view pair) {
    std::size_t b = 0, e = pair.size();
    while (b < e && is_space(pair[b])) ++b;
    while (e > b && is_space(pair[e - 1])) --e;
    if (b == e) return std::nullopt;
    // The only caller passes two characters, so the value is at most 255 and fits the byte; a lone
    // digit such as "A " gives 10.
    int value = 0;
    for (std::size_t i = b; i < e; ++i) {
        const int d = digit_value(pair[i]);
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
    }
    return static_cast<std::uint8_t>(value);
}

std::string without_all(std::string_view s, std::string_view what) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0;;) {
        const std::size_t next = s.find(what, at);
        if (next == std::string_view::npos) {
            out.append(s.substr(at));
            return out;
        }
        out.append(s.substr(at, next - at));
        at = next + what.size();
    }
}

// The text for a message: at most 40 bytes, control bytes shown as '?'.
std::string shown(std::string_view s) {
    // The cast in the loop matters: where char is signed, bytes from 0x80 up would be negative and
    // be replaced as control bytes.
    std::string out(s.substr(0, 40));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

std::optional<Rgba8> hex_to_color(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Rgba8> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Only the lower-case "0x" is removed; an "X" stays and is refused as a digit.
    const std::string digits = without_all(without_all(text, "0x"), "#");
    if (digits.size() < 6)
        return fail("the colour '" + shown(text) + "' has fewer than six hexadecimal digits");
    Rgba8 c;
    std::uint8_t* channel[4] = {&c.r, &c.g, &c.b, &c.a};
    // Alpha is read only when exactly eight characters are left. With any other length from six
    // up, the first six are read, the rest is ignored, and c.a keeps its default.
    const int pairs = digits.size() == 8 ? 4 : 3;
    for (int i = 0; i < pairs; ++i) {
        // The view points into digits, which therefore has to stay a named local for the whole
        // loop.
        const std::string_view pair = std::string_view(digits).substr(std::size_t(i) * 2, 2);
        const std::optional<std::uint8_t> v = read_byte(pair);
        if (!v)
            return fail("the colour '" + shown(text) + "' has '" + shown(pair) +
                        "', which is not a hexadecimal byte");
        *channel[i] = *v;
    }
    return c;
}

}  // namespace house_ads
