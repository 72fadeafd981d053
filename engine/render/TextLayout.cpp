#include "engine/render/TextLayout.h"

#include <cstdint>

namespace engine {
namespace {

enum class TokenKind { Word, Space, Cjk };

struct Token {
  std::string_view text;
  TokenKind kind;
};

// Decodes the code point at s[i] and advances i; invalid bytes decode as themselves.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  if (i + extra >= s.size()) extra = 0;
  for (int k = 1; k <= extra; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) extra = 0;
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  i += 1 + extra;
  return cp;
}

bool isCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Characters that must not start a line; they stay with the character before them.
bool isClosingPunctuation(uint32_t cp) {
  switch (cp) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1B:
    case 0xFF1A: case 0x300D: case 0x300F: case 0xFF09: case 0x300B: case 0x3009: case 0x3011:
    case 0x2019: case 0x201D: case 0x2026: case ',': case '.': case '!': case '?': case ';':
    case ':': case ')':
      return true;
    default:
      return false;
  }
}

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    uint32_t cp = nextCodePoint(s, i);
    TokenKind kind = (cp == ' ' || cp == '\t') ? TokenKind::Space : isCjk(cp) ? TokenKind::Cjk : TokenKind::Word;
    if (!tokens.empty() && isClosingPunctuation(cp) && tokens.back().kind != TokenKind::Space) {
      Token& prev = tokens.back();
      prev.text = s.substr(prev.text.data() - s.data(), i - static_cast<size_t>(prev.text.data() - s.data()));
      continue;
    }
    bool extends = !tokens.empty() && kind != TokenKind::Cjk && tokens.back().kind == kind &&
                   tokens.back().text.data() + tokens.back().text.size() == s.data() + start;
    if (extends) {
      tokens.back().text = std::string_view(tokens.back().text.data(), tokens.back().text.size() + (i - start));
    } else {
      tokens.push_back({s.substr(start, i - start), kind});
    }
  }
  return tokens;
}

void trimTrailingSpaces(std::string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

void wrapParagraph(std::string_view para, int maxWidth, const TextWidthFunction& width,
                   std::vector<TextLine>& out) {
  std::string line;
  auto flush = [&] {
    trimTrailingSpaces(line);
    int w = width(line);
    out.push_back({std::move(line), w});
    line.clear();
  };
  for (const Token& tok : tokenize(para)) {
    if (tok.kind == TokenKind::Space && line.empty() && !out.empty()) continue;
    std::string candidate = line;
    candidate.append(tok.text);
    if (width(candidate) <= maxWidth) {
      line = std::move(candidate);
      continue;
    }
    if (tok.kind == TokenKind::Space) {  // a space at the end of a full line is where it breaks
      flush();
      continue;
    }
    if (!line.empty()) flush();
    if (width(tok.text) <= maxWidth) {
      line.assign(tok.text);
      continue;
    }
    // Too wide on its own: split between characters, at least one per line.
    size_t i = 0;
    while (i < tok.text.size()) {
      size_t before = i;
      nextCodePoint(tok.text, i);
      std::string next = line;
      next.append(tok.text.substr(before, i - before));
      if (!line.empty() && width(next) > maxWidth) {
        flush();
        line.assign(tok.text.substr(before, i - before));
      } else {
        line = std::move(next);
      }
    }
  }
  if (!line.empty() || out.empty()) flush();
}

}  // namespace

std::vector<TextLine> breakTextLines(std::string_view utf8, int maxWidth, const TextWidthFunction& width) {
  std::vector<TextLine> lines;
  if (utf8.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (maxWidth <= 0 || para.empty()) {
      lines.push_back({std::string(para), para.empty() ? 0 : width(para)});
    } else {
      std::vector<TextLine> wrapped;
      wrapParagraph(para, maxWidth, width, wrapped);
      for (auto& l : wrapped) lines.push_back(std::move(l));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine
