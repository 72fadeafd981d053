/*
 * Decodes UTF-8 one code point at a time and answers line-break questions by binary search in
 * constant sorted tables. The text functions all decode through nextCodePoint, and the code points
 * they return are what the table queries take. Nothing here keeps state between calls.
 */
#include "engine/base/LineBreakRules.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// Sorted, for binary search.
constexpr char32_t kClosing[] = {
    U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'\u00B7', U'\u2019', U'\u201D',
    U'\u2025', U'\u2026', U'\u3001', U'\u3002', U'\u3009', U'\u300B', U'\u300D', U'\u300F',
    U'\u3011', U'\u3015', U'\u3017', U'\u3019', U'\u301B', U'\u301E', U'\u30FB', U'\uFF01',
    U'\uFF09', U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B', U'\uFF1F', U'\uFF3D', U'\uFF5D',
};
// Holds the same code points as the first members of kPairs, so a bracket added to one table
// belongs in the other too.
constexpr char32_t kOpening[] = {
    U'(', U'[', U'{', U'\u2018', U'\u201C', U'\u3008', U'\u300A', U'\u300C', U'\u300E',
    U'\u3010', U'\u3014', U'\u3016', U'\u3018', U'\u301A', U'\u301D', U'\uFF08', U'\uFF3B',
    U'\uFF5B',
};
// Opening bracket, its closing one; sorted by the opening one.
constexpr std::pair<char32_t, char32_t> kPairs[] = {
    {U'(', U')'},           {U'[', U']'},           {U'{', U'}'},           {U'\u2018', U'\u2019'},
    {U'\u201C', U'\u201D'}, {U'\u3008', U'\u3009'}, {U'\u300A', U'\u300B'}, {U'\u300C', U'\u300D'},
    {U'\u300E', U'\u300F'}, {U'\u3010', U'\u3011'}, {U'\u3014', U'\u3015'}, {U'\u3016', U'\u3017'},
    {U'\u3018', U'\u3019'}, {U'\u301A', U'\u301B'}, {U'\u301D', U'\u301E'}, {U'\uFF08', U'\uFF09'},
    {U'\uFF3B', U'\uFF3D'}, {U'\uFF5B', U'\uFF5D'},
};
// A misplaced entry would make the binary searches miss characters, so it stops the build instead.
static_assert(std::is_sorted(std::begin(kClosing), std::end(kClosing)));
static_assert(std::is_sorted(std::begin(kPairs), std::end(kPairs)));
static_assert(std::is_sorted(std::begin(kOpening), std::end(kOpening)));

}  // namespace

// The caller must ensure i < s.size(), as the lead byte is read unchecked. i advances by at least
// one, so a decoding loop always ends.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  // A sequence cut off by the end of the text falls back to its single lead byte.
  if (i + extra >= s.size()) extra = 0;
  for (int k = 1; k <= extra; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) extra = 0;
  // The mask keeps the lead byte's payload bits: E3 80 82 has extra 2, so E3 & 0x0F gives 3, and
  // the next two bytes make it U+3002.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  i += 1 + extra;
  return cp;
}

char32_t firstCodePoint(std::string_view s) {
  std::size_t i = 0;
  return s.empty() ? 0 : nextCodePoint(s, i);
}

char32_t lastCodePoint(std::string_view s) {
  if (s.empty()) return 0;
  // Back to the lead byte of the last sequence (at most three continuation bytes).
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 && (static_cast<std::uint8_t>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t i = start;
  char32_t cp = nextCodePoint(s, i);
  // Stopping short of the end means stray trailing bytes: for 'a' then 0x80, decoding ends after
  // 'a' and 0x80 is returned.
  return i == s.size() ? cp : static_cast<std::uint8_t>(s.back());
}

bool isLineStartProhibited(char32_t cp) {
  return std::binary_search(std::begin(kClosing), std::end(kClosing), cp);
}

bool isLineEndProhibited(char32_t cp) {
  return std::binary_search(std::begin(kOpening), std::end(kOpening), cp);
}

char32_t closingBracketOf(char32_t open) {
  const auto* it = std::lower_bound(std::begin(kPairs), std::end(kPairs), open,
                                    [](const std::pair<char32_t, char32_t>& p, char32_t cp) { return p.first < cp; });
  // lower_bound may land on a later bracket ('A' lands on '['), hence the equality check.
  return it != std::end(kPairs) && it->first == open ? it->second : 0;
}

}  // namespace engine
