// The manager itself, its configuration, and the withdraw tiers with their cash-out requests.
#include "src/app/models/user/RedManager.h"

#include <random>

#include "src/app/utils/Toasts.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"

namespace app {

using red::intOf;

namespace {

// Null means there are no totals to use yet: the matchTotal default then answers 0 and the
// setMatchTotals default drops what it was given.
game::MatchTotal* matchTotals() {
  // The game manager exists once the match services installed it.
  if (!gMgr().hasModule(ManagerPath::kGame)) return nullptr;
  game::GameManager* game = gMgr().getGameManager();
  return game ? &game->getMatchTotal() : nullptr;
}

// The running program's services, for each member the caller left empty.
RedServices withDefaults(RedServices s) {
  // Each default looks its manager up when it is called, not when it is installed. The members
  // send, now, random, today, registry and awards are not filled here; the methods that need them
  // choose between the given one and the program's own.
  if (!s.userData) s.userData = [] { return getUserManager().getUserData().toJson(); };
  if (!s.updUserProperty) s.updUserProperty = [](const RedServices::Value& p) { getUserManager().updUserProperty(p); };
  if (!s.setOnceOpt) s.setOnceOpt = [](int v) { getUserManager().setOnceOpt(v); };
  if (!s.setAlipayData)
    s.setAlipayData = [](const std::string& account, const std::string& name) {
      getUserManager().setAlipayData({{"account", account}, {"name", name}});
    };
  if (!s.vemoDeviceInfo) s.vemoDeviceInfo = [] { return getUserManager().getVemoDeviceInfo(); };
  if (!s.chbcTester) s.chbcTester = [](int position) { return getUserManager().getUserBoolCHBCTester(position); };
  if (!s.registerDay) s.registerDay = [] { return getUserManager().getRegisterDay(); };
  if (!s.setRecordTotal)
    s.setRecordTotal = [](int group, std::int64_t total) {
      // The group picks the field that takes the total: 5 with a total of 7 writes sign_total 7, 2
      // writes ad_total, and 1 sets rdTotal directly on the record. Any other group is ignored.
      UserManager& user = getUserManager();
      if (group == 5) user.updUserProperty({{"sign_total", total}});
      else if (group == 2) user.updUserProperty({{"ad_total", total}});
      else if (group == 1) user.getUserData().rdTotal = total;
    };
  // The record keeps the videos watched until the ad manager counts them itself.
  if (!s.adTotal) s.adTotal = [] { return static_cast<int>(getUserManager().getUserData().adTotal); };
  if (!s.matchTotal)
    s.matchTotal = [] {
      game::MatchTotal* totals = matchTotals();
      return totals ? totals->total : 0;
    };
  if (!s.setMatchTotals)
    s.setMatchTotals = [](const RedServices::Value& v) {
      game::MatchTotal* totals = matchTotals();
      if (!totals) return;
      // Each total changes only when the reply carries a number for it, so a partial reply keeps
      // the others as they were.
      if (red::hasNumber(v, "match_total")) totals->total = static_cast<int>(intOf(v, "match_total"));
      if (red::hasNumber(v, "match_win_total")) totals->winTotal = static_cast<int>(intOf(v, "match_win_total"));
      if (red::hasNumber(v, "match_tie_total")) totals->tieTotal = static_cast<int>(intOf(v, "match_tie_total"));
    };
  if (!s.increaseDailyTaskData) s.increaseDailyTaskData = [](int taskId) { getTaskManager().increaseDailyTaskData(taskId); };
  return s;
}

}  // namespace

RedManager::RedManager(RedServices services) : services_(withDefaults(std::move(services))) {}
RedManager::~RedManager() = default;

// The tables are read before the data built from them is dropped, so the first use after init
// builds from the new rows. The award handlers come last, when the manager is ready to serve them.
void RedManager::init() {
  ManagerBase::init();
  initConfig();
  initData();
  registerAwards();
}

void RedManager::clear() {
  awards_.clear();
  ManagerBase::clear();
}

// These are the positions that registerAwards handles. The two are kept in step by hand: a
// position added to or removed from one needs the same change in the other.
const std::vector<int>& RedManager::awardPositions() {
  static const std::vector<int> positions = {92, 101, 100, 102, 79, 112, 104, 108, 115};
  return positions;
}

// Ties each ad position to the request that claims its reward. The handlers capture this manager,
// so the registrations are kept in awards_ and dropped with it or by clear.
void RedManager::registerAwards() {
  AdAwardRegistry& table = services_.awards ? *services_.awards : gAdAwardRegistry();
  // Emptied first, so that a second init does not leave two entries for each position in the list.
  awards_.clear();
  awards_.push_back(table.add(92, "RcNewPlayerAmount", [this](const Value&) { requestRegisterRw(); }));
  awards_.push_back(table.add(101, "GetAmountBoxReward", [this](const Value&) { requestRecRdBoxRw(); }));
  awards_.push_back(table.add(100, "GetLuckDrawReward", [this](const Value&) { requestRecRdDrawRw(); }));
  // Positions 102, 79 and 112 claim through the same request and differ in the second argument:
  // 102 passes 1, 79 passes 0, and 112 takes the award's own "result", with -1 as the fallback.
  awards_.push_back(
      table.add(102, "RcCompleteMatchReward", [this](const Value&) { requestRcCompleteMatchReward(102, 1); }));
  awards_.push_back(
      table.add(79, "RcCompleteMatchReward", [this](const Value&) { requestRcCompleteMatchReward(79, 0); }));
  awards_.push_back(table.add(112, "RcCompleteMatchReward", [this](const Value& award) {
    requestRcCompleteMatchReward(112, static_cast<int>(intOf(award, "result", -1)));
  }));
  awards_.push_back(table.add(104, "RcMatchDelayAmount", [this](const Value&) { requestRecMatchDelayAmount(); }));
  awards_.push_back(table.add(108, "RcMatchAmountChessReward", [this](const Value&) { requestRecAmountChessRw(); }));
  awards_.push_back(table.add(115, "RcTaskFreeReward", [this](const Value& award) {
    requestGetWumkTaskReward(static_cast<int>(intOf(award, "group")));
  }));
}

// Copies the tables and parameters out of the registry, so later changes there show only after
// another call. A table that is missing or not an array becomes an empty one, which lets the
// readers loop without checks. The tier list that getCwdDatas caches is not rebuilt here; initData
// has to drop it.
void RedManager::initConfig() {
  Manager& reg = registry();
  const Value* withdraw = reg.getConfigs("withdraw_opt");
  cwdConfigs_ = withdraw && withdraw->is_array() ? *withdraw : Value::array();
  rdRmbDataDict_.clear();
  for (const Value& row : cwdConfigs_) {
    // Rows that are not objects stay in cwdConfigs_ but get no key, which is why getCwdDatas has
    // to skip them again.
    if (!row.is_object()) continue;
    // A later row with the same key replaces an earlier one.
    rdRmbDataDict_.insert_or_assign(
        tierKey(red::textOf(row, "group_tag"), intOf(row, "opt_id"), intOf(row, "wd_total")), row);
  }
  const Value* draw = reg.getConfigs("luck_draw");
  rdDrawConfigs_ = draw && draw->is_array() ? *draw : Value::array();
  const Value* delay = reg.getConfigs("delay_config");
  delayConfig_.reset();
  // Only the first row counts; without one the optional stays unset, which tells "no
  // configuration" from a row of zeros.
  if (delay && delay->is_array() && !delay->empty() && delay->front().is_object()) delayConfig_ = delay->front();
  const Value* freeTask = reg.getConfigs("wd_free_task");
  wumkSecondRdTable_ = freeTask && freeTask->is_array() ? *freeTask : Value::array();
  const Value* actTask = reg.getConfigs("withdraw_activity_task");
  wumkRdTable_ = actTask && actTask->is_array() ? *actTask : Value::array();

  // The fallback is given both to the lookup and to the conversion, so 7200 covers a missing
  // parameter as well as an unusable value.
  recoverTime_ = red::intValue(reg.getSettingParam("amount_box", "recover_time", 7200), 7200);
  delayGotLimit_ = static_cast<int>(red::intValue(reg.getSettingParam("match", "d_rc_delay_amount_max_total", 0), 0));
  rdChessLimit_ = static_cast<int>(red::intValue(reg.getSettingParam("match", "d_rc_amount_chess_max_total", 0), 0));
  // The pair stays {1, 2} unless the parameter is an array that starts with two numbers: [3] is
  // ignored as a whole, while [3, 5, 9] gives {3, 5}.
  rdChessNums_ = {1, 2};
  Value counts = reg.getSettingParam("match", "amount_chess_a_counts", Value::array({1, 2}));
  if (counts.is_array() && counts.size() >= 2 && counts[0].is_number() && counts[1].is_number())
    rdChessNums_ = {static_cast<int>(red::intValue(counts[0], 1)), static_cast<int>(red::intValue(counts[1], 2))};
  signInsideTime_ = red::intValue(reg.getSettingParam("sign_activity", "inside_ct", 0), 0);
  wdSecondEndTime_ = red::intValue(reg.getSettingParam("wd_free_task", "activity_tger_expire_sec", 0), 0);

  rdChessWeights_.clear();
  Value weights = reg.getClientParam("rdchess", "weights", Value::object());
  if (weights.is_object()) {
    for (const auto& [key, weight] : weights.items()) {
      // JSON object keys are text, so the kind is parsed from it. An entry with an unreadable key
      // or a weight that is not a number is left out and does not spoil the others.
      std::optional<std::int64_t> kind = red::digitsValue(key);
      if (!kind || !weight.is_number()) continue;
      rdChessWeights_[static_cast<int>(*kind)] = static_cast<int>(red::intValue(weight, 0));
    }
  }
  rdChessMTotal_ = static_cast<int>(red::intValue(reg.getClientParam("rdchess", "match_total", 0), 0));
  Value chbc = reg.getClientParam("rdforce", "chbc", Value::object());
  rdRejectLimitConf_ = chbc.is_object() ? chbc : Value::object();

  rdDrawData_ = Value::object();
}

// Forgets what was received or derived, so the next use starts afresh. The tier list and its index
// go together, because the index holds positions in that list.
void RedManager::initData() {
  rdBoxData_.reset();
  actAwardData_.reset();
  cwdOptDatas_.reset();
  cwdOptDict_.clear();
}

// Registers the module on first use, so callers need not care whether it exists yet.
RedManager& getRedManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kRed)) reg.addManagerModule<RedManager>(ManagerPath::kRed);
  return *reg.getManager<RedManager>(ManagerPath::kRed);
}

