/*
 * Reads the text of a key-value catalogue into a table, a limited amount of work at a time. step
 * cuts the text at each opening key, string or integer tag; at_tag notes the closing tags inside
 * such a piece, and finish_piece turns it into a key, a value or both. Once the text is used up,
 * pair_up joins keys and values by position, and a repeated key makes drop_table empty the result.
 * Call step until it returns true, then take once; read_catalogue does this in one go.
 */
#include "ads/readers/catalogue_reader.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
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

// The result is a view into s, so callers copy it before that text changes; white space alone
// gives an empty view.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The length of the opening tag that starts at s[at], or 0.
std::size_t opener_at(std::string_view s, std::size_t at) {
    const std::string_view rest = s.substr(at);
    for (std::string_view tag : {kKeyOpen, kStringOpen, kIntegerOpen})
        if (rest.starts_with(tag)) return tag.size();
    return 0;
}

bool tag_at(std::string_view s, std::size_t at, std::string_view tag) {
    return s.substr(at).starts_with(tag);
}

}  // namespace

CatalogueRead read_catalogue(std::string_view text) {
    CatalogueReader reader{std::string(text)};
    while (!reader.step(std::numeric_limits<std::size_t>::max())) {
    }
    return reader.take();
}

CatalogueReader::CatalogueReader(std::string text) : text_(std::move(text)) {
    start_piece(0);
}

void CatalogueReader::start_piece(std::size_t at) {
    piece_.start = at;
    piece_.first_close = std::string::npos;
    piece_.key_close = piece_.string_close = piece_.integer_close = piece_.dict_close = false;
    piece_.without_key.clear();
    piece_.without_string.clear();
    piece_.without_integer.clear();
    piece_.key_from = piece_.string_from = piece_.integer_from = at;
}

// Charged before finish_piece runs, so a piece too dear for this step can wait unchanged. A
// 40-byte key piece costs kEntryBytes + 80.
std::size_t CatalogueReader::piece_cost(std::size_t end) const {
    // A key and a value are each copied out of the piece at most twice (the rest of the text
    // without closers, then trimmed).
    const std::size_t length = end - piece_.start;
    std::size_t copies = 0;
    if (piece_.key_close) copies += 2;
    if (piece_.string_close || piece_.integer_close) copies += 2;
    return kEntryBytes + copies * length;
}

// Ends the piece at the next opening tag or the end of the text. For a name, its key closer and a
// line break, without_key already holds the name; the line break is appended here and trimmed off
// again. A piece with no closer of a key or value gives nothing.
void CatalogueReader::finish_piece(std::size_t end) {
    const std::string_view text(text_);
    if (piece_.key_close) {
        piece_.without_key.append(text.substr(piece_.key_from, end - piece_.key_from));
        keys_.emplace_back(trim(piece_.without_key));
    }
    std::string* without = nullptr;
    std::size_t from = 0;
    if (piece_.string_close) {
        without = &piece_.without_string;
        from = piece_.string_from;
    } else if (piece_.integer_close) {
        without = &piece_.without_integer;
        from = piece_.integer_from;
    } else {
        return;
    }
    if (piece_.dict_close) {
        // The last value of the dict: only what comes before the first closing tag counts.
        const std::string_view value =
            trim(text.substr(piece_.start, piece_.first_close - piece_.start));
        // An empty last value is left out, which can leave fewer values than keys, an error in
        // step; an empty value elsewhere is kept as an empty string.
        if (!value.empty()) values_.emplace_back(value);
    } else {
        without->append(text.substr(from, end - from));
        values_.emplace_back(trim(*without));
    }
}

// Handles the '<' at pos_. Returns false, with pos_ and the piece unchanged, when the cost does
// not fit; the next step then begins at the same '<'.
bool CatalogueReader::at_tag(std::size_t& spent, std::size_t budget) {
    const std::string_view text(text_);
    if (const std::size_t len = opener_at(text, pos_)) {
        const std::size_t cost = kTagCost + piece_cost(pos_);
        // The first item of a step is taken whatever it costs; otherwise one larger than the
        // budget would never be read. The other budget checks follow the same rule.
        if (spent > 0 && spent + cost > budget) return false;
        spent += cost;
        finish_piece(pos_);
        pos_ += len;
        start_piece(pos_);
        return true;
    }
    // Inside a piece: a closer of a key or a value ends a stretch of the text without it.
    std::string* without = nullptr;
    std::size_t* from = nullptr;
    bool* seen = nullptr;
    // Any tag other than the closers below is passed by its '<' alone.
    std::size_t len = 1;
    if (tag_at(text, pos_, kKeyClose)) {
        without = &piece_.without_key, from = &piece_.key_from, seen = &piece_.key_close;
        len = kKeyClose.size();
    } else if (tag_at(text, pos_, kStringClose)) {
        without = &piece_.without_string, from = &piece_.string_from, seen = &piece_.string_close;
        len = kStringClose.size();
    } else if (tag_at(text, pos_, kIntegerClose)) {
        without = &piece_.without_integer, from = &piece_.integer_from;
        seen = &piece_.integer_close;
        len = kIntegerClose.size();
    }
    const std::size_t cost = kTagCost + (without ? pos_ - *from : 0);
    if (spent > 0 && spent + cost > budget) return false;
    spent += cost;
    if (piece_.first_close == std::string::npos && tag_at(text, pos_, "</"))
        piece_.first_close = pos_;
    if (tag_at(text, pos_, kDictClose)) piece_.dict_close = true;
    if (without) {
        // A closer has one '<', its first byte: no tag can start inside it.
        without->append(text.substr(*from, pos_ - *from));
        *from = pos_ + len;
        *seen = true;
    }
    pos_ += len;
    return true;
}

