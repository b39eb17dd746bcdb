/*
 * Keeps integers and strings by key in memory, under limits on size and count, and turns them into
 * a checksummed text format and back. Setters go through store(), which asks accept() about the
 * limits, keeps total_bytes_ in step and marks the change. The text is a header line (name,
 * version, entry count, body length, CRC) followed by one line per entry. parse() accepts a file
 * whole or not at all, while salvage() keeps the entries of a damaged one that can still be read;
 * both read entries through BodyReader. The constructor loads, and the destructor flushes if
 * anything changed.
 */
#include "platform/services/settings.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/core/log.hpp"

// The parts of the stored settings that touch no storage: the values, the limits, the file format
// (writing, reading and salvaging). Where the bytes live is the platform's: settings_file.cpp
// (a file, on the desktop) or web/settings_storage.cpp (the browser's local storage).

namespace engine {
namespace {

// First header field. parse() and salvage() both turn down bytes that do not begin with it.
constexpr std::string_view magic = "cakesettings";
constexpr unsigned format_version = 1;
// The header line is short; anything longer is not ours.
constexpr std::size_t max_header_bytes = 128;

// CRC-32 (IEEE 802.3, reflected, as zlib computes it).
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // One turn per bit, lowest first. Index 128 is shifted seven times down to 1, and the
        // eighth turn yields 0xEDB88320, so table[128] is the polynomial itself.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

std::uint32_t crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes count. With no bytes the two inversions
    // cancel, so an empty body has checksum 0, written as 00000000.
    std::uint32_t c = 0xFFFFFFFFu;
    // Read as unsigned char, so that bytes from 0x80 up are not sign-extended.
    for (unsigned char b : bytes) c = crc_table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr char hex_digits[] = "0123456789abcdef";

// Quotes `raw`: printable ASCII stays, `"` and `\` are backslashed, every other byte is \xHH.
void append_quoted(std::string& out, std::string_view raw) {
    out += '"';
    for (unsigned char b : raw) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b <= 0x7E) {
            out += static_cast<char>(b);
        } else {
            // A newline becomes \x0a, so a raw newline in the body is always the end of an entry.
            // salvage() depends on this to find the next line after a damaged one.
            out += "\\x";
            out += hex_digits[b >> 4];
            out += hex_digits[b & 0xF];
        }
    }
    out += '"';
}

// A key as a log line can show it: quoted, escaped, cut after 40 bytes.
std::string printable(std::string_view key) {
    std::string out;
    // Cut before quoting, so an escape is never split in the middle.
    append_quoted(out, key.substr(0, 40));
    if (key.size() > 40) out += "...";
    return out;
}

// Gives 0 to 15, or -1, which callers must test before using the result.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is not what we write, so it is not accepted either
}

// Strict unsigned decimal: digits only, no leading zero (except "0" itself), at most `limit`.
bool parse_count(std::string_view text, std::uint64_t limit, std::uint64_t& out) {
    // Nineteen digits always fit 64 bits, so the conversion cannot overflow before `v` is compared
    // with the limit.
    if (text.empty() || text.size() > 19) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v > limit) return false;
    // Written only on success; a failed call leaves `out` as it was.
    out = v;
    return true;
}

// Reads the body one entry at a time; every failure names the entry and what was wrong.
class BodyReader {
public:
    // Holds a view, not a copy: the bytes must outlive the reader.
    explicit BodyReader(std::string_view body) : body_(body) {}

    bool at_end() const { return pos_ == body_.size(); }

    bool expect(char c) {
        // Moves on only when the character matches, so a failed expect() consumes nothing.
        if (pos_ < body_.size() && body_[pos_] == c) return ++pos_, true;
        return false;
    }

    std::optional<char> next() {
        if (pos_ >= body_.size()) return std::nullopt;
        return body_[pos_++];
    }