// ---------------------------------------------------------------- services

std::int64_t RedManager::now() const {
  return services_.now ? services_.now() : KVTime::shared().GetCurrentTime();
}

// A given source wins, which makes draws repeatable in a test. Otherwise one generator is seeded
// on first use and kept, so later draws continue its sequence instead of starting a new one.
game::IGameRandom& RedManager::random() {
  if (services_.random) return *services_.random;
  if (!random_) random_ = std::make_shared<game::SeededGameRandom>(std::random_device{}());
  return *random_;
}

TodayManager& RedManager::today() const { return services_.today ? *services_.today : TodayManager::shared(); }
Manager& RedManager::registry() const { return services_.registry ? *services_.registry : gMgr(); }

// Asks for the record on each call and never caches it, so a new login shows at once. Anything but
// an object becomes an empty one.
RedManager::Value RedManager::userData() const {
  Value data = services_.userData ? services_.userData() : Value::object();
  return data.is_object() ? data : Value::object();
}

std::string RedManager::groupTag() const {
  std::string group = red::textOf(userData(), "groupTag");
  return group.empty() ? std::string(kFallbackGroup) : group;
}

std::int64_t RedManager::playerId() const { return intOf(userData(), "pid"); }

// A key not yet set today counts as 0.
int RedManager::todayCount(std::string_view key) const {
  return static_cast<int>(red::intValue(today().getValueForKey(key, 0), 0));
}

