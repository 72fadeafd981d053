#include "src/launch/utils/LaunchUtils.h"

#include "engine/crypto/ByteTransform.h"
#include "engine/crypto/Md5.h"

namespace launch::LaunchUtils {

std::optional<std::string> decodeByteData(std::optional<std::string_view> data,
                                          std::optional<std::string_view> key) {
  if (!data || !key) return std::nullopt;
  return engine::keyedByteDecode(*data, *key);
}

std::string md5(std::string_view text) { return engine::md5Hex(text); }

}  // namespace launch::LaunchUtils
