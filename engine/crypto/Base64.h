#pragma once
// Base64 with the standard alphabet (RFC 4648 section 4), as HTTP bodies and signatures use it.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Padded with '='.
std::string base64Encode(std::string_view bytes);
// Padding is optional, but when present it must be right; whitespace or any other character
// outside the alphabet, or non-zero bits after the last byte, give nullopt.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
