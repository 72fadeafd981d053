/*
 * Registers, drops and sends messages on the bus shared with the host bridge. Each target keeps a
 * set of the names it holds there, and the functions here change bus and set together, since both
 * ways of unregistering work from that set.
 */
#include "src/launch/utils/LaunchMsgManager.h"

#include "src/app/utils/bridge/LaunchBus.h"

namespace launch {

app::MsgManager& launchMsgManager() { return app::bridge::launchBus(); }

bool regLaunchMsg(LaunchMsgTarget& target, MsgListener listener, std::string_view name) {
  // The bus goes first: when it refuses the listener, the target's names stay as they were.
  if (!launchMsgManager().regMsg(target, std::move(listener), name)) return false;
  // Another spelling of a held name replaced that listener on the bus: forget the old spelling.
  const std::string upper = app::MsgManager::upperName(name);
  // After "Ready" and then "READY" only "READY" is left, so unregistering "Ready" returns early
  // and the listener stays.
  std::erase_if(target.msgLaunchEvent_, [&](const std::string& n) { return app::MsgManager::upperName(n) == upper; });
  target.msgLaunchEvent_.emplace(name);
  return true;
}

void unregLaunchMsg(LaunchMsgTarget& target, std::string_view name) {
  auto it = target.msgLaunchEvent_.find(std::string(name));
  if (it == target.msgLaunchEvent_.end()) return;
  launchMsgManager().unregMsg(target, name);
  target.msgLaunchEvent_.erase(it);
}

void unregAllLaunchMsg(LaunchMsgTarget& target) {
  for (const auto& name : target.msgLaunchEvent_) launchMsgManager().unregMsg(target, name);
  target.msgLaunchEvent_.clear();
}

void sendLaunchMsg(std::string_view name) { launchMsgManager().sendMsg(name); }

void sendLaunchMsg(std::string_view name, const LaunchPayload& payload) {
  launchMsgManager().sendMsg(name, payload);
}

}  // namespace launch