// Needs at least as many values as keys, which step has checked. paired_ keeps the place when the
// budget runs out, and values beyond the last key are ignored.
void CatalogueReader::pair_up(std::size_t& spent, std::size_t budget) {
    while (paired_ < keys_.size()) {
        std::string& key = keys_[paired_];
        const std::size_t cost = kPairCost + key.size();
        if (spent > 0 && spent + cost > budget) return;
        spent += cost;
        // try_emplace leaves the key alone when it is already there, so it can be named.
        if (!out_.table.try_emplace(std::move(key), std::move(values_[paired_])).second) {
            out_.error = "the key '" + key.substr(0, 80) + "' comes twice in the catalogue";
            phase_ = Phase::Dropping;
            return;
        }
        ++paired_;
    }
    out_.ok = true;
    phase_ = Phase::Done;
}

void CatalogueReader::drop_table(std::size_t& spent, std::size_t budget) {
    // An unread catalogue leaves no table; a large one is let go of a part at a time too.
    while (!out_.table.empty()) {
        if (spent > 0 && spent + kDropWork * kEntryBytes > budget) return;
        spent += kDropWork * kEntryBytes;
        out_.table.erase(out_.table.begin());
    }
    phase_ = Phase::Done;
}

bool CatalogueReader::step(std::size_t work) {
    last_step_work_ = 0;
    if (work == 0 || finished()) return finished();
    // The product would overflow for a work as large as read_catalogue passes, so it is capped at
    // the largest size.
    const std::size_t budget = work > std::numeric_limits<std::size_t>::max() / kEntryBytes
                                   ? std::numeric_limits<std::size_t>::max()
                                   : work * kEntryBytes;
    std::size_t spent = 0;
    while (phase_ == Phase::Cutting) {
        if (pos_ >= text_.size()) {
            // The last piece runs to the end of the text.
            const std::size_t cost = piece_cost(text_.size());
            if (spent > 0 && spent + cost > budget) break;
            spent += cost;
            finish_piece(text_.size());
            if (values_.size() < keys_.size()) {
                out_.error = "the catalogue has " + std::to_string(keys_.size()) +
                             " keys but only " + std::to_string(values_.size()) +
                             " values (a key has no value or an empty one)";
                phase_ = Phase::Done;
            } else {
                out_.table.reserve(keys_.size());
                phase_ = Phase::Pairing;
            }
            break;
        }
        // A dear first item can push spent past budget, and the subtraction below would then wrap
        // round to a huge window.
        if (spent >= budget) break;
        // Plain text up to the next '<' (or as far as the step goes).
        const std::size_t window = std::min(text_.size() - pos_, budget - spent);
        const void* hit = std::memchr(text_.data() + pos_, '<', window);
        // The text or the budget has run out, and the top of the loop finds which. A tag is not
        // lost between steps, as at_tag compares against the whole text.
        if (!hit) {
            spent += window;
            pos_ += window;
            continue;
        }
        const std::size_t at = std::size_t(static_cast<const char*>(hit) - text_.data());
        spent += at - pos_;
        pos_ = at;
        if (!at_tag(spent, budget)) break;
    }
    if (phase_ == Phase::Pairing) pair_up(spent, budget);
    if (phase_ == Phase::Dropping) drop_table(spent, budget);
    if (finished()) {
        // The text and the pieces are not needed any more.
        std::string().swap(text_);
        std::deque<std::string>().swap(keys_);
        std::deque<std::string>().swap(values_);
        start_piece(0);
    }
    // Rounded up, so a step that read a single byte counts as one unit.
    last_step_work_ = spent / kEntryBytes + (spent % kEntryBytes != 0);
    return finished();
}

// Moves the result out, so it can be taken once; it is complete only after step has returned true.
CatalogueRead CatalogueReader::take() {
    return std::move(out_);
}

// Accepts digits with an optional sign and white space around them: ' 30 ' gives 30, while '30.5',
// '+ 5' and an empty text give nothing.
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
        // The limit is one above the largest int so that -2147483648 gets through; a positive
        // 2147483648 is refused below. Stopping here also keeps value from overflowing, however
        // many digits follow.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace house_ads
