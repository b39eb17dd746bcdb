#pragma once
// Splitting a line of an automation script (or of an input tape) into words.
//
// Words are separated by spaces or tabs. A word in double quotes may hold spaces; inside quotes
// \" is a quote, \\ a backslash, \n a line break and \t a tab. A word that starts with # outside
// quotes begins a comment that runs to the end of the line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One word of a line, with where it starts so that a command can take the rest of the line.
struct ScriptWord {
    std::string text;       // without the quotes, escapes resolved
    bool quoted = false;    // it was written in double quotes
    std::size_t begin = 0;  // offset of the word in the line
    std::size_t end = 0;    // offset just after it (after the closing quote)
};

// The words of `line`, or nothing (and the reason in `why`) when a quote is left open or an
// escape is unknown.
std::optional<std::vector<ScriptWord>> split_words(std::string_view line, std::string* why);

// `text` in double quotes with the escapes split_words understands, so that it reads back as
// one word whatever it holds.
std::string quote_word(std::string_view text);

// Numbers written in scripts and tapes: the whole word must be the number, finite.
std::optional<double> parse_number(std::string_view word);
std::optional<long long> parse_integer(std::string_view word);

// A number written so that reading it back gives exactly the same float or double.
std::string format_number(float v);
std::string format_number(double v);

}  // namespace engine
