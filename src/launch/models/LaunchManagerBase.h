#pragma once
// Base of the launcher's managers (a class of its own, apart from the game's ManagerBase): a
// manager registers its launcher-bus listeners in initEventListener and drops them in clear.
#include <string>

#include "src/launch/utils/LaunchMsgManager.h"

namespace launch {

class LaunchManagerBase : public LaunchMsgTarget {
 public:
  ~LaunchManagerBase() override = default;
  std::string msgTargetName() const override { return "ManagerBase"; }

  virtual void init() { initEventListener(); }
  virtual void clear() { clearEventListener(); }
  virtual void initEventListener() {}
  void clearEventListener() { unregAllLaunchMsg(*this); }
};

}  // namespace launch
