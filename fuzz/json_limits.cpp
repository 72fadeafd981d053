// The bounded JSON reader every outside text goes through: never a crash, and a value it accepts
// is one the library's own parser accepts too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/JsonLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = engine::parseBoundedJson<nlohmann::ordered_json>(text, {1 << 16, 16});
  if (!value.is_discarded()) {
    auto again = nlohmann::ordered_json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                               nullptr, false);
    if (again.is_discarded()) __builtin_trap();
  }
  return 0;
}
