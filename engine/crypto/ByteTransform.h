#pragma once
// The keyed byte transform of stored parameter files: each byte is shifted by the key byte at
// the same position, the key repeating over the whole input. Not encryption, only obfuscation.
#include <string>
#include <string_view>

namespace engine {

// out[j] = (in[j] - key[j mod L]) mod 256; an empty key leaves the data as it is.
std::string keyedByteDecode(std::string_view data, std::string_view key);
// The inverse: out[j] = (in[j] + key[j mod L]) mod 256.
std::string keyedByteEncode(std::string_view data, std::string_view key);

}  // namespace engine
