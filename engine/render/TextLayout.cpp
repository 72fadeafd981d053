#include "engine/render/TextLayout.h"

#include <cstdint>
#include <optional>

#include "engine/base/LineBreakRules.h"

namespace engine {
namespace {

enum class TokenKind { Word, Space, Cjk };

struct Token {
  std::string_view text;
  TokenKind kind;
};

bool isCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Runs of word characters, runs of spaces and single CJK characters.
std::vector<Token> splitTokens(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp = nextCodePoint(s, i);
    TokenKind kind = (cp == ' ' || cp == '\t') ? TokenKind::Space : isCjk(cp) ? TokenKind::Cjk : TokenKind::Word;
    bool extends = !tokens.empty() && kind != TokenKind::Cjk && tokens.back().kind == kind;
    if (extends) {
      tokens.back().text = std::string_view(tokens.back().text.data(), tokens.back().text.size() + (i - start));
    } else {
      tokens.push_back({s.substr(start, i - start), kind});
    }
  }
  return tokens;
}

// The units a line breaks between: a token that must not start a line joins the one before it
// (a space between them too), and one that must not end a line joins the one after it.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> units;
  auto join = [&](const Token& tok) {
    Token& prev = units.back();
    // Stretches prev to the end of tok, so any bytes between the two would be included as well.
    prev.text = std::string_view(prev.text.data(), tok.text.data() + tok.text.size() - prev.text.data());
    // A space unit that takes in a mark stops being a Space; otherwise wrapParagraph would treat
    // the mark as a break and lose it.
    if (tok.kind != TokenKind::Space) prev.kind = TokenKind::Word;
  };
  for (const Token& tok : splitTokens(s)) {
    const bool closes = isLineStartProhibited(firstCodePoint(tok.text));
    if (!units.empty() && (closes || isLineEndProhibited(lastCodePoint(units.back().text)))) {
      join(tok);
      // With "a", " " and a closing ")", the first join gives " )", which could still start a
      // line. Taking that unit off and joining it to "a" leaves the single unit "a )".
      if (closes && units.size() > 1 && units[units.size() - 2].kind != TokenKind::Space &&
          units.back().text.front() == ' ') {
        Token space = units.back();
        units.pop_back();
        join(space);
      }
      continue;
    }
    units.push_back(tok);
  }
  return units;
}

// A bracketed aside without spaces ("(重新连接超时)", "《军棋》") is one phrase: the units from
// units[i], which opens it, through the one that closes it, or nothing when it does not close
// before a space or the end.
std::optional<Token> bracketedPhrase(const std::vector<Token>& units, std::size_t i) {
  const char32_t close = closingBracketOf(firstCodePoint(units[i].text));
  if (close == 0) return std::nullopt;
  for (std::size_t j = i; j < units.size(); ++j) {
    if (units[j].kind == TokenKind::Space) return std::nullopt;
    std::string_view text = units[j].text;
    std::size_t k = 0;
    if (j == i) nextCodePoint(text, k);  // past the opening bracket
    while (k < text.size())
      if (nextCodePoint(text, k) == close) {
        if (j == i) return std::nullopt;  // already one unit
        const char* end = text.data() + text.size();
        return Token{std::string_view(units[i].text.data(), static_cast<std::size_t>(end - units[i].text.data())),
                     TokenKind::Word};
      }
  }
  return std::nullopt;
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
  const std::vector<Token> units = tokenize(para);
  for (std::size_t u = 0; u < units.size(); ++u) {
    Token tok = units[u];
    // A phrase in brackets that fits on a line is not broken inside.
    if (auto phrase = bracketedPhrase(units, u); phrase && width(phrase->text) <= maxWidth) {
      tok = *phrase;
      while (units[u].text.data() + units[u].text.size() < phrase->text.data() + phrase->text.size()) ++u;
    }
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
      // A fresh vector per paragraph, since wrapParagraph reads an empty out as being on the
      // paragraph's first line.
      std::vector<TextLine> wrapped;
      wrapParagraph(para, maxWidth, width, wrapped);
      for (auto& l : wrapped) lines.push_back(std::move(l));
    }
    if (nl == std::string_view::npos) break;
    // After a final '\n' start equals the size, which substr accepts, so "a\n" gives "a" and an
    // empty line.
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine
