#pragma once
// XXTEA over byte strings, the variant the saved stores use: the data is read as 32-bit
// little-endian words (zero-padded), its byte length is appended as one more word, and the key
// is its first 16 bytes, zero-padded. A longer text key (32 hex characters) is therefore cut.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Empty data gives empty output; otherwise the result is a multiple of four bytes, at least 8.
std::string xxteaEncrypt(std::string_view data, std::string_view key);
// nullopt when the input cannot be a ciphertext of this variant or the stored length does not fit
// (a wrong key or corrupted bytes usually end here). Empty input gives empty output.
std::optional<std::string> xxteaDecrypt(std::string_view data, std::string_view key);

}  // namespace engine
