/*
 * Passes each message to one process-wide sink, which starts out as the standard error writer.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

void defaultSink(LogLevel level, std::string_view tag, std::string_view message) {
  // Indexed by the enum value, so the order must match LogLevel.
  static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
  std::fprintf(stderr, "[%s %.*s] %.*s\n", kNames[static_cast<int>(level)],
               static_cast<int>(tag.size()), tag.data(), static_cast<int>(message.size()),
               message.data());
}

LogSink& sink() {
  // Built on first use, so logging works even during static initialization elsewhere.
  static LogSink s = defaultSink;
  return s;
}

}  // namespace

void log(LogLevel level, std::string_view tag, std::string_view message) {
  sink()(level, tag, message);
}

void setLogSink(LogSink s) { sink() = s ? std::move(s) : LogSink(defaultSink); }

}  // namespace engine
