/*
 * Passes each log line to the installed log and drops it while none is installed.
 */
#include "src/app/models/game/GameLog.h"

namespace game {
namespace {

// The local static is set up on first use, whichever caller comes first.
IGameLog*& installed() {
  static IGameLog* log = nullptr;
  return log;
}

}  // namespace

void setGameLog(IGameLog* log) { installed() = log; }

void game_log(LogLevel level, std::string_view tag, std::string_view message) {
  if (IGameLog* log = installed()) log->write(level, tag, message);
}

}  // namespace game
