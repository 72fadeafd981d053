// The piece table "ChessConfig" as the server's configuration rows give it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "src/app/models/chess/xiangqi/ChessRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  const auto rows = xiangqi::chessConfigFromJson(json);
  if (rows && !xiangqi::validChessConfig(*rows)) std::abort();
  return 0;
}