void RedManager::setTodayCount(std::string_view key, int count) { today().setValueForKey(key, count); }

std::vector<RedManager::Value> RedManager::groupRows(const Value* table) const {
  std::vector<Value> rows;
  if (!table || !table->is_array()) return rows;
  // The fallback group is tried only when the player's own group has no row at all; rows of the
  // two are never combined.
  for (std::string group : {groupTag(), std::string(kFallbackGroup)}) {
    for (const Value& row : *table)
      if (row.is_object() && red::textOf(row, "group_tag") == group) rows.push_back(row);
    if (!rows.empty()) break;
  }
  return rows;
}

// Detects a change of player by comparing the record's pid with the last one seen, as from 17 to
// 42, and drops the cached data then. The first call also takes this path. It runs when the tiers
// are read and before each reply is handled, so no login event is needed. References into the tier
// list do not survive a change.
void RedManager::checkPlayer() {
  std::int64_t pid = playerId();
  if (cachePid_ && *cachePid_ == pid) return;
  cachePid_ = pid;
  // What was built or received for the previous player does not hold for this one.
  cwdOptDatas_.reset();
  cwdOptDict_.clear();
  rdDrawConfig_.reset();
  wumkSecondRdConfigs_.reset();
  wumkSecondRdLevel.clear();
  wumkSecondRdAmount.reset();
  wumkSecondRdState.reset();
  wumkSecondRdMaxRmb.reset();
  wumkRdConfigs_.reset();
  wumkRdMaxDay = 0;
  actAwardData_.reset();
}

