#pragma once
// The bridges' readings of the running game: the launcher's globals and store, and the online
// switches of the parameters manager.
#include "src/app/utils/bridge/GameReadings.h"

namespace app {

class ServiceReadings final : public GameReadings {
 public:
  std::optional<Value> userValue(std::string_view key) override;
  std::optional<Value> launchStoreValue(std::string_view key) override;
  std::string launchSrvPath() override;
  std::optional<std::int64_t> launchDeviceNo() override;
  int resVersion() override;
  bool onlineSwitch(std::string_view key) override;
};

}  // namespace app
