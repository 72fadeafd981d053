#pragma once
// The launcher's small helpers that the game also relies on.
#include <optional>
#include <string>
#include <string_view>

namespace launch::LaunchUtils {

// Undoes the keyed byte transform of the resource server's data files: byte j less key byte
// (j mod key length), modulo 256. None when the data or the key is absent.
std::optional<std::string> decodeByteData(std::optional<std::string_view> data,
                                          std::optional<std::string_view> key);

// 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

}  // namespace launch::LaunchUtils
