/*
 * Writes the debug log and the event lines to two files, each with its own Channel. Both writers
 * first ask fileFor for the open file; it counts the line, rolls at maxLines_, opens on demand and
 * prunes old files, and a null answer drops the line. The text then passes through redactText
 * before it is printed. Clock and folder can be replaced, but a file already open keeps its name
 * until it rolls or reset closes it.
 */
#include "src/app/utils/AppLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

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
  // fdopen takes over fd only when it succeeds, so on failure it is closed here.
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOLBF, 0);
  return f;
}

// "<prefix>YYYYMMDD_HHMM_SS.txt": names sort by time.
bool isLogName(const std::string& name, const std::string& prefix) {
  // A 0 in the shape accepts any digit and the other characters must match exactly, which keeps
  // removeOldFiles away from files named differently.
  static constexpr std::string_view kShape = "00000000_0000_00.txt";
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = name[prefix.size() + i];
    if (kShape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != kShape[i]) return false;
  }
  return true;
}

// Removes all but the newest `kept` files of the kind; the folder's other files stay.
void removeOldFiles(const std::string& folder, const std::string& prefix, std::size_t kept) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (isLogName(name, prefix) && entry.is_regular_file(ec)) names.push_back(std::move(name));
  }
  if (names.size() <= kept) return;
  std::sort(names.begin(), names.end());
  // Names sort oldest first. With 7 files and 5 kept, i takes 0 and 1, so two go.
  for (std::size_t i = 0; i + kept < names.size(); ++i)
    std::filesystem::remove(std::filesystem::path(folder) / names[i], ec);
}

}  // namespace

AppLog& AppLog::shared() {
  static AppLog log;
  return log;
}

// The folder is looked up when a file opens, not at construction.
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
  // Formatting runs once per second; lines within the same second share stamp_.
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
    // The prefix is joined directly, so the folder must end in a separator.
    std::string path = folder + ch.prefix + utc8::format("%Y%m%d_%H%M_%S", nowSeconds()) + ".txt";
    ch.file.reset(openForAppend(path));
    if (!ch.file) return nullptr;
    ch.path = std::move(path);
    removeOldFiles(folder, ch.prefix, kKeptFiles);
  }
  return ch.file.get();
}

void AppLog::writeLine(std::string_view tag, std::string_view message) {
  std::FILE* f = fileFor(app_);
  if (!f) return;
  const std::string safe = redactText(message);
  const std::string& time = timeOfDay();
  // A string_view need not end in a zero byte, hence the explicit lengths.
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
               const engine::SourceLocation& where) {
  AppLog& log = AppLog::shared();
  log.writeLine("APP", std::string("dump from: ") + where.file_name() + ":" +
                           std::to_string(where.line()));
  // Each dump line counts on its own, so a long dump may run on into the next file.
  for (const std::string& line : dumpLines(value, description, nesting)) log.writeLine("APP", line);
}

}  // namespace logdetail

}  // namespace app
