// Values from the user (environment variables, paths, arguments) quoted in
// one-line messages: every control character and every byte that is not
// part of a printable UTF-8 character is written as \xNN, and a long value
// is cut, so the message stays one harmless line on any terminal.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace machine {

// At most this many characters of a value are shown.
constexpr size_t kQuotedChars = 60;

// The value escaped; when it would show more than kQuotedChars characters
// (an escape counts as its four), the first ones that fit followed by "...".
std::string EscapeValue(std::string_view value);

// EscapeValue between quote characters; the "..." of a cut value follows
// the closing quote, so that it is never mistaken for part of the value.
std::string QuoteValue(std::string_view value, char quote = '"');

}  // namespace machine
