#pragma once
// MD5 digests, used for device ids, cache file names and request signatures.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

std::array<uint8_t, 16> md5Raw(std::string_view data);
// The digest as 32 lower-case hexadecimal digits, first byte first.
std::string md5Hex(std::string_view data);

}  // namespace engine
