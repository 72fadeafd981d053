#pragma once
// The game's message bus: named messages, dispatched synchronously on the one game thread.
// Names match without regard to (ASCII) case. Every listener belongs to a MsgTarget; a target
// holds at most one listener per name and drops all of them when it is destroyed, so a dead
// target is never called.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace app {

using Payload = nlohmann::ordered_json;

// What a listener receives. `name` is the message name in upper case.
struct MsgEvent {
  std::string_view name;
  const Payload* payload = nullptr;  // null when the sender gave none

  bool hasMsg() const { return payload != nullptr; }
  // An absent payload reads as an empty record.
  const Payload& msg() const;
};

using MsgListener = std::function<void(const MsgEvent&)>;
using MsgHandle = std::uint64_t;

class MsgManager;

// Base of everything that listens on a bus (controllers, views, managers, scenes).
class MsgTarget {
 public:
  MsgTarget() = default;
  MsgTarget(const MsgTarget&) = delete;
  MsgTarget& operator=(const MsgTarget&) = delete;
  virtual ~MsgTarget();

  // Used in error texts about this target.
  virtual std::string msgTargetName() const { return "MsgTarget"; }

  // Number of names this target currently listens to, on any bus.
  std::size_t msgRegistrationCount() const { return msgEvent_.size(); }

 private:
  friend class MsgManager;
  // Keyed by bus and upper-case name, so unregistering ignores case as registering does.
  std::map<std::pair<MsgManager*, std::string>, MsgHandle> msgEvent_;
};

class MsgManager {
 public:
  using ErrorHook = std::function<void(std::string_view message)>;

  MsgManager();
  ~MsgManager();
  MsgManager(const MsgManager&) = delete;
  MsgManager& operator=(const MsgManager&) = delete;

  // The game's bus, which app_main builds (AppServices); used before that, a development
  // build stops with the service's name.
  static MsgManager& shared();

  // Registers `listener` as the target's listener of `name`. A second registration of a name the
  // target already holds replaces the first. An empty listener or an empty name registers nothing,
  // reports the error through the error hook and gives false.
  bool regMsg(MsgTarget& target, MsgListener listener, std::string_view name);
  // Removes the target's listener of `name` (any case); nothing when it holds none.
  void unregMsg(MsgTarget& target, std::string_view name);
  // Removes every listener the target holds on this bus.
  void unregAllMsg(MsgTarget& target);
  // Calls every listener of `name` before returning. A listener removed during the dispatch
  // before its turn is skipped; one registered during it hears only later messages. A listener
  // that throws is reported through the error hook and the others still run.
  void sendMsg(std::string_view name, const Payload* payload = nullptr);
  void sendMsg(std::string_view name, const Payload& payload) { sendMsg(name, &payload); }

  // Where registration errors and failing listeners are reported; empty restores the default
  // (the engine log).
  void setErrorHook(ErrorHook hook);

  std::size_t listenerCount(std::string_view name) const;

  static std::string upperName(std::string_view name);

 private:
  friend class MsgTarget;
  struct Entry {
    MsgListener listener;
    MsgTarget* target = nullptr;
    std::string name;  // upper case
    bool removed = false;
  };

  void removeHandle(MsgHandle handle);
  void reportError(std::string_view message) const;

  // Per upper-case name, listeners in registration order.
  std::unordered_map<std::string, std::map<MsgHandle, std::shared_ptr<Entry>>> listeners_;
  std::unordered_map<MsgHandle, std::shared_ptr<Entry>> byHandle_;
  MsgHandle nextHandle_ = 1;
  ErrorHook errorHook_;
};

void installService(MsgManager* bus);

// The four bus operations on the game's bus.
bool regMsg(MsgTarget& target, MsgListener listener, std::string_view name);
void unregMsg(MsgTarget& target, std::string_view name);
void unregAllMsg(MsgTarget& target);
void sendMsg(std::string_view name);
void sendMsg(std::string_view name, const Payload& payload);

}  // namespace app
