#pragma once
// What the host bridges read of the game: its user store, the launcher's store and globals and
// the online switches. app_main installs the one that reads the game's own; before that (and in
// the launcher, which runs without the game's services) the stand-in answers as a fresh install
// would: nothing stored, the packaged resource version, every switch off, and the launcher's
// store through the launcher's facade.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameReadings {
 public:
  using Value = nlohmann::ordered_json;

  virtual ~GameReadings() = default;
  // A value of the user store, or none when absent.
  virtual std::optional<Value> userValue(std::string_view key) = 0;
  // A value of the launcher's store, or none.
  virtual std::optional<Value> launchStoreValue(std::string_view key) = 0;
  // The launcher's globals LaunchSrvPath, LaunchDeviceNo and kResVersion.
  virtual std::string launchSrvPath() = 0;
  virtual std::optional<std::int64_t> launchDeviceNo() = 0;
  virtual int resVersion() = 0;
  // An online switch (getBoolValue of the parameters manager).
  virtual bool onlineSwitch(std::string_view key) = 0;
};

GameReadings& gameReadings();
// app_main's object (not owned); null takes it down.
void installService(GameReadings* readings);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<GameReadings> readings);

namespace bridge {

// The launcher points at the development server.
bool onDevServerPath();
std::int64_t userInt(std::string_view key, std::int64_t fallback);
std::string userText(std::string_view key, std::string fallback);

}  // namespace bridge

}  // namespace app