// ---------------------------------------------------------------- reply rule

bool RedManager::send(std::string_view name, Value data, ReplyHandler handler, std::string* reason) {
  std::weak_ptr<int> alive = lifetime_;
  // The callback holds a plain pointer to the manager, so the lifetime check has to come before
  // any member is touched.
  RequestBase::Callback callback = [this, alive, handler = std::move(handler)](RequestBase& request) {
    if (alive.expired()) return;  // a reply that outlived its manager (tests make several)
    // Runs before the handler, so that a reply is not merged into tiers built for the previous
    // player.
    checkPlayer();
    const Value& model = request.getResponseModel();
    // A reply without data is handled as an empty record.
    const Value reply = model.is_object() ? model : Value::object();
    handler(request.getCode(), reply, request.getRequestModel());
  };
  if (services_.send) return services_.send(data, std::move(callback), name, reason);
  return gSocketClient().sendGameServer(data, std::move(callback), name, reason);
}

// Handlers may call this for any code, since success and transport failure show nothing. Code 403
// with "提现失败" shows "提现失败(code=403)".
void RedManager::toastFailure(int code, std::string_view text) {
  if (code == NetCode::OK || code == NetCode::kTransportFailure) return;
  showToast(std::string(text) + "(code=" + std::to_string(code) + ")");
}

void RedManager::showToast(std::string_view text) { toasts().showToast(text); }

void RedManager::broadcast(std::string_view name, int code, Value data) {
  // Listeners get the reply nested under "data" beside the code, so a field named "code" inside
  // the reply cannot replace the request's code.
  Payload payload = {{"code", code}, {"data", std::move(data)}};
  sendMsg(name, payload);
}

// Replaces the balance with the reply's amount; nothing is added up locally. Without a numeric
// amount the balance stays as it is.
void RedManager::updateBalance(const Value& reply) {
  auto it = reply.find("amount");
  if (it == reply.end() || !it->is_number()) return;
  if (services_.updUserProperty) services_.updUserProperty(Value{{"amount", *it}});
}

