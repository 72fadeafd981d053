#pragma once
// The Android bridge: almost every operation is one static call on the host class "JNI" with the
// signature of its row, arguments converted to the signature's types and a fixed fallback when
// the call fails. Device values that cannot change during a run are asked once, a failed first
// call included. The rows are in AppMiddleManager_android.cpp; what they do not name answers as
// on the desktop.
#include <vector>

#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/bridge/BridgeTable.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app {

class AppMiddleManager_android : public AppMiddleManager {
 public:
  static const bridge::Profile& profile();
  // The host methods the game calls, with their signatures.
  static const std::vector<bridge::JniMethod>& hostMethods() { return profile().jniMethods(); }

  explicit AppMiddleManager_android(bridge::AndroidStaticCall* backend);
};

}  // namespace app
