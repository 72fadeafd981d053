#include "src/app/services/ServiceReadings.h"

#include "src/app/AppToLaunch.h"
#include "src/app/utils/OnlineParamManager.h"

namespace app {

// The game hands the bridges none of its user store yet: the stored debug channel, pid and
// launch from the game centre stay unanswered, as on a fresh install.
std::optional<GameReadings::Value> ServiceReadings::userValue(std::string_view) { return std::nullopt; }

std::optional<GameReadings::Value> ServiceReadings::launchStoreValue(std::string_view key) {
  Value v = appToLaunch().getValueForKey(key);
  if (v.is_null()) return std::nullopt;
  return v;
}

std::string ServiceReadings::launchSrvPath() { return launchGlobals().srvPath; }
std::optional<std::int64_t> ServiceReadings::launchDeviceNo() { return launchGlobals().deviceNo; }
int ServiceReadings::resVersion() { return launchGlobals().resVersion; }
bool ServiceReadings::onlineSwitch(std::string_view key) { return gParamsManager().getBoolValue(key); }

}  // namespace app
