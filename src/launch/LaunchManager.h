#pragma once
// The launcher's registry gLaunchMgr: its managers by module path, each made and initialised on
// the first request and kept for the process, so the game still reaches them after the hand-over.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "src/launch/models/LaunchManagerBase.h"

namespace launch {

class LaunchAppMiddleManager;
class LaunchOnlineParamManager;
class LaunchUserDefaultManager;

namespace LaunchManagerPath {
inline constexpr std::string_view kHttp = "launch.network.LaunchHttpManager";
inline constexpr std::string_view kUserDefault = "launch.utils.LaunchUserDefaultManager";
inline constexpr std::string_view kOnlineParam = "launch.utils.LaunchOnlineParamManager";
inline constexpr std::string_view kUpdate = "launch.models.update.UpdateManager";
inline constexpr std::string_view kRegeng = "launch.models.regeng.RegengLaunchManager";
inline constexpr std::string_view kST = "launch.models.st.STManager";
}  // namespace LaunchManagerPath

class LaunchManager {
 public:
  // The manager of the path: made (T's default constructor) and initialised at the first
  // request, the kept one afterwards. Null when the path holds a manager of another type.
  template <class T>
  T* getManager(std::string_view path);
  bool hasManager(std::string_view path) const { return tmpManagers_.find(path) != tmpManagers_.end(); }
  // Clears and forgets the manager, so the next request makes a new one.
  void clearManager(std::string_view path);

  // The launcher's host bridge for the platform (see LaunchAppMiddleManager.h), initialised at
  // the first request.
  LaunchAppMiddleManager& getAppMiddleManager();
  LaunchUserDefaultManager& getUserDefaultManager();
  LaunchOnlineParamManager& getOnlineParamManager();

  // Tests: forget every manager without clearing it.
  void reset();

 private:
  std::map<std::string, std::shared_ptr<LaunchManagerBase>, std::less<>> tmpManagers_;
  bool bridgeReady_ = false;
};

LaunchManager& gLaunchMgr();

template <class T>
T* LaunchManager::getManager(std::string_view path) {
  if (auto it = tmpManagers_.find(path); it != tmpManagers_.end()) return dynamic_cast<T*>(it->second.get());
  auto made = std::make_shared<T>();
  // Kept before init, so a manager that asks for itself while starting gets this one.
  tmpManagers_.emplace(std::string(path), made);
  made->init();
  return made.get();
}

}  // namespace launch
