#pragma once
// What the managers of tasks, sign-in, invitations and mail share: the services they reach
// (the game socket, toasts, the server-corrected clock, the stores, the player record), each
// replaceable by a test, and the reply rule of their requests.
//
// Reply rule: code 200 changes the state (and the balance, where the reply carries `amount`);
// any other code changes nothing and, unless it is 300 (toasted by the request layer), shows the
// request's own toast; then the reply is broadcast with its code. A request that did not go out
// gets no reply and no broadcast.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"
#include "src/app/network/RequestBase.h"

namespace app {

class Manager;
class TodayManager;

// An empty member uses the running program's.
struct PlayerServices {
  using Value = nlohmann::ordered_json;
  // The game socket; false (and `reason`) when the request did not go out.
  std::function<bool(const Value& data, RequestBase::Callback callback, std::string_view name,
                     std::string* reason)>
      send;
  std::function<std::int64_t()> now;  // server-corrected seconds
  TodayManager* today = nullptr;
  Manager* registry = nullptr;
  AdAwardRegistry* awards = nullptr;

  // The player record {pid, amount, regTp, signTotal, signActRecDatas, groupTag, ...}.
  std::function<Value()> userData;
  std::function<void(const Value& props)> updUserProperty;
  // The per-player store, emptied when another player logs in on the device.
  std::function<Value(std::string_view key, const Value& fallback)> playerValue;
  std::function<void(std::string_view key, const Value& value)> setPlayerValue;
  // Called after another player logged in.
  std::function<void(std::function<void()> listener)> onPlayerChange;
  // The daily task counter of a cash reward received (task id).
  std::function<void(int taskId)> increaseDailyTaskData;
  // The statistics event of a completed task (task id, its text).
  std::function<void(const Value& taskId, const Value& desc)> taskCompleted;
};

class PlayerManagerBase : public ManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr int kCashItemId = 202;
  static constexpr std::string_view kFallbackGroup = "a";

  explicit PlayerManagerBase(PlayerServices services);
  ~PlayerManagerBase() override;
  PlayerManagerBase(const PlayerManagerBase&) = delete;
  PlayerManagerBase& operator=(const PlayerManagerBase&) = delete;

 protected:
  using ReplyHandler = std::function<void(int code, const Value& reply, const Value& sent)>;
  // Sends the request; its handler runs only while this manager lives.
  bool send(std::string_view name, Value data, ReplyHandler handler, std::string* reason = nullptr);
  // "<text>(code=N)" for a code other than 200 and 300.
  void toastFailure(int code, std::string_view text);
  void showToast(std::string_view text);
  void broadcast(std::string_view name, Value payload);
  // The reply's `amount` becomes the balance.
  void updateBalance(const Value& reply);
  void rewardStep();
  static Value cashItems(std::int64_t count);

  std::int64_t now() const;
  TodayManager& today() const;
  Manager& registry() const;
  AdAwardRegistry& awards() const;
  Value userData() const;
  std::string groupTag() const;
  // Rows of a table for the player's group, else for group "a", in table order.
  std::vector<Value> groupRows(const Value* table) const;
  const Value* configTable(std::string_view name);

  // Expires with the manager, for callbacks that may outlive it.
  std::weak_ptr<int> lifetime() const { return lifetime_; }

  PlayerServices services_;

 private:
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace app
