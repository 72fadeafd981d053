// The launcher's readers of the resource server's texts: version texts compared for the
// app-package offer, and JSON values read with a fallback (the award list, the weighted address
// maps). None of them may crash or hang on any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/launch/utils/LaunchUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Two version texts, split at the first newline.
  const std::size_t cut = text.find('\n');
  const std::string_view a = text.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  (void)launch::LaunchUtils::versionToCode(a);
  (void)launch::LaunchUtils::compareVersion(a, b);
  const auto value = launch::LaunchUtils::jsonDecode(text, nullptr);
  launch::LaunchUtils::setRandomSource([](std::int64_t total) { return total; });
  (void)launch::LaunchUtils::getRandomWithWeightMap(value);
  return 0;
}
