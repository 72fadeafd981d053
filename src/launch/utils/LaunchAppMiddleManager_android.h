#pragma once
// The launcher's Android bridge: static calls on the host class "JNI", the game's rows where
// both bridges have the operation, plus the app-package update operations.
#include <vector>

#include "src/app/utils/bridge/BridgeTable.h"
#include "src/app/utils/bridge/StaticCall.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

class LaunchAppMiddleManager_android : public LaunchAppMiddleManager {
 public:
  static const app::bridge::Profile& profile();
  static const std::vector<app::bridge::JniMethod>& hostMethods() { return profile().jniMethods(); }

  explicit LaunchAppMiddleManager_android(app::bridge::AndroidStaticCall* backend);
};

}  // namespace launch
