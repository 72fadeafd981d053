/*
 * Forwards the game's calls to the launcher's managers, looking each one up through gLaunchMgr()
 * at the time of the call, so the facade holds no state of its own. Showing the update alert is
 * the exception: it goes out as a bus message.
 */
#include "src/launch/LaunchAppToLaunch.h"

#include "src/launch/LaunchManager.h"
#include "src/launch/models/update/UpdateManager.h"
#include "src/launch/utils/LaunchMsgManager.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"

namespace launch {

std::optional<app::LaunchValue> LaunchAppToLaunch::getGameParam() {
  return gLaunchMgr().getOnlineParamManager().getGameParams();
}

app::LaunchValue LaunchAppToLaunch::getSdkConfig() { return gLaunchMgr().getOnlineParamManager().getSdkData(); }

void LaunchAppToLaunch::setValueForKey(std::string_view key, app::LaunchValue value) {
  gLaunchMgr().getUserDefaultManager().setValueForKey(key, std::move(value));
}

app::LaunchValue LaunchAppToLaunch::getValueForKey(std::string_view key) {
  return gLaunchMgr().getUserDefaultManager().getValueForKey(key);
}

void LaunchAppToLaunch::checkUpdate(bool flag) {
  // The flag asks for a check of the player's own (the launch's check is automatic).
  gLaunchMgr().getUpdateManager().checkUpdate(flag ? CheckUpdateType::MANUAL : CheckUpdateType::AUTO);
}

void LaunchAppToLaunch::autoShowUpdateAlert() { sendLaunchMsg("e_app_auto_show_alert"); }

// Ownership of the new facade passes to the app layer. startLaunch calls this before the first
// scene, so the facade is in place before the game entry runs.
void installLaunchServices() {
  app::setAppToLaunch(std::make_unique<LaunchAppToLaunch>());
}

}  // namespace launch
