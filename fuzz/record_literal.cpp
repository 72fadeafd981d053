// The data-only literal reader of the online switches.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/app/utils/RecordLiteral.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::parseRecordLiteral(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
