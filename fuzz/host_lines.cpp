// Lines the host app hands to the game's callbacks: "|"-separated fields, payment lines, JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/app/utils/AppMiddleCallbacks.h"
#include "src/app/utils/Utils.h"
#include "src/app/utils/bridge/HostLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  app::bridge::LineFault fault{};
  if (auto parsed = app::bridge::parseHostLine(line, &fault)) {
    app::adPayload(1, *parsed);
    app::videoPayload(*parsed);
  }
  app::bridge::redactHostLine(line);
  app::parsePayLine(line);
  app::utils::jsonDecode(line);
  return 0;
}