    // A quoted, escaped string of at most `limit` bytes once decoded.
    bool quoted(std::size_t limit, std::string& out, std::string& error) {
        out.clear();
        // The comma stores the message and then returns false; the other failures in this class
        // use the same form.
        if (!expect('"')) return error = "expected an opening quote", false;
        while (true) {
            auto c = next();
            if (!c) return error = "a quoted string is not closed", false;
            if (*c == '"') return true;
            char byte = *c;
            if (byte == '\\') {
                auto e = next();
                if (!e) return error = "a quoted string is not closed", false;
                if (*e == '"' || *e == '\\') {
                    byte = *e;
                } else if (*e == 'x') {
                    // The two declarations are evaluated in order, so `h` is the high digit: \x41
                    // gives 4 * 16 + 1 = 65, the letter A.
                    auto h = next(), l = next();
                    int hv = h ? hex_value(*h) : -1, lv = l ? hex_value(*l) : -1;
                    if (hv < 0 || lv < 0) return error = "a \\x escape needs two hex digits", false;
                    byte = static_cast<char>(hv * 16 + lv);
                } else {
                    return error = "unknown escape in a quoted string", false;
                }
            } else if (static_cast<unsigned char>(byte) < 0x20 ||
                       static_cast<unsigned char>(byte) > 0x7E) {
                // The writer escapes these bytes, so a raw one is treated as damage.
                return error = "a raw control or non-ASCII byte in a quoted string", false;
            }
            // Tested before the byte is added, so a string of exactly `limit` bytes is accepted.
            // The count is of decoded bytes: \x0a counts as one, not four.
            if (out.size() == limit)
                return error = "a quoted string is longer than the limit", false;
            out += byte;
        }
    }

    // A decimal integer that fits an int, ended by the newline.
    bool integer(int& out, std::string& error) {
        // Takes up to 12 characters and leaves the newline for the caller to expect. The longest
        // int, -2147483648, has 11, so a run that reaches 12 is too long and fails below.
        std::size_t start = pos_;
        while (pos_ < body_.size() && body_[pos_] != '\n' && pos_ - start < 12) ++pos_;
        std::string_view text = body_.substr(start, pos_ - start);
        std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
        // Only the spelling std::to_string produces is accepted: "007", "-0", "+5" and an empty
        // text are all malformed.
        bool canonical = !digits.empty() && (digits.size() == 1 || digits[0] != '0') &&
                         text != "-0" && digits.find_first_not_of("0123456789") == digits.npos;
        if (!canonical) return error = "an integer is malformed", false;
        // Catches well-formed numbers out of range, such as 2147483648.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec != std::errc{} || end != text.data() + text.size())
            return error = "an integer does not fit 32 bits", false;
        return true;
    }

private:
    std::string_view body_;
    std::size_t pos_ = 0;
};

std::size_t value_bytes(const Settings::Value& v) {
    // Integers count as 0 bytes, so an integer entry weighs only its key in the totals.
    const std::string* s = std::get_if<std::string>(&v);
    return s ? s->size() : 0;
}

}  // namespace

// A standard exception while loading does not leave the constructor. Whatever was read by then is
// dropped, and total_bytes_ is reset with the map because the two must agree.
Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    try {
        load();
    } catch (const std::exception& e) {
        log::error("settings: loading ", file_, " failed (", e.what(), "); starting from defaults");
        values_.clear();
        total_bytes_ = 0;
    }
}

Settings::~Settings() {
    if (dirty_) flush();
}

int Settings::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A key that holds a string gives the fallback; nothing is converted between the two types.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

void Settings::set_int(std::string_view key, int value) {
    try {
        // Storing allocates and may throw; the exception is logged here instead of reaching the
        // caller. A refusal by accept() does not throw and is logged there.
        store(key, Value{value});
    } catch (const std::exception& e) {
        log::error("settings: could not set ", printable(key), ": ", e.what());
    }
}

