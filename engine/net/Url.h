#pragma once
// The little of URL syntax our clients need: scheme, host, port and the request target.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct Url {
  std::string scheme;  // lower case: "http", "https", "ws" or "wss"
  std::string host;    // lower case; an IPv6 literal without its brackets
  uint16_t port = 0;   // the scheme's default when the URL names none
  std::string target;  // path and query, at least "/"; the fragment is dropped

  bool isSecure() const { return scheme == "https" || scheme == "wss"; }
  bool isIpv6Literal() const { return host.find(':') != std::string::npos; }
  // The Host header: the port is left out when it is the scheme's default.
  std::string hostHeader() const;
};

// Refuses anything but http, https, ws and wss, user info, empty hosts, bad ports and bytes
// that have no place in a URL (controls, spaces, non-ASCII).
std::optional<Url> parseUrl(std::string_view text);

// An HTTP token (a method or a header name): visible ASCII without separators.
bool isHttpToken(std::string_view s);

}  // namespace engine::net
