/*
 * Connects the player-data managers to the socket, the player record, the stores and the toasts.
 * The constructor fills most empty services with calls to the running program's managers; the rest
 * are chosen at each use. A request passes through send, which turns the reply into plain objects
 * and gives it to the caller's handler. Handlers then combine updateBalance, toastFailure and
 * broadcast to apply the reply rule.
 */
#include "src/app/models/user/PlayerManagerBase.h"

#include "src/app/utils/Toasts.h"
#include "src/app/manager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"

namespace app {
namespace {

// The lambdas look up their manager when they run, so building a PlayerManagerBase does not create
// the user or task manager. The members send, now, today, registry and awards stay empty here and
// are resolved where they are used.
PlayerServices withDefaults(PlayerServices s) {
  using Value = PlayerServices::Value;
  if (!s.userData) s.userData = [] { return getUserManager().getUserData().toJson(); };
  if (!s.updUserProperty) s.updUserProperty = [](const Value& p) { getUserManager().updUserProperty(p); };
  if (!s.playerValue)
    s.playerValue = [](std::string_view key, const Value& fallback) {
      return getUserManager().getValueForKey(key, fallback);
    };
  if (!s.setPlayerValue)
    s.setPlayerValue = [](std::string_view key, const Value& value) { getUserManager().setValueForKey(key, value); };
  if (!s.onPlayerChange)
    s.onPlayerChange = [](std::function<void()> listener) {
      getUserManager().addPlayerChangeListener(std::move(listener));
    };
  if (!s.taskCompleted)
    s.taskCompleted = [](const Value& id, const Value& desc) { gKVSTMgr().stLETaskCompleted(id, desc); };
  if (!s.increaseDailyTaskData) s.increaseDailyTaskData = [](int taskId) { getTaskManager().increaseDailyTaskData(taskId); };
  return s;
}

}  // namespace

PlayerManagerBase::PlayerManagerBase(PlayerServices services) : services_(withDefaults(std::move(services))) {}
PlayerManagerBase::~PlayerManagerBase() = default;

bool PlayerManagerBase::send(std::string_view name, Value data, ReplyHandler handler, std::string* reason) {
  // A weak copy of the lifetime token lets the callback outlive the manager without keeping it
  // alive.
  std::weak_ptr<int> alive = lifetime_;
  RequestBase::Callback callback = [alive, handler = std::move(handler)](RequestBase& request) {
    if (alive.expired()) return;  // a reply that outlived its manager (tests make several)
    const Value& model = request.getResponseModel();
    // A reply without data is handled as an empty record.
    const Value reply = model.is_object() ? model : Value::object();
    const Value& sent = request.getRequestModel();
    // Both records reach the handler as objects, so it can search them without checking their type
    // first.
    handler(request.getCode(), reply, sent.is_object() ? sent : Value::object());
  };
  if (services_.send) return services_.send(data, std::move(callback), name, reason);
  return gSocketClient().sendGameServer(data, std::move(callback), name, reason);
}

// Callers may pass any code: 200 and the transport failure return silently, while 500 with the
// text "X" shows "X(code=500)".
void PlayerManagerBase::toastFailure(int code, std::string_view text) {
  if (code == NetCode::OK || code == NetCode::kTransportFailure) return;
  showToast(std::string(text) + "(code=" + std::to_string(code) + ")");
}

void PlayerManagerBase::showToast(std::string_view text) { toasts().showToast(text); }

void PlayerManagerBase::broadcast(std::string_view name, Value payload) { sendMsg(name, payload); }

// The amount is the new balance, not an addition to it. A missing or non-numeric amount leaves the
// record alone, but 0 is a number and is written.
void PlayerManagerBase::updateBalance(const Value& reply) {
  auto it = reply.find("amount");
  if (it == reply.end() || !it->is_number()) return;
  if (services_.updUserProperty) services_.updUserProperty(Value{{"amount", *it}});
}

void PlayerManagerBase::rewardStep() {
  if (services_.increaseDailyTaskData) services_.increaseDailyTaskData(1);  // kRecAmountRw
}

PlayerManagerBase::Value PlayerManagerBase::cashItems(std::int64_t count) {
  return Value::array({Value{{"id", kCashItemId}, {"count", count}}});
}

std::int64_t PlayerManagerBase::now() const {
  return services_.now ? services_.now() : KVTime::shared().GetCurrentTime();
}

TodayManager& PlayerManagerBase::today() const {
  return services_.today ? *services_.today : TodayManager::shared();
}

Manager& PlayerManagerBase::registry() const { return services_.registry ? *services_.registry : gMgr(); }

AdAwardRegistry& PlayerManagerBase::awards() const {
  return services_.awards ? *services_.awards : gAdAwardRegistry();
}

PlayerManagerBase::Value PlayerManagerBase::userData() const {
  Value data = services_.userData ? services_.userData() : Value::object();
  return data.is_object() ? data : Value::object();
}

std::string PlayerManagerBase::groupTag() const {
  std::string group = red::textOf(userData(), "groupTag");
  return group.empty() ? std::string(kFallbackGroup) : group;
}

// Groups are never mixed. A player of group "b" gets the "b" rows if the table has one, and the
// "a" rows only when it has none.
std::vector<PlayerManagerBase::Value> PlayerManagerBase::groupRows(const Value* table) const {
  std::vector<Value> rows;
  if (!table || !table->is_array()) return rows;
  for (const std::string& group : {groupTag(), std::string(kFallbackGroup)}) {
    for (const Value& row : *table)
      if (row.is_object() && red::textOf(row, "group_tag") == group) rows.push_back(row);
    if (!rows.empty()) break;
  }
  return rows;
}

// The result points at the registry's own table, not a copy; a missing table and one that is not
// an array both give null.
const PlayerManagerBase::Value* PlayerManagerBase::configTable(std::string_view name) {
  const Value* table = registry().getConfigs(name);
  return table && table->is_array() ? table : nullptr;
}

}  // namespace app
