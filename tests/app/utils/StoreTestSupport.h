#pragma once
// Shared by the store and log tests: a fresh writable folder, the process time zone, a host
// with settable answers, and raw file access that goes around the code under test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/StoreHost.h"

namespace app::testing {

// A new empty folder that is the engine's writable path for the test's lifetime.
class TempWritableDir {
 public:
  TempWritableDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "junqi-stores-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    path_ += '/';
    engine::FileUtils::getInstance().reset();
    engine::FileUtils::getInstance().setWritablePath(path_);
  }
  ~TempWritableDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    engine::FileUtils::getInstance().reset();
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

class ProcessZone {
 public:
  explicit ProcessZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ProcessZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

class FakeHost final : public StoreHost {
 public:
  explicit FakeHost(std::string folder) : folder(std::move(folder)) {}
  std::string userDataSavePath() override { return folder; }
  std::string deviceName() override { return "Test Phone"; }
  int muteStatus() override { return mute; }
  void setDisplayStats(bool on) override { stats = on; }

  std::string folder;
  int mute = 0;
  std::optional<bool> stats;
};

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps the shared log out of the test's folder (it would otherwise hold a file open there).
class QuietLog {
 public:
  QuietLog() { quiet(); }
  ~QuietLog() {
    AppLog::shared().reset();
    AppLog::shared().setFolderProvider(nullptr);
    AppLog::shared().setClock(nullptr);
    AppLog::shared().setMaxLines(AppLog::kMaxLines);
  }
  static void quiet() {
    AppLog::shared().reset();
    AppLog::shared().setFolderProvider([] { return std::string(); });
  }
};

// Steps the director's clock; every store save runs from its timers.
inline void runFor(double seconds) { engine::Director::getInstance().runFor(seconds); }

}  // namespace app::testing
