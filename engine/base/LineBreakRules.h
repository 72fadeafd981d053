#pragma once
// Where a line may not break, as Chinese typesetting has it: closing punctuation (。，、；：？！）》」』
// 】〕〉”’ and the ASCII ones) never starts a line, and an opening bracket (（《「『【〔〈“‘ and the
// ASCII ones) never ends one. Every place that wraps text asks these.
#include <cstddef>
#include <string_view>

namespace engine {

// Decodes the code point at s[i] and advances i; invalid bytes decode as themselves.
char32_t nextCodePoint(std::string_view s, std::size_t& i);
// The first and the last code point of a text (0 for an empty one).
char32_t firstCodePoint(std::string_view s);
char32_t lastCodePoint(std::string_view s);

bool isLineStartProhibited(char32_t cp);
bool isLineEndProhibited(char32_t cp);
// The bracket that closes an opening one (（ → ）, 《 → 》, ( → ) …); 0 for any other code point.
char32_t closingBracketOf(char32_t open);

}  // namespace engine
