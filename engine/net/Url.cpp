/*
 * Splits a URL into scheme, host, port and request target, and checks the pieces that end up in an
 * HTTP request. parseUrl() works from left to right and returns nullopt at the first part it
 * cannot accept, so a returned Url has a lower-case scheme and host, a port from 1 to 65535 and a
 * target that starts with '/'. hostHeader() puts host and port back together for the Host field.
 * It accepts the ws and wss schemes too, so a caller that wants only http has to check the scheme
 * itself.
 */
#include "engine/net/Url.h"

#include <algorithm>
#include <charconv>

namespace engine::net {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale as std::tolower would.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string toLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

uint16_t defaultPort(std::string_view scheme) {
  return (scheme == "https" || scheme == "wss") ? 443 : 80;
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

// GCC 12 at -O3 reports a false -Wrestrict in the inlined copy of "text" + std::string&&.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// The port is left out when it is the scheme's default. For https and host "::1", port 443 gives
// "[::1]" and port 8443 gives "[::1]:8443".
std::string Url::hostHeader() const {
  std::string out = isIpv6Literal() ? "[" + host + "]" : host;
  if (port != defaultPort(scheme)) out += ":" + std::to_string(port);
  return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// GCC 12 at -O3 reports a false -Wrestrict in the inlined copy of "text" + std::string&&.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::optional<Url> parseUrl(std::string_view text) {
  // Refuses spaces, control characters and non-ASCII bytes anywhere, so no line break can reach
  // the request line. The loop variable is unsigned so that bytes from 0x80 up compare as large,
  // not negative.
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f) return std::nullopt;
  }
  const auto schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  Url url;
  url.scheme = toLower(text.substr(0, schemeEnd));
  if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss") {
    return std::nullopt;
  }
  std::string_view rest = text.substr(schemeEnd + 3);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;

  std::string_view host, port;
  // An IPv6 address contains colons itself, so it must stand in brackets; host is stored without
  // them. After the ']' only a ':' and a port may follow.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
          return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.';
        })) {
      return std::nullopt;
    }
  } else {
    // Splits at the last colon. An unbracketed "::1" gives host ":" and port "1", and the host
    // check then rejects it.
    const auto colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) { return isHostChar(lower(c)); })) {
      return std::nullopt;
    }
  }
  url.host = toLower(host);

  url.port = defaultPort(url.scheme);
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit, so "80x" is caught by comparing end; 0 and 65536
    // are out of range.
    if (ec != std::errc{} || end != port.data() + port.size() || value == 0 || value > 65535) {
      return std::nullopt;
    }
    url.port = static_cast<uint16_t>(value);
  }

  // The fragment is dropped, as it is not sent to the server. "?q=1#top" becomes "/?q=1", and an
  // empty tail becomes "/".
  tail = tail.substr(0, tail.find('#'));
  url.target = tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
  return url;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Accepts a non-empty run of visible ASCII without separators. HttpClient checks methods and
// header names with it, so "X-Id" passes while "X Id" and "X:Id" do not.
bool isHttpToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c <= 0x20 || c >= 0x7f || std::string_view("()<>@,;:\\\"/[]?={}").find(char(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace engine::net
