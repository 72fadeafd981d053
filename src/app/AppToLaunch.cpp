#include "src/app/AppToLaunch.h"

namespace app {

namespace {
std::unique_ptr<AppToLaunch>& installed() {
  static std::unique_ptr<AppToLaunch> launcher = std::make_unique<AppToLaunch>();
  return launcher;
}
}  // namespace

LaunchGlobals& launchGlobals() {
  static LaunchGlobals globals;
  return globals;
}

void resetLaunchGlobals() { launchGlobals() = LaunchGlobals{}; }

void AppToLaunch::setValueForKey(std::string_view key, LaunchValue value) {
  store_.insert_or_assign(std::string(key), std::move(value));
}

std::optional<LaunchValue> AppToLaunch::storedValue(std::string_view key) const {
  auto it = store_.find(key);
  if (it == store_.end()) return std::nullopt;
  return it->second;
}

AppToLaunch& appToLaunch() { return *installed(); }

void setAppToLaunch(std::unique_ptr<AppToLaunch> launcher) {
  installed() = launcher ? std::move(launcher) : std::make_unique<AppToLaunch>();
}

}  // namespace app
