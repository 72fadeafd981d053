#pragma once
// The engine's one logging path. The sink is settable so the game can route lines to its own
// tagged log files (or drop them in release builds) and tests can capture them.
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

void log(LogLevel level, std::string_view tag, std::string_view message);
// Replaces the sink; an empty function restores the default (standard error).
void setLogSink(LogSink sink);

}  // namespace engine
