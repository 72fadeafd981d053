/*
 * Creates the launcher's managers on demand and hands out references to them, with the host bridge
 * kept outside the map and guarded by its own flag.
 */
#include "src/launch/LaunchManager.h"

#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"

namespace launch {

LaunchManager& gLaunchMgr() {
  // Never destroyed: its managers listen on buses and may hold pending saves at exit.
  static LaunchManager* registry = new LaunchManager();
  return *registry;
}

void LaunchManager::clearManager(std::string_view path) {
  auto it = tmpManagers_.find(path);
  if (it == tmpManagers_.end()) return;
  // This copy keeps the manager alive after the erase; as the entry is already gone, a request
  // made during clear() gets a new manager.
  auto manager = it->second;
  tmpManagers_.erase(it);
  manager->clear();
}

LaunchAppMiddleManager& LaunchManager::getAppMiddleManager() {
  LaunchAppMiddleManager& bridge = launchAppMiddleMgr();
  if (!bridgeReady_) {
    // Set before init, so a request for the bridge from within init does not start it again.
    bridgeReady_ = true;
    bridge.init();
  }
  return bridge;
}

LaunchUserDefaultManager& LaunchManager::getUserDefaultManager() {
  return *getManager<LaunchUserDefaultManager>(LaunchManagerPath::kUserDefault);
}

LaunchOnlineParamManager& LaunchManager::getOnlineParamManager() {
  return *getManager<LaunchOnlineParamManager>(LaunchManagerPath::kOnlineParam);
}

void LaunchManager::reset() {
  tmpManagers_.clear();
  bridgeReady_ = false;
}

}  // namespace launch
