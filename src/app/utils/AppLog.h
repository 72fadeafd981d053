#pragma once
// The debug log of builds that are not release builds: tagged lines "[HH:MM:SS TAG] message" in
// "<user-data folder>app_<%Y%m%d_%H%M_%S>.txt" and statistics event lines in "...st_<...>.txt",
// stamped at UTC+8 whatever the process zone, with a new file after 500000 lines; of each kind
// only the newest kKeptFiles files stay, older ones are removed when a new one opens. Lines never go
// to the console, and secrets are masked before they reach a file. Release builds compile every
// operation out (only the arguments are evaluated), so no log file is ever created there.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/SourceLocation.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/LogFormat.h"

namespace engine {
class Clock;
}

namespace app {

class AppLog {
 public:
  static constexpr std::size_t kMaxLines = 500000;
  static constexpr std::size_t kKeptFiles = 5;

  static AppLog& shared();
  AppLog();
  ~AppLog();
  AppLog(const AppLog&) = delete;
  AppLog& operator=(const AppLog&) = delete;

  // Null: the system clock.
  void setClock(const engine::Clock* clock);
  // The folder of the files; by default the host's user-data folder. An empty answer loses the
  // line (and the next line asks again).
  void setFolderProvider(std::function<std::string()> folder);
  void setMaxLines(std::size_t lines);
  // Closes both files and counts from zero again.
  void reset();

  void writeLine(std::string_view tag, std::string_view message);
  void writeEvent(std::string_view message);

  // Paths of the open files; empty while none is open.
  const std::string& logPath() const { return app_.path; }
  const std::string& eventPath() const { return st_.path; }

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Channel {
    std::string prefix;
    std::unique_ptr<std::FILE, CloseFile> file;
    std::string path;
    std::size_t lines = 0;
  };
  // Rolls and opens as needed; the open file, or null when the line is lost.
  std::FILE* fileFor(Channel& channel);
  std::int64_t nowSeconds() const;
  const std::string& timeOfDay();

  const engine::Clock* clock_ = nullptr;
  std::function<std::string()> folder_;
  std::size_t maxLines_ = kMaxLines;
  Channel app_{"app_", {}, {}, 0};
  Channel st_{"st_", {}, {}, 0};
  std::int64_t stampSecond_ = INT64_MIN;
  std::string stamp_;
};

namespace logdetail {

inline constexpr bool kEnabled = !kIsRelease && kAppLogFile;

void writeDump(const nlohmann::ordered_json& value, std::string_view description, int nesting,
               const engine::SourceLocation& where);

template <bool On>
void plain(std::string_view tag, std::string_view message) {
  if constexpr (kEnabled && On) AppLog::shared().writeLine(tag, message);
}

template <bool On, class... Args>
void formatted(std::string_view tag, LogFormat<std::type_identity_t<Args>...> format,
               const Args&... args) {
  if constexpr (kEnabled && On) AppLog::shared().writeLine(tag, formatLog<Args...>(format, args...));
}

template <bool On>
void dumpAs(const nlohmann::ordered_json& value, std::string_view description, int nesting,
            const engine::SourceLocation& where) {
  if constexpr (kEnabled && On) writeDump(value, description, nesting, where);
}

}  // namespace logdetail

// One line under the operation's tag. A lone message is written as it is (braces and percent
// signs included); with arguments the literal format's "{}" are filled in order.
#define JUNQI_LOG_TAG(fn, tag, on)                                                        \
  inline void fn(std::string_view message) { logdetail::plain<on>(tag, message); }        \
  template <class... Args>                                                                \
    requires(sizeof...(Args) > 0)                                                         \
  void fn(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {         \
    logdetail::formatted<on, Args...>(tag, format, args...);                              \
  }
JUNQI_LOG_TAG(print_app, "APP", kDebugApp)
JUNQI_LOG_TAG(printInfo, "INFO", kDebugInfo)
JUNQI_LOG_TAG(print_http, "HTTP", kDebugHTTP)
JUNQI_LOG_TAG(print_socket, "SOCKET", kDebugSocket)
JUNQI_LOG_TAG(print_manager, "MANAGER", kDebugManager)
JUNQI_LOG_TAG(print_st, "ST", kDebugST)
#undef JUNQI_LOG_TAG

// One line of the statistics event file: the message alone.
inline void printEvent(std::string_view message) {
  if constexpr (logdetail::kEnabled) AppLog::shared().writeEvent(message);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void printEvent(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {
  if constexpr (logdetail::kEnabled) AppLog::shared().writeEvent(formatLog<Args...>(format, args...));
}

// The dump of a value, written under "APP" whatever the operation's name, preceded by the
// caller's source location.
#define JUNQI_LOG_DUMP(fn, on)                                                              \
  inline void fn(const nlohmann::ordered_json& value, std::string_view description = "<var>", \
                 int nesting = 3,                                                           \
                 const engine::SourceLocation& where = engine::SourceLocation::current()) {   \
    logdetail::dumpAs<on>(value, description, nesting, where);                              \
  }
JUNQI_LOG_DUMP(dump, true)
JUNQI_LOG_DUMP(dump_app, kDebugApp)
JUNQI_LOG_DUMP(dump_http, kDebugHTTP)
JUNQI_LOG_DUMP(dump_socket, kDebugSocket)
JUNQI_LOG_DUMP(dump_manager, kDebugManager)
JUNQI_LOG_DUMP(dump_st, kDebugST)
#undef JUNQI_LOG_DUMP

}  // namespace app
