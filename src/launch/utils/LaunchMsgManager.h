#pragma once
// The launcher's bus: the very bus the host bridge posts its update reports on
// (app::bridge::launchBus()), never the game's. Names match without regard to case; a target
// keeps the names exactly as it registered them, and unregLaunchMsg finds a listener only under
// that name.
#include <set>
#include <string>
#include <string_view>

#include "src/app/utils/MsgManager.h"

namespace launch {

using app::MsgEvent;
using app::MsgListener;
using LaunchPayload = app::Payload;

// Base of everything that listens on the launcher bus (managers, scenes, views). Destroying it
// drops its listeners.
class LaunchMsgTarget : public app::MsgTarget {
 public:
  std::string msgTargetName() const override { return "LaunchMsgTarget"; }
  // msgLaunchEvent_: the names as registered.
  const std::set<std::string>& launchMsgNames() const { return msgLaunchEvent_; }

 private:
  friend bool regLaunchMsg(LaunchMsgTarget&, MsgListener, std::string_view);
  friend void unregLaunchMsg(LaunchMsgTarget&, std::string_view);
  friend void unregAllLaunchMsg(LaunchMsgTarget&);
  std::set<std::string> msgLaunchEvent_;
};

// The bus itself.
app::MsgManager& launchMsgManager();

bool regLaunchMsg(LaunchMsgTarget& target, MsgListener listener, std::string_view name);
void unregLaunchMsg(LaunchMsgTarget& target, std::string_view name);
void unregAllLaunchMsg(LaunchMsgTarget& target);
void sendLaunchMsg(std::string_view name);
void sendLaunchMsg(std::string_view name, const LaunchPayload& payload);

}  // namespace launch
