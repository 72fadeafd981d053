#include "src/launch/utils/LaunchAppMiddleManager_ios.h"

#include "src/app/utils/AppMiddleManager_ios.h"
#include "src/app/utils/bridge/CommonOps.h"

namespace launch {

namespace bridge = app::bridge;

// The game's iOS rows, but where the launcher's differ; the update operations answer as on the
// desktop except that nothing is downloaded.
const bridge::Profile& LaunchAppMiddleManager_ios::profile() {
  using bridge::keyed;
  static const bridge::Profile table = bridge::Profile::twin(
      bridge::HostForm::Keyed, app::AppMiddleManager_ios::profile(), sharedOperations(),
      {
          keyed("registerScriptHandler", "scriptHandler").reportsFailure("bug!", "LAUNCH"),
          keyed("device_getChannelId", "").cache(),
          keyed("device_getUUID", "").orElseBy(bridge::ops::afterCommonUdid, "ios_"),
          bridge::nothing("update_resumeDownload"),
      },
      &LaunchAppMiddleManager::profile());
  return table;
}

LaunchAppMiddleManager_ios::LaunchAppMiddleManager_ios(bridge::IosStaticCall* backend)
    : LaunchAppMiddleManager(profile(), {nullptr, backend}) {}

}  // namespace launch