void RedManager::rewardStep() {
  if (services_.increaseDailyTaskData) services_.increaseDailyTaskData(kRecAmountRw);
}

RedManager::Value RedManager::rewardItems(const Value& reply) {
  // Uses "add_amount", the sum of this reward, and not "amount", which updateBalance takes as the
  // whole balance.
  return Value::array({Value{{"id", kCashItemId}, {"count", intOf(reply, "add_amount")}}});
}

// ---------------------------------------------------------------- withdraw tiers

std::string RedManager::tierKey(std::string_view group, std::int64_t optId, std::int64_t wdTotal) {
  // Group "a", option 3 and count 1 give "a_3_1". initConfig stores the rows under this form, so
  // every lookup must build its key here.
  return std::string(group) + "_" + std::to_string(optId) + "_" + std::to_string(wdTotal);
}

// The pointer refers to the stored row and must not be kept across initConfig, which clears the
// table.
const RedManager::Value* RedManager::getRdRmbData(std::string_view key) const {
  auto it = rdRmbDataDict_.find(key);
  return it == rdRmbDataDict_.end() ? nullptr : &it->second;
}

// Builds one record per option, starting from its row for the first cash-out, and keeps the list
// until the player changes or initData runs. The records are copies, so updCwdDatas can advance
// them without touching the configuration. With rows a_1_1, a_1_2 and a_3_1, a player of group "a"
// gets two records: option 1 at index 0 and option 3 at index 1.
std::vector<RedManager::Value>& RedManager::getCwdDatas() {
  checkPlayer();
  if (cwdOptDatas_) return *cwdOptDatas_;
  // Set before the search, so an empty result is remembered too and not searched for again on each
  // call.
  cwdOptDatas_.emplace();
  for (std::string group : {groupTag(), std::string(kFallbackGroup)}) {
    for (const Value& row : cwdConfigs_) {
      if (!row.is_object()) continue;
      int opt = static_cast<int>(intOf(row, "opt_id"));
      // An option has one row per cash-out count; without this check it would be listed once for
      // each of them.
      if (cwdOptDict_.count(opt)) continue;
      // The loop passes over rows of all groups, but the key fixes the group, so a row of another
      // group only contributes its option number. An option without a row for count 1 in this
      // group is left out.
      const Value* first = getRdRmbData(tierKey(group, opt, 1));
      if (!first) continue;
      // The size before the push is the index that the new record will have.
      cwdOptDict_[opt] = cwdOptDatas_->size();
      cwdOptDatas_->push_back(*first);
    }
    // The fallback group serves only a player whose own group gave no tier, so the list comes from
    // a single group.
    if (!cwdOptDatas_->empty()) break;
  }
  return *cwdOptDatas_;
}

RedManager::Value* RedManager::getCwdData(int optId) {
  // Has to come before the index lookup, since this call builds the index or drops one that
  // belongs to another player. The returned pointer is valid until the list is next rebuilt.
  std::vector<Value>& list = getCwdDatas();
  auto it = cwdOptDict_.find(optId);
  return it == cwdOptDict_.end() ? nullptr : &list[it->second];
}

// Moves each reported option on to the row for its next cash-out. With wd_total 2 reported for
// option 3 of group "a", the record becomes row a_3_3; with 0 it becomes a_3_1 again. Applying the
// same report twice gives the same result, because the count is a total and not a step. Options
// the player's list does not hold are passed over.
void RedManager::updCwdDatas(const Value& opts) {
  if (!opts.is_array()) return;
  for (const Value& entry : opts) {
    if (!entry.is_object()) continue;
    int opt = static_cast<int>(intOf(entry, "opt_id"));
    std::int64_t done = intOf(entry, "wd_total");
    if (Value* record = getCwdData(opt)) {
      // The group comes from the record and not from the player, because the list may have been
      // built from the fallback group.
      if (const Value* next = getRdRmbData(tierKey(red::textOf(*record, "group_tag"), opt, done + 1))) {
        // The next row as a whole: a requirement it leaves out does not linger from the last.
        *record = *next;
      } else {
        (*record)["level_limit"] = -1;
      }
    }
    // Stands outside the record check, so the flag is set even when the configuration has no tier
    // for this option.
    if (opt == kNewUserOpt && done > 0 && services_.setOnceOpt) services_.setOnceOpt(1);
  }
}

