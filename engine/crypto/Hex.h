#pragma once
// Hexadecimal text of byte strings (digests, signatures, test vectors).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Two lower-case digits per byte.
std::string hexEncode(std::string_view bytes);
// Accepts either case; an odd length or a non-hex character gives nullopt.
std::optional<std::string> hexDecode(std::string_view hex);

}  // namespace engine
