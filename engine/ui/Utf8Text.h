#pragma once
// UTF-8 text as the editable widgets count it: by whole characters (code points), never
// splitting a sequence. Input that is not well-formed UTF-8 loses its bad bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// The length in bytes of the well-formed sequence starting at `s[0]`, or 0 when it is not one
// (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, > U+10FFFF).
std::size_t sequenceLength(std::string_view s);

bool isValid(std::string_view s);
// The well-formed characters of `s`, in order; every malformed byte is dropped.
std::string sanitize(std::string_view s);
// Characters in well-formed text.
std::size_t length(std::string_view s);
// The first `maxChars` characters of well-formed text (all of it when shorter).
std::string_view prefix(std::string_view s, std::size_t maxChars);
// Well-formed text without its last character.
std::string_view dropLast(std::string_view s);
// `count` copies of `mask`, one per character of `s` (for password display).
std::string masked(std::string_view s, std::string_view mask);

// Appends as many whole characters of well-formed `insert` as keep `text` within `maxChars`
// characters (0: no limit). Answers whether anything was appended.
bool appendLimited(std::string& text, std::string_view insert, std::size_t maxChars);
// The characters of well-formed `s` that are not control characters (single-line input).
std::string withoutControls(std::string_view s);

}  // namespace engine::ui::utf8