bool RedManager::requestRedPacketPullData(std::string* reason) {
  return send("FetchWithdrawData", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      // A reply without "opts" leaves the tiers unchanged. The state is updated before the
      // broadcast below, so listeners that read the tiers already see the new ones.
      updCwdDatas(reply.value("opts", Value::array()));
      if (services_.setAlipayData) services_.setAlipayData(red::textOf(reply, "ap_account"), red::textOf(reply, "ap_name"));
    } else {
      toastFailure(code, "获取红包数据失败");
    }
    broadcast("responseRedPacketPullData", code, reply);
  }, reason);
}

bool RedManager::requestWxCashout(int optId, std::string* reason) {
  return send("WxWithdraw", Value{{"opt_id", optId}}, [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      updateBalance(reply);
      // A cash-out reply carries a single "opt" record; it is wrapped in an array to take the same
      // path as the full list.
      if (reply.contains("opt")) updCwdDatas(Value::array({reply["opt"]}));
    } else {
      toastFailure(code, "微信提现失败");
    }
    broadcast("responseWxCashout", code, reply);
  }, reason);
}

bool RedManager::requestAliCashout(const std::string& account, const std::string& name, int optId,
                                   std::string* reason) {
  Value data = {{"ap_name", name}, {"ap_account", account}, {"opt_id", optId}};
  return send("AliPayWithdraw", std::move(data), [this](int code, const Value& reply, const Value& sent) {
    if (code == NetCode::OK) {
      updateBalance(reply);
      if (reply.contains("opt")) updCwdDatas(Value::array({reply["opt"]}));
      // The account and name come from the request that was sent, and are stored only after
      // success, so a refused account does not replace the known one.
      if (services_.setAlipayData) services_.setAlipayData(red::textOf(sent, "ap_account"), red::textOf(sent, "ap_name"));
    } else {
      toastFailure(code, "支付宝提现失败");
    }
    broadcast("responseAliCashout", code, reply);
  }, reason);
}

namespace {

// The way is sent as text, so 2 becomes "2", while opt_id beside it stays a number. The device
// fields are included even when no device information is available.
RedManager::Value vemoData(const RedServices& services, int way) {
  RedManager::Value info = services.vemoDeviceInfo ? services.vemoDeviceInfo() : RedManager::Value::object();
  if (!info.is_object()) info = RedManager::Value::object();
  return {{"tk", red::textOf(info, "tk")}, {"tuid", red::textOf(info, "tuid")}, {"wd_type", std::to_string(way)}};
}

}  // namespace

bool RedManager::requestVemoCashout(int optId, int way, std::string* reason) {
  Value data = {{"opt_id", optId}};
  // Merges the device fields into the request, next to the opt_id set above.
  data.update(vemoData(services_, way));
  return send("VemoWithdraw", std::move(data), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      updateBalance(reply);
      if (reply.contains("opt")) updCwdDatas(Value::array({reply["opt"]}));
    } else {
      toastFailure(code, "提现失败");
    }
    broadcast("responseVemoCashout", code, reply);
  }, reason);
}

bool RedManager::requestRedPacketOrders(std::string* reason) {
  return send("FetchWithdrawOrders", Value::object(), [this](int code, const Value& reply, const Value&) {
    // Needs no check of the code, since success shows no toast. The orders are not kept here;
    // listeners take them from the broadcast.
    toastFailure(code, "获取提现记录失败");
    broadcast("responseRedPacketOrders", code, reply);
  }, reason);
}

}  // namespace app
