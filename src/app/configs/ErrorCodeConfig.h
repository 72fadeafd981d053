#pragma once
// Result codes of game-server replies with their messages. Only 200 is a success. Builds that are
// not release builds toast the message of a failing code; release builds never read the table.
#include <span>
#include <string_view>

namespace app {

struct ErrorCodeRow {
  int code;
  bool success;
  std::string_view message;
};

std::span<const ErrorCodeRow> ErrorCodeMap();
// The row of `code`, or null when the table has none.
const ErrorCodeRow* findErrorCode(int code);

}  // namespace app
