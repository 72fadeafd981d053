/*
 * Subscribes to four bus messages and turns them into calls of empty hooks that a subclass
 * overrides. Both socket messages end in didDisconnectedSocket, so a subclass cannot tell them
 * apart there. clear undoes the bus subscriptions first, then detaches the publishers.
 */
#include "src/app/models/ManagerBase.h"

#include "src/app/configs/EventConfig.h"

namespace app {

void ManagerBase::init() { initEventListener(); }

void ManagerBase::initEventListener() {
  regMsg(*this, [this](const MsgEvent& e) { handleChangeDay(e); }, EVENT_CHANGE_DAY);
  regMsg(*this, [this](const MsgEvent& e) { handleSocketConnectFail(e); }, EVENT_SOCKET_CLOSE);
  regMsg(*this, [this](const MsgEvent& e) { handleSocketConnectError(e); }, EVENT_SOCKET_CONNECT_FAIL);
  regMsg(*this, [this](const MsgEvent& e) { handleHttpRequestFail(e); }, EVENT_HTTP_REQUEST_FAIL);
}

void ManagerBase::clear() {
  clearEventListener();
  clearPublishListener();
}

void ManagerBase::clearEventListener() { unregAllMsg(*this); }

void ManagerBase::clearPublishListener() {
  // The list holds weak pointers, so a publisher destroyed earlier fails to lock and is passed
  // over.
  for (const std::weak_ptr<Publisher>& weak : publisherArr_) {
    if (std::shared_ptr<Publisher> publisher = weak.lock()) publisher->clearEventListener();
  }
  publisherArr_.clear();
}

void ManagerBase::handleChangeDay(const MsgEvent&) { didChangeDay(); }
void ManagerBase::handleSocketConnectError(const MsgEvent&) { didDisconnectedSocket(); }
void ManagerBase::handleSocketConnectFail(const MsgEvent&) { didDisconnectedSocket(); }

void ManagerBase::handleHttpRequestFail(const MsgEvent& event) {
  const Payload& msg = event.msg();
  // Just a boolean true reaches the hook: 1, "true", a missing field or a non-object payload is
  // ignored.
  auto it = msg.is_object() ? msg.find("needDisconnect") : msg.end();
  if (it != msg.end() && it->is_boolean() && it->get<bool>()) didDisconnectedHttp();
}

}  // namespace app