std::string Settings::get_string(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Settings::set_string(std::string_view key, std::string value) {
    try {
        store(key, Value{std::move(value)});
    } catch (const std::exception& e) {
        log::error("settings: could not set ", printable(key), ": ", e.what());
    }
}

bool Settings::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::delete_key(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // Subtracted before the erase, because the iterator is no longer valid afterwards.
    total_bytes_ -= it->first.size() + value_bytes(it->second);
    values_.erase(it);
    mark_changed();
}

void Settings::delete_all() {
    // An already empty store is not marked as changed, so this alone causes no flush on
    // destruction.
    if (values_.empty()) return;
    values_.clear();
    total_bytes_ = 0;
    mark_changed();
}

// Decides whether an entry may be stored, without changing any value. `old_bytes` is the size of
// the value being replaced, or npos for a new key, which alone is subject to the key count limit:
// with the store full, existing keys can still be changed.
bool Settings::accept(std::string_view key, std::size_t new_bytes, std::size_t old_bytes) {
    std::string refusal;
    bool is_new = old_bytes == std::string::npos;
    std::size_t held = is_new ? 0 : key.size() + old_bytes;
    if (key.size() > max_key_bytes) {
        refusal = "the key is " + std::to_string(key.size()) + " bytes, the limit is " +
                  std::to_string(max_key_bytes);
    } else if (new_bytes > max_value_bytes) {
        refusal = "the value is " + std::to_string(new_bytes) + " bytes, the limit is " +
                  std::to_string(max_value_bytes);
    } else if (is_new && values_.size() >= max_keys) {
        // Only the first limit that is passed is named.
        refusal = "already " + std::to_string(max_keys) + " keys are stored";
    } else if (total_bytes_ - held + key.size() + new_bytes > max_total_bytes) {
        refusal = "all settings together would pass " + std::to_string(max_total_bytes) + " bytes";
    }
    if (refusal.empty()) return true;
    refusal = "settings: not storing " + printable(key) + ": " + refusal;
    // The same refusal repeated, say by a setter called every frame, is logged once; a different
    // message in between lets it be logged again.
    if (refusal != last_refusal_) log::error(refusal);
    last_refusal_ = std::move(refusal);
    return false;
}

void Settings::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    std::size_t new_bytes = value_bytes(value);
    if (it != values_.end()) {
        // Setting the value already held changes nothing and causes no write. An integer never
        // equals a string here, so replacing one type by the other counts as a change.
        if (it->second == value) return;
        std::size_t old_bytes = value_bytes(it->second);
        // On refusal the old value stays.
        if (!accept(key, new_bytes, old_bytes)) return;
        total_bytes_ = total_bytes_ - old_bytes + new_bytes;
        it->second = std::move(value);
    } else {
        if (!accept(key, new_bytes, std::string::npos)) return;
        values_.emplace(std::string(key), std::move(value));
        // Added after the insertion, so an exception from emplace leaves the total matching the
        // map.
        total_bytes_ += key.size() + new_bytes;
    }
    mark_changed();
}

void Settings::mark_changed() {
    // Makes the destructor flush.
    dirty_ = true;
    ++changes_;
}

// Replaces everything and counts the total afresh. It neither marks a change nor checks limits;
// parse() and salvage() apply those while reading.
void Settings::adopt(Values values) {
    values_ = std::move(values);
    total_bytes_ = 0;
    for (auto& [key, value] : values_) total_bytes_ += key.size() + value_bytes(value);
}

// Writes the body first, since the header states its length and checksum. A single integer vol = 7
// gives the line i "vol" 7, which is 10 bytes with its newline, so the header begins "cakesettings
// 1 1 10" and ends with the checksum.
std::string Settings::serialise(const Values& values) {
    std::string body;
    for (auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            body += "i ";
            append_quoted(body, key);
            body += ' ';
            body += std::to_string(*i);
        } else {
            body += "s ";
            append_quoted(body, key);
            body += ' ';
            append_quoted(body, std::get<std::string>(value));
        }
        body += '\n';
    }
    // Eight digits and the terminating zero. The padding and lower case matter: parse() wants
    // exactly eight characters and hex_value() takes no capitals.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32(body)));
    std::string out;
    out.reserve(body.size() + 64);
    out.append(magic);
    out += ' ' + std::to_string(format_version) + ' ' + std::to_string(values.size()) + ' ' +
           std::to_string(body.size()) + ' ' + crc + '\n';
    out += body;
    return out;
}

