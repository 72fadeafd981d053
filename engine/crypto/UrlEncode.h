#pragma once
// Percent-encoding of query and form values, and of file names in URL paths.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keeps the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~); every other byte becomes %XX
// with upper-case digits (so a space is %20, never '+').
std::string urlEncode(std::string_view text);
// The same for a "/"-separated path: each segment encoded, the separators kept. A file name of
// any bytes (spaces, CJK in UTF-8) so becomes a URL path that parseUrl takes.
std::string urlEncodePath(std::string_view path);
// Reverses urlEncode; '+' is taken literally. A '%' not followed by two hex digits gives nullopt.
std::optional<std::string> urlDecode(std::string_view text);

}  // namespace engine
