/*
 * Cuts rich-label markup into a flat list of segments, each with the name and attributes of the
 * tag its text stood in. parse first encloses untagged input in a default tag, then finds the end
 * of each balanced tag in one pass and walks the tags from left to right with a stack of open
 * ones. Attribute values get their type once, in typeValue, and attrText and attrNumber read them
 * back by that type.
 */
#include "src/app/uikit/richlabel/LabelParser.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "src/app/ex/FunctionsEx.h"

namespace app::uikit {

namespace {

constexpr std::string_view kTag = "labelparser";

// The cast matters for UTF-8 text: passing a negative char to these character functions is
// undefined behaviour.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

enum class TagKind { Opening, Closing, SelfClosing };

struct Tag {
  std::size_t begin = 0, end = 0;  // [begin, end) in the text
  TagKind kind = TagKind::Opening;
  std::string_view text;
};

// The end (one past ">") of the tag starting at `begin`, or npos when no ">" balances it.
std::size_t balancedEnd(std::string_view text, std::size_t begin) {
  int depth = 0;
  for (std::size_t j = begin; j < text.size(); ++j) {
    if (text[j] == '<') ++depth;
    else if (text[j] == '>' && --depth == 0) return j + 1;
  }
  return std::string_view::npos;
}

// balancedEnd of every "<" at once, in one pass: a ">" closes the latest "<" still open. Asking
// each "<" in turn would rescan the rest of the text for every lone "<" (quadratic).
std::vector<std::size_t> balancedEnds(std::string_view text) {
  std::vector<std::size_t> ends(text.size(), std::string_view::npos);
  std::vector<std::size_t> open;
  for (std::size_t j = 0; j < text.size(); ++j) {
    if (text[j] == '<') {
      open.push_back(j);
    } else if (text[j] == '>' && !open.empty()) {
      // In "<a<b>" the ">" closes the second "<", so that entry becomes 5 and the first stays
      // npos, to be read as plain text.
      ends[open.back()] = j + 1;
      open.pop_back();
    }
  }
  return ends;
}

std::optional<Tag> nextTag(std::string_view text, const std::vector<std::size_t>& ends, std::size_t from) {
  // The leftmost "<" with an end wins, so in "<a<b>c>" the whole text is one tag. The caller
  // continues from that tag's end and does not visit the inner one.
  for (std::size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1)) {
    std::size_t end = ends[i];
    if (end == std::string_view::npos) continue;  // a lone "<" is text
    Tag tag{i, end, TagKind::Opening, text.substr(i, end - i)};
    // The closing form is tested first, so "</b/>" counts as closing, not self-closing.
    if (tag.text.starts_with("</")) tag.kind = TagKind::Closing;
    else if (tag.text.ends_with("/>")) tag.kind = TagKind::SelfClosing;
    return tag;
  }
  return std::nullopt;
}

// Leading signs are skipped, so an opening tag and its closing tag give the same name: "<Div1>"
// and "</Div1>" both read as "div1". An underscore ends the name.
std::string tagName(std::string_view tag) {
  std::size_t i = 0;
  while (i < tag.size() && !std::isalnum(static_cast<unsigned char>(tag[i]))) ++i;
  std::size_t j = i;
  while (j < tag.size() && std::isalnum(static_cast<unsigned char>(tag[j]))) ++j;
  if (i == j) engine::log(engine::LogLevel::Warning, kTag, "labelparser # error: label name not found");
  return lower(tag.substr(i, j - i));
}

std::map<std::string, AttrValue> tagAttrs(std::string_view tag) {
  std::map<std::string, AttrValue> attrs;
  std::size_t i = 0;
  while (i < tag.size()) {
    if (!isWordChar(tag[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < tag.size() && isWordChar(tag[j])) ++j;
    // A word counts as an attribute only when "=" and a value follow without a blank; other words,
    // the tag name among them, are skipped.
    if (j + 1 < tag.size() && tag[j] == '=' && !isBlank(tag[j + 1]) && tag[j + 1] != '>') {
      std::size_t k = j + 1;
      while (k < tag.size() && !isBlank(tag[k]) && tag[k] != '>') ++k;
      // The value runs up to the next blank or ">", even inside quotes, so a quoted value cannot
      // hold blanks. In src="a.png"/> the raw piece ends with the slash, which typeValue cuts off
      // with the quotes. A repeated name keeps the last value.
      attrs[lower(tag.substr(i, j - i))] = labelparser::typeValue(tag.substr(j + 1, k - j - 1));
      i = k;
    } else {
      i = j;
    }
  }
  return attrs;
}

std::optional<double> readNumber(std::string_view raw) {
  std::string s(raw);
  if (s.empty()) return std::nullopt;
  std::size_t p = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  bool negative = s[0] == '-';
  // Hexadecimal is added up digit by digit with the sign put on at the end: "0x1F" gives 31 and
  // "-0x10" gives -16.
  if (s.size() > p + 2 && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
    double v = 0;
    for (std::size_t i = p + 2; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
      v = v * 16 + std::stoi(std::string(1, s[i]), nullptr, 16);
    }
    return negative ? -v : v;
  }
  // strtod would also take words such as "inf" and "nan" and leading blanks; this filter leaves
  // those as text.
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
      return std::nullopt;
  }
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// A text enclosed in tags already: it begins with a tag, ends with a tag, and has something
// between the two.
bool isEnclosed(std::string_view text) {
  if (!text.starts_with('<') || !text.ends_with('>')) return false;
  std::size_t firstEnd = balancedEnd(text, 0);
  if (firstEnd == std::string_view::npos) return false;
  int depth = 0;
  for (std::size_t j = text.size(); j-- > 0;) {
    // Scanning backwards finds where the last tag begins. "<b>x</b>" passes, since that tag begins
    // at 4 and the first ends at 3; "<b></b>" fails, since both are 3.
    if (text[j] == '>') ++depth;
    else if (text[j] == '<' && --depth == 0) return j > firstEnd;
  }
  return false;
}

// An opened tag waiting for its closing one. Its text is a view into the string being parsed, and
// contentStart marks where content not yet given out begins, moving on past nested tags.
struct Open {
  std::string_view text;
  std::string name;
  std::map<std::string, AttrValue> attrs;
  std::size_t contentStart;
};

void emit(std::vector<LabelSegment>& out, const Open& open, std::string_view content) {
  // Attributes are copied, not moved, because one open tag can give several segments when other
  // tags interrupt its text.
  if (!content.empty()) out.push_back({open.attrs, open.name, std::string(content)});
}

}  // namespace

AttrValue labelparser::typeValue(std::string_view raw) {
  std::size_t first = raw.find_first_of("'\"");
  std::size_t last = raw.find_last_of("'\"");
  // Quotes settle the type before anything else, so '5' stays text. At least one character must
  // lie between them; an empty pair falls through and is returned as written, quotes included.
  if (first != std::string_view::npos && last > first + 1) return std::string(raw.substr(first + 1, last - first - 1));
  std::string low = lower(raw);
  if (low == "true") return true;
  if (low == "false") return false;
  if (auto n = readNumber(raw)) return *n;
  return std::string(raw);
}

std::vector<LabelSegment> labelparser::parse(std::string_view input, DefaultLabelType type) {
  std::string wrapped;
  std::string_view text = input;
  if (!isEnclosed(input)) {
    const char* name = type == DefaultLabelType::Div1 ? "div1" : "div";
    // The wrapped string is declared outside this block because text, and every open tag on the
    // stack, point into it until parse returns.
    wrapped = std::string("<") + name + ">" + std::string(input) + "</" + name + ">";
    text = wrapped;
  }

  std::vector<LabelSegment> out;
  std::vector<Open> stack;
  const std::vector<std::size_t> ends = balancedEnds(text);
  // "<div>a<img/>b</div>" gives three segments: div with "a", img without content, then div with
  // "b". Text is given out only while some tag is open.
  for (auto tag = nextTag(text, ends, 0); tag; tag = nextTag(text, ends, tag->end)) {
    auto pending = [&](const Open& open) { return text.substr(open.contentStart, tag->begin - open.contentStart); };
    if (tag->kind == TagKind::Closing) {
      if (stack.empty()) continue;
      Open open = std::move(stack.back());
      stack.pop_back();
      if (open.name != tagName(tag->text)) {
        engine::log(engine::LogLevel::Warning, kTag,
                    "labelparser # error: label can not match(" + std::string(open.text) + ", " +
                        std::string(tag->text) + ")");
        continue;
      }
      emit(out, open, pending(open));
      if (!stack.empty()) stack.back().contentStart = tag->end;
      continue;
    }
    // What the enclosing tag has gathered so far goes out before the new tag, which keeps the
    // segments in text order.
    if (!stack.empty()) emit(out, stack.back(), pending(stack.back()));
    Open open{tag->text, tagName(tag->text), tagAttrs(tag->text), tag->end};
    if (tag->kind == TagKind::SelfClosing) {
      out.push_back({std::move(open.attrs), std::move(open.name), std::nullopt});
      // The enclosing tag's content resumes after this tag; otherwise its next segment would
      // repeat the text already given out and the tag itself.
      if (!stack.empty()) stack.back().contentStart = tag->end;
    } else {
      stack.push_back(std::move(open));
    }
  }
  return out;
}

std::string escapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte works on UTF-8, because the bytes of a multi-byte character are all 0x80 or
  // above and cannot equal either bracket.
  for (char c : text) {
    if (c == '<') out += "\xEF\xBC\x9C";       // U+FF1C
    else if (c == '>') out += "\xEF\xBC\x9E";  // U+FF1E
    else out += c;
  }
  return out;
}

std::optional<std::string> attrText(const LabelSegment& s, const std::string& name) {
  auto it = s.attrs.find(name);
  if (it == s.attrs.end()) return std::nullopt;
  if (auto* t = std::get_if<std::string>(&it->second)) return *t;
  // An unquoted value made only of digits was typed as a number, so it is turned back into text
  // here; a boolean gives none.
  if (auto* n = std::get_if<double>(&it->second)) return ex::numberText(*n);
  return std::nullopt;
}

std::optional<double> attrNumber(const LabelSegment& s, const std::string& name) {
  auto it = s.attrs.find(name);
  if (it == s.attrs.end()) return std::nullopt;
  // Text is not converted: fontsize=30 gives 30, but the same value in quotes gives none.
  if (auto* n = std::get_if<double>(&it->second)) return *n;
  return std::nullopt;
}

}  // namespace app::uikit