std::optional<Settings::Values> Settings::parse(std::string_view bytes, std::string* error) {
    // `error` may be null, when the caller does not want the reason.
    auto fail = [&](std::string why) -> std::optional<Values> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    try {
        if (bytes.empty()) return fail("the file is empty");
        // The search is confined to the first bytes, so a large foreign file is turned down
        // without being scanned.
        std::size_t eol = bytes.substr(0, max_header_bytes).find('\n');
        if (eol == std::string_view::npos) return fail("there is no header line");
        std::string_view header = bytes.substr(0, eol);
        std::string_view body = bytes.substr(eol + 1);

        std::array<std::string_view, 5> field;
        std::size_t n = 0;
        // Splits at every single space, so doubled or trailing spaces make empty fields that fail
        // later. The last field moves `start` to one past the size, which ends the loop.
        for (std::size_t start = 0; start <= header.size();) {
            std::size_t space = header.find(' ', start);
            if (space == std::string_view::npos) space = header.size();
            if (n == field.size()) return fail("the header line has too many fields");
            field[n++] = header.substr(start, space - start);
            start = space + 1;
        }
        if (n != field.size() || field[0] != magic) return fail("it is not a settings file");
        std::uint64_t version = 0, count = 0, length = 0;
        if (!parse_count(field[1], 0xFFFFFFFF, version)) return fail("the version is malformed");
        // Judged before the count and length, so a file of another version is reported as that and
        // not as malformed.
        if (version != format_version)
            return fail("format version " + std::to_string(version) +
                        " is not one this build reads");
        if (!parse_count(field[2], max_keys, count)) return fail("the entry count is malformed");
        if (!parse_count(field[3], max_file_bytes, length))
            return fail("the body length is malformed");
        // The length is compared before the checksum, so a file cut short or with bytes added gets
        // its own message instead of a checksum error.
        if (length > body.size())
            return fail("it is truncated: " + std::to_string(body.size()) + " of " +
                        std::to_string(length) + " body bytes");
        if (length < body.size())
            return fail("it has " + std::to_string(body.size() - length) + " bytes past the end");
        std::string_view crc_text = field[4];
        std::uint32_t crc = 0;
        if (crc_text.size() != 8) return fail("the checksum is malformed");
        for (char c : crc_text) {
            int v = hex_value(c);
            if (v < 0) return fail("the checksum is malformed");
            // Each digit shifts the earlier ones up by four bits; eight digits fill the 32 bits
            // exactly.
            crc = crc << 4 | static_cast<std::uint32_t>(v);
        }
        // A matching checksum only shows that the body is as it was written; the entries below are
        // still checked one by one against the format and limits.
        if (crc != crc32(body)) return fail("the checksum does not match: the body is damaged");

        Values values;
        std::size_t total = 0;
        BodyReader in(body);
        std::string why, key, text;
        while (!in.at_end()) {
            std::string where = "entry " + std::to_string(values.size() + 1) + ": ";
            // Stops before reading an entry beyond the stated count; too few entries are caught
            // after the loop.
            if (values.size() == count) return fail(where + "more entries than the header counts");
            auto kind = in.next();
            if ((kind != 'i' && kind != 's') || !in.expect(' '))
                return fail(where + "it does not start with \"i \" or \"s \"");
            if (!in.quoted(max_key_bytes, key, why)) return fail(where + "key: " + why);
            if (!in.expect(' ')) return fail(where + "expected a space after the key");
            Value value;
            if (kind == 'i') {
                int v = 0;
                if (!in.integer(v, why)) return fail(where + why);
                value = v;
            } else {
                if (!in.quoted(max_value_bytes, text, why)) return fail(where + "value: " + why);
                // The size is taken before the move empties `text`. Reusing `text` for the next
                // entry is fine, because quoted() clears it first.
                total += text.size();
                value = std::move(text);
            }
            if (!in.expect('\n')) return fail(where + "expected the end of the line");
            total += key.size();
            if (total > max_total_bytes) return fail(where + "the settings pass the size limit");
            // emplace does not overwrite, so a repeated key shows as a failed insertion and the
            // whole file is rejected.
            if (!values.emplace(key, std::move(value)).second)
                return fail(where + "the key " + printable(key) + " appears twice");
        }
        if (values.size() != count)
            return fail("the header counts " + std::to_string(count) + " entries, the body has " +
                        std::to_string(values.size()));
        return values;
    } catch (const std::exception& e) {
        return fail(std::string("it could not be read: ") + e.what());
    }
}

