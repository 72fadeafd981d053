#pragma once
// The game core's one logging path. The core links nothing but the standard library, so the
// frame installs the log it writes to; until then lines go nowhere.
#include <string_view>

namespace game {

enum class LogLevel { Debug, Info, Warning, Error };

class IGameLog {
 public:
  virtual ~IGameLog() = default;
  virtual void write(LogLevel level, std::string_view tag, std::string_view message) = 0;
};

// The log of the process; null stops logging. The caller keeps it alive while installed.
void setGameLog(IGameLog* log);
void game_log(LogLevel level, std::string_view tag, std::string_view message);

}  // namespace game
