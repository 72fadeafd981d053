#include "src/app/utils/AppLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "engine/scene/Clock.h"
#include "src/app/utils/LogDump.h"
#include "src/app/utils/LogRedact.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/Utc8Time.h"

namespace app {
namespace {

const engine::Clock& systemClock() {
  static const engine::SystemClock clock;
  return clock;
}

// Appending, line-buffered, readable by the owner only (the log may hold player data).
std::FILE* openForAppend(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOLBF, 0);
  return f;
}

}  // namespace

AppLog& AppLog::shared() {
  static AppLog log;
  return log;
}

AppLog::AppLog() : folder_([] { return storeHost().userDataSavePath(); }) {}
AppLog::~AppLog() = default;

void AppLog::setClock(const engine::Clock* clock) {
  clock_ = clock;
  stampSecond_ = INT64_MIN;
}

void AppLog::setFolderProvider(std::function<std::string()> folder) {
  folder_ = folder ? std::move(folder) : [] { return storeHost().userDataSavePath(); };
}

void AppLog::setMaxLines(std::size_t lines) { maxLines_ = lines > 0 ? lines : 1; }

void AppLog::reset() {
  for (Channel* ch : {&app_, &st_}) {
    ch->file.reset();
    ch->path.clear();
    ch->lines = 0;
  }
  stampSecond_ = INT64_MIN;
}

std::int64_t AppLog::nowSeconds() const {
  return static_cast<std::int64_t>(std::floor((clock_ ? *clock_ : systemClock()).now()));
}

const std::string& AppLog::timeOfDay() {
  const std::int64_t now = nowSeconds();
  if (now != stampSecond_) {
    stampSecond_ = now;
    stamp_ = utc8::format("%H:%M:%S", now);
  }
  return stamp_;
}

std::FILE* AppLog::fileFor(Channel& ch) {
  if (ch.lines >= maxLines_) {
    ch.lines = 0;
    ch.file.reset();
    ch.path.clear();
  }
  ++ch.lines;  // counted even when the line is lost
  if (!kAppLogFile) return nullptr;
  if (!ch.file) {
    const std::string folder = folder_();
    if (folder.empty()) return nullptr;
    std::string path = folder + ch.prefix + utc8::format("%Y%m%d_%H%M_%S", nowSeconds()) + ".txt";
    ch.file.reset(openForAppend(path));
    if (!ch.file) return nullptr;
    ch.path = std::move(path);
  }
  return ch.file.get();
}

void AppLog::writeLine(std::string_view tag, std::string_view message) {
  std::FILE* f = fileFor(app_);
  if (!f) return;
  const std::string safe = redactText(message);
  const std::string& time = timeOfDay();
  std::fprintf(f, "[%s %.*s] %.*s\n", time.c_str(), static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(safe.size()), safe.data());
}

void AppLog::writeEvent(std::string_view message) {
  std::FILE* f = fileFor(st_);
  if (!f) return;
  const std::string safe = redactText(message);
  std::fprintf(f, "%.*s\n", static_cast<int>(safe.size()), safe.data());
}

namespace logdetail {

void writeDump(const nlohmann::ordered_json& value, std::string_view description, int nesting,
               const std::source_location& where) {
  AppLog& log = AppLog::shared();
  log.writeLine("APP", std::string("dump from: ") + where.file_name() + ":" +
                           std::to_string(where.line()));
  for (const std::string& line : dumpLines(value, description, nesting)) log.writeLine("APP", line);
}

}  // namespace logdetail

}  // namespace app