std::optional<Settings::Values> Settings::salvage(std::string_view bytes,
                                                  std::vector<std::string>* dropped) {
    // Collects one reason per dropped entry, if the caller asked for them.
    auto drop = [&](std::string why) {
        if (dropped) dropped->push_back(std::move(why));
    };
    try {
        const std::size_t eol = bytes.substr(0, max_header_bytes).find('\n');
        const std::string_view header = bytes.substr(0, eol);
        // The closing space matters: without it, version 10 would pass as version 1. The count,
        // length and checksum fields are not looked at, since damage is expected here.
        const std::string ours = std::string(magic) + " " + std::to_string(format_version) + " ";
        // No value means the header is not ours. A good header with no readable entry gives an
        // empty map instead.
        if (eol == std::string_view::npos || !header.starts_with(ours)) return std::nullopt;
        Values values;
        std::size_t total = 0;
        std::string_view body = bytes.substr(eol + 1);
        std::string why, key, text;
        // Counts lines and not kept entries, so the numbers in the messages match the body even
        // after some were dropped.
        for (std::size_t line = 1; !body.empty(); ++line) {
            const std::size_t end = body.find('\n');
            const std::string where = "entry " + std::to_string(line) + ": ";
            // A last line without its newline is dropped even if it looks complete: a number
            // ending in 12 may have been 123.
            if (end == std::string_view::npos) {
                drop(where + "cut off before the end of its line");
                break;
            }
            // The line with its newline, read as the strict reader reads an entry.
            BodyReader in(body.substr(0, end + 1));
            // Done before any check, so each `continue` below goes on with the next line. The
            // reader has its own view and is not affected.
            body.remove_prefix(end + 1);
            const auto kind = in.next();
            if ((kind != 'i' && kind != 's') || !in.expect(' ')) {
                drop(where + "it does not start with \"i \" or \"s \"");
                continue;
            }
            if (!in.quoted(max_key_bytes, key, why)) {
                drop(where + "key: " + why);
                continue;
            }
            Value value;
            // From here the key is known, so faults only clear `read` and set `why`, and one drop
            // further down names the key for all of them.
            bool read = in.expect(' ');
            if (!read) {
                why = "expected a space after the key";
            } else if (kind == 'i') {
                int v = 0;
                read = in.integer(v, why);
                value = v;
            } else {
                read = in.quoted(max_value_bytes, text, why);
                if (read) value = text;
            }
            if (read && !in.expect('\n')) read = false, why = "expected the end of the line";
            if (!read) {
                drop(where + printable(key) + ": " + why);
                continue;
            }
            // Past a limit the entry is skipped but the loop goes on; after the size limit, a
            // smaller entry further down may still fit.
            if (values.size() == max_keys) {
                drop(where + printable(key) + ": more keys than the limit");
                continue;
            }
            if (total + key.size() + value_bytes(value) > max_total_bytes) {
                drop(where + printable(key) + ": the settings pass the size limit");
                continue;
            }
            // The value is copied in, not moved, because its size is needed for the total below.
            if (!values.emplace(key, value).second) {
                drop(where + "the key " + printable(key) + " appears again; the first is kept");
                continue;
            }
            // Only entries that were kept count towards the limit.
            total += key.size() + value_bytes(value);
        }
        return values;
    } catch (const std::exception& e) {
        // An exception gives up the entries read so far as well; the reason goes to `dropped`.
        drop(std::string("it could not be read further: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace engine
