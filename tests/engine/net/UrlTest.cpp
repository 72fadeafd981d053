/*
 * Checks parseUrl with two tables, one of addresses that must split into exact parts and one of
 * addresses that must give no result at all.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace engine::net {
namespace {

struct Parsed {
  const char* text;
  const char* scheme;
  const char* host;
  uint16_t port;
  const char* target;
  const char* hostHeader;
};

TEST(UrlTest, SplitsWhatTheClientsNeed) {
  const Parsed cases[] = {
      {"http://example.com", "http", "example.com", 80, "/", "example.com"},
      {"https://Example.COM/a/b?x=1&y=2", "https", "example.com", 443, "/a/b?x=1&y=2", "example.com"},
      {"HTTP://h:8080/p#frag", "http", "h", 8080, "/p", "h:8080"},
      {"http://h?only=query", "http", "h", 80, "/?only=query", "h"},
      {"https://h:443/", "https", "h", 443, "/", "h"},
      {"ws://127.0.0.1:9001/socket", "ws", "127.0.0.1", 9001, "/socket", "127.0.0.1:9001"},
      {"wss://[::1]:8443/x", "wss", "::1", 8443, "/x", "[::1]:8443"},
      {"wss://[::1]/x", "wss", "::1", 443, "/x", "[::1]"},
      {"http://h/%E4%B8%AD?q=%20", "http", "h", 80, "/%E4%B8%AD?q=%20", "h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parseUrl(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
    EXPECT_EQ(url->hostHeader(), c.hostHeader);
  }
}

// Covers missing or unsupported schemes, empty hosts, ports outside 1 to 65535, user info, and raw
// spaces, line breaks or non-ASCII bytes.
TEST(UrlTest, RefusesWhatItCannotUseSafely) {
  const char* cases[] = {
      "",
      "example.com/path",
      "ftp://example.com/",
      "file:///etc/passwd",
      "javascript://x",
      "http://",
      "http:///path",
      "http://:80/",
      "http://h:/",
      "http://h:0/",
      "http://h:65536/",
      "http://h:12ab/",
      "http://user:pw@h/",
      "http://h /",
      "http://h/a b",
      "http://h/\r\nX: y",
      "http://h\xE4/",
      "http://[::1/",
      "http://[::1]x/",
      "http://[zz]/",
      "http://h%2f/",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parseUrl(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace engine::net
