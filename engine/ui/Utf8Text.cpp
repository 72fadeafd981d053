/*
 * Counts, cuts and filters UTF-8 byte strings by code point. sequenceLength is the strict decoder,
 * and isValid and sanitize walk a string through it. The counting and cutting functions look only
 * for continuation bytes, so their results are right only for well-formed text; outside text goes
 * through sanitize first. prefix and dropLast return views into the caller's bytes, which must
 * outlive them.
 */
#include "engine/ui/Utf8Text.h"

namespace engine::ui::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t sequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;  // a continuation byte, C0/C1 (always overlong) or F5..FF
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!isContinuation(b(i))) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // The lead byte alone can't rule these out. ED A0 80 has the right shape but decodes to 0xD800,
  // a surrogate.
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return n;
}

bool isValid(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = sequenceLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

std::string sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    std::size_t n = sequenceLength(s);
    if (n == 0) {
      // Dropping one byte, not the whole claimed length, keeps good text after a broken sequence:
      // E2 41 loses E2 and keeps the 'A'.
      s.remove_prefix(1);
      continue;
    }
    out.append(s.substr(0, n));
    s.remove_prefix(n);
  }
  return out;
}

std::size_t length(std::string_view s) {
  std::size_t count = 0;
  for (char c : s)
    if (!isContinuation(static_cast<unsigned char>(c))) ++count;
  return count;
}

std::string_view prefix(std::string_view s, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(s[i]))) continue;
    // The cut falls on the next character's lead byte, so the last kept character has all its
    // bytes. A limit of 0 gives an empty view.
    if (chars == maxChars) return s.substr(0, i);
    ++chars;
  }
  return s;
}

std::string_view dropLast(std::string_view s) {
  std::size_t i = s.size();
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i - 1]))) --i;
  return s.substr(0, i > 0 ? i - 1 : 0);
}

std::string masked(std::string_view s, std::string_view mask) {
  std::string out;
  std::size_t n = length(s);
  out.reserve(n * mask.size());
  for (std::size_t i = 0; i < n; ++i) out.append(mask);
  return out;
}

bool appendLimited(std::string& text, std::string_view insert, std::size_t maxChars) {
  if (maxChars > 0) {
    std::size_t have = length(text);
    if (have >= maxChars) return false;
    // have is below maxChars here, so the unsigned subtraction can't wrap.
    insert = prefix(insert, maxChars - have);
  }
  if (insert.empty()) return false;
  text.append(insert);
  return true;
}

std::string withoutControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    // Bytes of multibyte characters are 0x80 or above, so a byte-wise test never splits one.
    if (u < 0x20 || u == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace engine::ui::utf8
