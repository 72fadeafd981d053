/*
 * Delivers named messages to registered listeners within the call that sends them. A registration
 * is recorded three times under one handle: by name for dispatch, by handle for removal, and in
 * the target's own map so either side can undo it when destroyed. removeHandle is the step that
 * keeps the three in agreement, and the other removal paths lead to it, except the bus destructor,
 * which only clears the targets' side. Handles grow by one, so the ordered map of a name runs in
 * registration order.
 */
#include "src/app/utils/MsgManager.h"

#include <exception>
#include <vector>

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {

// The empty record is static so that a reference to it can be returned.
const Payload& MsgEvent::msg() const {
  static const Payload kEmpty = Payload::object();
  return payload ? *payload : kEmpty;
}

MsgTarget::~MsgTarget() {
  // Copy first: removing a handle edits this map.
  auto records = msgEvent_;
  for (const auto& [key, handle] : records) {
    key.first->removeHandle(handle);
  }
}

MsgManager::MsgManager() = default;

MsgManager::~MsgManager() {
  // Targets that outlive this bus must not try to reach it later.
  for (auto& [handle, entry] : byHandle_) {
    if (entry->target) entry->target->msgEvent_.erase({this, entry->name});
  }
}

namespace {
ServiceSlot<MsgManager>& busSlot() {
  static ServiceSlot<MsgManager> slot("MsgManager");
  return slot;
}
}  // namespace

MsgManager& MsgManager::shared() { return busSlot().get(); }
void installService(MsgManager* bus) { busSlot().install(bus); }

// Changes only a to z, so the result does not depend on the locale and the bytes of other UTF-8
// letters stay as they are.
std::string MsgManager::upperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool MsgManager::regMsg(MsgTarget& target, MsgListener listener, std::string_view name) {
  if (!listener || name.empty()) {
    std::string text = "注册事件未实现 targetName ";
    text += target.msgTargetName();
    text += ", msgName ";
    text += name;
    text += " ";
    reportError(text);
    return false;
  }
  std::string upper = upperName(name);
  auto key = std::make_pair(this, upper);
  if (auto it = target.msgEvent_.find(key); it != target.msgEvent_.end()) {
    // The replacement gets a new handle, so it moves behind the name's other listeners in the
    // calling order.
    removeHandle(it->second);
  }
  auto entry = std::make_shared<Entry>();
  entry->listener = std::move(listener);
  entry->target = &target;
  entry->name = upper;
  MsgHandle handle = nextHandle_++;
  listeners_[upper].emplace(handle, entry);
  byHandle_.emplace(handle, std::move(entry));
  target.msgEvent_[std::move(key)] = handle;
  return true;
}

void MsgManager::unregMsg(MsgTarget& target, std::string_view name) {
  auto it = target.msgEvent_.find({this, upperName(name)});
  if (it != target.msgEvent_.end()) removeHandle(it->second);
}

void MsgManager::unregAllMsg(MsgTarget& target) {
  // removeHandle erases from the map walked here, so the handles are collected first. Records of
  // other buses stay.
  std::vector<MsgHandle> handles;
  for (const auto& [key, handle] : target.msgEvent_) {
    if (key.first == this) handles.push_back(handle);
  }
  for (MsgHandle handle : handles) removeHandle(handle);
}

// The local pointer keeps the entry, and with it the name used below, alive after both maps drop
// it. The flag tells a dispatch already holding this entry in its snapshot to skip it. An unknown
// handle does nothing.
void MsgManager::removeHandle(MsgHandle handle) {
  auto it = byHandle_.find(handle);
  if (it == byHandle_.end()) return;
  std::shared_ptr<Entry> entry = std::move(it->second);
  byHandle_.erase(it);
  entry->removed = true;
  if (entry->target) entry->target->msgEvent_.erase({this, entry->name});
  entry->target = nullptr;
  if (auto byName = listeners_.find(entry->name); byName != listeners_.end()) {
    byName->second.erase(handle);
    if (byName->second.empty()) listeners_.erase(byName);
  }
}

void MsgManager::sendMsg(std::string_view name, const Payload* payload) {
  std::string upper = upperName(name);
  auto it = listeners_.find(upper);
  if (it == listeners_.end()) return;
  // The listeners of this moment; each one stays alive until its call returns even if its target
  // is destroyed inside the call.
  std::vector<std::shared_ptr<Entry>> snapshot;
  snapshot.reserve(it->second.size());
  for (const auto& [handle, entry] : it->second) snapshot.push_back(entry);

  // The event's name views the local upper, and the payload is the caller's, so a listener must
  // copy what it keeps beyond the call.
  const MsgEvent event{upper, payload};
  for (const auto& entry : snapshot) {
    if (entry->removed) continue;
    try {
      entry->listener(event);
    } catch (const std::exception& e) {
      reportError("listener of " + upper + " failed: " + e.what());
    } catch (...) {
      reportError("listener of " + upper + " failed");
    }
  }
}

void MsgManager::setErrorHook(ErrorHook hook) { errorHook_ = std::move(hook); }

void MsgManager::reportError(std::string_view message) const {
  if (errorHook_) {
    errorHook_(message);
  } else {
    engine::log(engine::LogLevel::Error, "APP", message);
  }
}

std::size_t MsgManager::listenerCount(std::string_view name) const {
  auto it = listeners_.find(upperName(name));
  return it == listeners_.end() ? 0 : it->second.size();
}

bool regMsg(MsgTarget& target, MsgListener listener, std::string_view name) {
  return MsgManager::shared().regMsg(target, std::move(listener), name);
}
void unregMsg(MsgTarget& target, std::string_view name) {
  MsgManager::shared().unregMsg(target, name);
}
void unregAllMsg(MsgTarget& target) { MsgManager::shared().unregAllMsg(target); }
void sendMsg(std::string_view name) { MsgManager::shared().sendMsg(name, nullptr); }
void sendMsg(std::string_view name, const Payload& payload) {
  MsgManager::shared().sendMsg(name, &payload);
}

}  // namespace app
