#include "src/launch/LaunchManager.h"

#include "src/launch/models/regeng/RegengLaunchManager.h"
#include "src/launch/models/st/STManager.h"
#include "src/launch/models/update/UpdateManager.h"
#include "src/launch/network/LaunchHttpManager.h"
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
  auto manager = it->second;
  tmpManagers_.erase(it);
  manager->clear();
}

LaunchHttpManager& LaunchManager::getHttpManager() {
  return *getManager<LaunchHttpManager>(LaunchManagerPath::kHttp);
}

STManager& LaunchManager::getSTManager() { return *getManager<STManager>(LaunchManagerPath::kST); }

UpdateManager& LaunchManager::getUpdateManager() {
  return *getManager<UpdateManager>(LaunchManagerPath::kUpdate);
}

LaunchAppMiddleManager& LaunchManager::getAppMiddleManager() {
  LaunchAppMiddleManager& bridge = launchAppMiddleMgr();
  if (!bridgeReady_) {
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

RegengLaunchManager& LaunchManager::getRegengManager() {
  return *getManager<RegengLaunchManager>(LaunchManagerPath::kRegeng);
}

void LaunchManager::reset() {
  tmpManagers_.clear();
  bridgeReady_ = false;
}

}  // namespace launch
