#pragma once
// The launcher's iOS bridge: class-method calls with keyed records on the host's bridge class,
// the game's rows where both bridges have the operation. The update operations do nothing here
// (the store updates the app); support and install answer true.
#include <vector>

#include "src/app/utils/bridge/BridgeTable.h"
#include "src/app/utils/bridge/StaticCall.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

class LaunchAppMiddleManager_ios : public LaunchAppMiddleManager {
 public:
  static const app::bridge::Profile& profile();
  static const std::vector<app::bridge::KeyedMethod>& hostMethods() { return profile().keyedMethods(); }

  explicit LaunchAppMiddleManager_ios(app::bridge::IosStaticCall* backend);
};

}  // namespace launch
