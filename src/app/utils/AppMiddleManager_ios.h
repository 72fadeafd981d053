#pragma once
// The iOS bridge: operations become class-method calls on the host's bridge class with one keyed
// record (the keys of each row, in parameter order; values go out unchanged), with a fallback
// when the call fails. The host calls back through the script handler that init registers. Nine
// device values are asked once. The rows are in AppMiddleManager_ios.cpp; what they do not name
// answers as on the desktop.
#include <vector>

#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/bridge/BridgeTable.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app {

class AppMiddleManager_ios : public AppMiddleManager {
 public:
  static const bridge::Profile& profile();
  static const std::vector<bridge::KeyedMethod>& hostMethods() { return profile().keyedMethods(); }

  explicit AppMiddleManager_ios(bridge::IosStaticCall* backend);
};

}  // namespace app
