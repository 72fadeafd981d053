/*
 * Masks secrets in two kinds of input: redacted walks a JSON value, redactText scans plain text.
 * Both ask isSecretKey, which compares a normalised key with two lists. Text goes through
 * redactJsonMembers first and its result through redactPairs, so a pair inside a quoted value, as
 * in "url":"/a?ticket=x&b=1", is still found after the member scan has copied that value. Broken
 * JSON does not stop the scanners: a string or record that is cut off is taken to run to the end
 * of the text.
 */
#include "src/app/utils/LogRedact.h"

#include <array>

namespace app {
namespace {

// Lower case without '_' and '-', so "svr_ticket", "svrTicket" and "SVR-TICKET" read alike.
std::string normalise(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '_' || c == '-') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// A key holding any of these is secret.
constexpr std::array<std::string_view, 12> kSecretParts = {
    "ticket", "session", "token",   "password", "passwd",   "secret",
    "signature", "idcard", "idnumber", "realname", "truename", "account"};
// Keys that are secret only as a whole ("sign" is a signature; "design" is not).
constexpr std::array<std::string_view, 10> kSecretWords = {
    "sign", "sig", "pwd", "name", "apname", "wxname", "wxnickname", "alipaynickname", "openid", "unionid"};

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// End (one past) of the JSON string opening at `open`, or npos when it is not closed.
std::size_t stringEnd(std::string_view s, std::size_t open) {
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      // An escaped character cannot close the string, so the inner quote in "a\"b" is passed over.
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// End of the JSON value starting at `at`: a string, a balanced record or list, or a bare word.
std::size_t valueEnd(std::string_view s, std::size_t at) {
  if (s[at] == '"') {
    const std::size_t end = stringEnd(s, at);
    return end == std::string_view::npos ? s.size() : end;
  }
  if (s[at] == '{' || s[at] == '[') {
    int depth = 0;
    for (std::size_t i = at; i < s.size(); ++i) {
      if (s[i] == '"') {
        // Brackets inside strings must not count: in {"a":"}"} the depth would otherwise reach 0
        // one brace early.
        const std::size_t end = stringEnd(s, i);
        if (end == std::string_view::npos) return s.size();
        i = end - 1;
      } else if (s[i] == '{' || s[i] == '[') {
        ++depth;
      } else if ((s[i] == '}' || s[i] == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return s.size();
  }
  std::size_t i = at;
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !isSpace(s[i])) ++i;
  return i;
}

// Copies the text string by string; a closed string followed by a colon is a key. The member "pwd"
// : 123 comes out as "pwd" : ***, with the spacing kept and quotes put round the mark only if the
// value had them.
std::string redactJsonMembers(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '"') {
      out += s[i++];
      continue;
    }
    const std::size_t end = stringEnd(s, i);
    if (end == std::string_view::npos) {
      out.append(s.substr(i));
      break;
    }
    out.append(s.substr(i, end - i));
    std::size_t k = end;
    while (k < s.size() && isSpace(s[k])) ++k;
    // The key is passed without its quotes: end is one past the closing one, hence the 2.
    if (k < s.size() && s[k] == ':' && isSecretKey(s.substr(i + 1, end - i - 2))) {
      std::size_t v = k + 1;
      while (v < s.size() && isSpace(s[v])) ++v;
      out.append(s.substr(end, v - end));
      if (v < s.size()) {
        const bool quoted = s[v] == '"';
        if (quoted) out += '"';
        out += kRedactedMark;
        if (quoted) out += '"';
        i = valueEnd(s, v);
        continue;
      }
      i = v;
      continue;
    }
    i = end;
  }
  return out;
}

// A key must start at a word boundary and touch its '='. The value ends at '&', ';', a quote or
// white space, so pwd=abc&id=7 becomes pwd=***&id=7, and a quoted query string keeps its closing
// quote.
std::string redactPairs(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const bool starts = isWordChar(s[i]) && (i == 0 || !isWordChar(s[i - 1]));
    if (!starts) {
      out += s[i++];
      continue;
    }
    std::size_t e = i;
    while (e < s.size() && isWordChar(s[e])) ++e;
    out.append(s.substr(i, e - i));
    if (e < s.size() && s[e] == '=' && isSecretKey(s.substr(i, e - i))) {
      out += '=';
      out += kRedactedMark;
      std::size_t v = e + 1;
      while (v < s.size() && s[v] != '&' && s[v] != ';' && s[v] != '"' && !isSpace(s[v])) ++v;
      i = v;
      continue;
    }
    i = e;
  }
  return out;
}

}  // namespace

// Whole words are compared after normalising, so "open_id" matches "openid" while "filename" is
// not caught by "name"; the parts match anywhere, as in "loginTokenV2".
bool isSecretKey(std::string_view key) {
  const std::string k = normalise(key);
  for (std::string_view word : kSecretWords) {
    if (k == word) return true;
  }
  for (std::string_view part : kSecretParts) {
    if (k.find(part) != std::string::npos) return true;
  }
  return false;
}

nlohmann::ordered_json redacted(const nlohmann::ordered_json& value) {
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& v : value) out.push_back(redacted(v));
    return out;
  }
  if (!value.is_object()) return value;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, v] : value.items()) {
    // A secret member is replaced whole, even when it holds a record or list, so nothing below it
    // is walked.
    out[key] = isSecretKey(key) ? nlohmann::ordered_json(kRedactedMark) : redacted(v);
  }
  return out;
}

std::string redactText(std::string_view text) {
  // Most lines hold neither members nor pairs; leave them untouched and cheap.
  if (text.find('"') == std::string_view::npos && text.find('=') == std::string_view::npos) {
    return std::string(text);
  }
  return redactPairs(redactJsonMembers(text));
}

}  // namespace app
