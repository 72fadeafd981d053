/*
 * Decides whether a nickname, a real name or an identity number is acceptable, with pure functions
 * that share no state. Both name checks first run nicknameWidth, which walks the text one UTF-8
 * sequence at a time and gives nothing at a broken one, so their byte loops can take a byte of
 * 0x80 or above as part of a valid character. The identity number is checked in order of shape,
 * province, date and check character, because the later steps do arithmetic on characters already
 * known to be digits.
 */
#include "devserver/PlayerRules.h"

#include <cstdint>

namespace devserver {
namespace {

// Length of the UTF-8 sequence at `i`, or 0 when it is not a valid one.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t n = 0;
  uint32_t cp = 0;
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 could start nothing but overlong two-byte forms; leaving them out here is
  // why the overlong test below covers just three and four bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a text cut off inside a
  // character.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points past the last plane.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Precondition: the range lies inside the text and holds digits, as nothing is checked here.
int number(std::string_view s, size_t from, size_t count) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

}  // namespace

std::optional<int> nicknameWidth(std::string_view name) {
  int width = 0;
  for (size_t i = 0; i < name.size();) {
    const size_t n = sequenceLength(name, i);
    if (n == 0) return std::nullopt;
    width += n == 1 ? 1 : 2;
    i += n;
  }
  return width;
}

bool isAcceptedNickname(std::string_view name, int maxWidth) {
  const std::optional<int> width = nicknameWidth(name);
  // Each character adds at least 1, so width 0 means the empty name.
  if (!width || *width == 0 || *width > maxWidth) return false;
  for (unsigned char c : name) {
    if (c >= 0x80) continue;
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;  // punctuation, space and controls
  }
  return true;
}

bool isAcceptedRealName(std::string_view name) {
  if (name.empty() || !nicknameWidth(name)) return false;
  for (unsigned char c : name)
    if (c < 0x80) return false;
  return true;
}

bool isValidIdNumber(std::string_view id) {
  if (id.size() != 18) return false;
  for (size_t i = 0; i < 17; ++i)
    if (!isDigit(id[i])) return false;
  if (!isDigit(id[17]) && id[17] != 'X') return false;
  const int province = number(id, 0, 2);
  if (province < 11 || province > 65) return false;
  const int year = number(id, 6, 4), month = number(id, 10, 2), day = number(id, 12, 2);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || year > 2100 || month < 1 || month > 12) return false;
  // 1900 is no leap year and 2000 is one, so 29 February passes for 2000 and fails for 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int length = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > length) return false;
  static constexpr int kWeights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kCheck[] = "10X98765432";
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (id[i] - '0') * kWeights[i];
  // The remainder, 0 to 10, indexes the check characters: remainder 0 wants '1', remainder 2 wants
  // 'X'.
  return id[17] == kCheck[sum % 11];
}

}  // namespace devserver
