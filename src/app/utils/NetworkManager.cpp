/*
 * Polls a network type on the global scheduler, compares it with the remembered one and sends a
 * bus message on a difference. The timer callback holds this object's address, so the destructor
 * stops the poll.
 */
#include "src/app/utils/NetworkManager.h"

#include "engine/scene/Director.h"
#include "src/app/configs/EventConfig.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {

NetworkManager::NetworkManager(TypeSource source) : source_(std::move(source)) {}

NetworkManager::~NetworkManager() { stopLinstener(); }

int NetworkManager::current() const { return source_ ? source_() : gAppMiddleMgr().app_getNetworkType(); }

int NetworkManager::getNetStatus() {
  if (!netStatus_) netStatus_ = current();
  return *netStatus_;
}

void NetworkManager::startLinstener() {
  if (isListening()) return;
  schedulerHandle_ = engine::Director::getInstance().getScheduler().scheduleGlobal(
      [this](float) { tick(); }, kPollInterval, true);
}

void NetworkManager::stopLinstener() {
  if (!isListening()) return;
  // The director may already be gone at shutdown; the handle is reset either way.
  if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(schedulerHandle_);
  schedulerHandle_ = engine::kInvalidTimer;
}

// When no type is known yet, getNetStatus asks for one now, so a first poll normally announces
// nothing. The new type is stored before sending, so listeners calling getNetStatus read it.
void NetworkManager::tick() {
  const int now = current();
  const int known = getNetStatus();
  if (known == now) return;
  netStatus_ = now;
  sendMsg(EVENT_NETWORK_STATUS_CHANGE, Payload{{"status", now}});
}

namespace {
ServiceSlot<NetworkManager>& pollSlot() {
  static ServiceSlot<NetworkManager> slot("gNetworkManager");
  return slot;
}
}  // namespace

NetworkManager& gNetworkManager() { return pollSlot().get(); }
void installService(NetworkManager* poll) { pollSlot().install(poll); }

}  // namespace app
