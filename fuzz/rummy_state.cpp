// The card table's state file: never a crash, and a record it accepts prints back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/app/models/chess/rummy/RummyState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto table = rummy::parseStateTable(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  const auto record = rummy::readGameData(*table);
  if (record && rummy::readGameData(rummy::Json{{rummy::kGameDataKey, rummy::toJson(*record)}})->base != record->base)
    __builtin_trap();
  return 0;
}
