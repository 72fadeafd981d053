/*
 * Keeps the invite tasks, the inviter's data, the friend list and the share link, and asks the
 * server for each. The task groups are built from the invite_task table on first use; fetch
 * replies then lay the player's counts over them and give each row a status, which the unread
 * numbers read. Flags hold back a second request of the same kind while one is under way, except
 * for accepting a code and sharing, and a lost connection clears them. init has to run first,
 * since it loads the table and registers the reset for a player change. Results reach listeners as
 * broadcasts.
 */
#include "src/app/models/user/ShareManager.h"

#include <algorithm>
#include <set>

#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/TodayManager.h"

namespace app {

using red::intOf;

namespace {

// These serve both as request names and as keys of inFlight_, so each kind of request has its own
// flag.
constexpr const char* kInviteData = "FetchInviteData";
constexpr const char* kInviteTaskData = "FetchInviteTaskData";
constexpr const char* kClaim = "RcInviteTaskReward";
constexpr const char* kFriends = "FetchInviteChildList";

// Fills in only the calls that were left unset, so a caller can replace some of them and keep the
// real ones for the rest.
ShareServices withDefaults(ShareServices s) {
  using Value = ShareServices::Value;
  if (!s.postShare)
    s.postShare = [](const Value& params, ShareServices::Reply reply) {
      return gHttpClient().sendSdkShareServer(params, std::move(reply));
    };
  if (!s.share)
    s.share = [](const std::string& title, const std::string& desc, const std::string& icon, const std::string& link) {
      gAppMiddleMgr().share_thirdSdk(title, desc, icon, link);
    };
  if (!s.versionCode) s.versionCode = [] { return gAppMiddleMgr().device_getVersionCode(); };
  if (!s.partnerAppId) s.partnerAppId = [] { return std::string(Keys::shared().partnerAppId()); };
  if (!s.resPath) s.resPath = [] { return launchGlobals().resPath; };
  // An unknown switch counts as closed, which keeps getShareUnreadNum at 0.
  if (!s.isRdOpen) s.isRdOpen = [] { return gOnlineParamMgr().isRdOpen().value_or(false); };
  return s;
}

}  // namespace

// The base gets the services as they were passed in. The defaults exist only in extra_, so the
// sharing code has to call through that.
ShareManager::ShareManager(ShareServices services) : PlayerManagerBase(services), extra_(withDefaults(services)) {}
ShareManager::~ShareManager() = default;

void ShareManager::init() {
  ManagerBase::init();
  initConfig();
  // The invite code, inviter, tasks and friends were the previous player's.
  if (services_.onPlayerChange) {
    // The callback may outlive this manager. The weak pointer is checked before any member is
    // touched.
    std::weak_ptr<int> alive = lifetime();
    services_.onPlayerChange([this, alive] {
      if (alive.expired()) return;
      // table_ is left alone because it does not depend on the player; the groups are built from
      // it again at the next call.
      groups_.reset();
      inviteInfo_.reset();
      matchTotalList_ = Value::array();
      friendDatas_.reset();
      friendsTime_.reset();
      lastAsked_.clear();
      inviteLimits_.clear();
    });
  }
}

// Takes a copy of the table, drops whatever is not an object and sorts by id. The sort is stable,
// so rows with equal ids keep the table's order. A missing table gives an empty list and so no
// groups.
void ShareManager::initConfig() {
  const Value* table = configTable("invite_task");
  table_ = table ? *table : Value::array();
  std::vector<Value> rows;
  for (const Value& row : table_)
    if (row.is_object()) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](const Value& x, const Value& y) { return intOf(x, "id") < intOf(y, "id"); });
  table_ = Value(rows);
}

// Without this, a request cut off by the lost connection would keep its flag and block its kind
// from then on. lastAsked_ is kept, so the spacing between invite fetches still holds after
// reconnecting.
void ShareManager::didDisconnectedSocket() {
  // The replies of those requests will never come.
  inFlight_.clear();
  countInFlight_.clear();
}

ShareManager& getShareManager() {
  Manager& reg = gMgr();
  // Registered at the first call; later calls find the same module.
  if (!reg.hasModule(ManagerPath::kShare)) reg.addManagerModule<ShareManager>(ManagerPath::kShare);
  return *reg.getManager<ShareManager>(ManagerPath::kShare);
}

// ---------------------------------------------------------------- invite tasks

std::vector<ShareManager::Value>& ShareManager::getInviteTaskDatas() {
  // The built groups are handed out by reference, so changes made by the replies and by a claim
  // are seen by all readers.
  if (groups_) return *groups_;
  groups_.emplace();
  // The set gives each child_total once and in rising order, which becomes the order of the
  // groups.
  std::set<std::int64_t> childTotals;
  for (const Value& row : table_) childTotals.insert(intOf(row, "child_total"));
  for (std::int64_t childTotal : childTotals) {
    Value rowsOfTotal = Value::array();
    for (const Value& row : table_)
      if (intOf(row, "child_total") == childTotal) rowsOfTotal.push_back(row);
    Value taskCfgs = Value::array();
    // Rows start without a status. Until updInviteTaskDatas has run, none of them counts as ready
    // to claim.
    for (const Value& row : groupRows(&rowsOfTotal))
      taskCfgs.push_back({{"match_total", intOf(row, "match_total")},
                          {"amount", intOf(row, "amount")},
                          {"task_total", 0},
                          {"rwed_total", 0}});
    groups_->push_back({{"id", childTotal}, {"childTotal", childTotal}, {"taskCfgs", std::move(taskCfgs)}});
  }
  return *groups_;
}

// Lays a reply over the groups in three steps: reached counts, rewarded counts, then the status
// worked out from both. Rows the reply does not name keep their earlier counts.
void ShareManager::updInviteTaskDatas(const Value& data) {
  std::vector<Value>& groups = getInviteTaskDatas();
  auto listOf = [&](const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_array() ? *it : Value::array();
  };
  // Gives a pointer into the group so the caller can write to the row itself; only the first row
  // with that match_total is found.
  auto firstRow = [](Value& group, std::int64_t matchTotal) -> Value* {
    for (Value& row : group["taskCfgs"])
      if (intOf(row, "match_total") == matchTotal) return &row;
    return nullptr;
  };
  const Value reached = listOf("match_total_list");
  const Value rewarded = listOf("rc_task_rws");
  // The -1 keeps an entry without a match_total from landing on a row whose own value is 0. The
  // count goes into every group that has such a row, since the groups differ only in how many
  // children they ask for.
  for (const Value& entry : reached)
    for (Value& group : groups)
      if (Value* row = firstRow(group, intOf(entry, "match_total", -1))) (*row)["task_total"] = intOf(entry, "child_total");
  for (const Value& entry : rewarded)
    for (Value& group : groups)
      if (Value* row = firstRow(group, intOf(entry, "match_total", -1))) (*row)["rwed_total"] = intOf(entry, "child_total");
  matchTotalList_ = reached;
  for (Value& group : groups) {
    std::int64_t childTotal = intOf(group, "childTotal");
    for (Value& row : group["taskCfgs"]) {
      // In the group for 3 children, 2 reached gives 0, 4 reached and none rewarded gives 1, and 3
      // rewarded gives 2 whatever was reached.
      if (intOf(row, "rwed_total") < childTotal) row["status"] = intOf(row, "task_total") >= childTotal ? 1 : 0;
      else row["status"] = 2;
    }
  }
}

int ShareManager::getInviteAchieveAwardNum() {
  int n = 0;
  // Status 1 is reached but not yet rewarded, so this is the number of rewards waiting.
  for (const Value& group : getInviteTaskDatas())
    for (const Value& row : group["taskCfgs"]) n += intOf(row, "status") == 1;
  return n;
}

int ShareManager::getInviteUnreadNum() {
  // Until the flag is set today the answer is a plain 1, with or without rewards waiting. A stored
  // value that is not a boolean counts as not set.
  const Value opened = today().getValueForKey(kShareAlertOpened, false);
  if (!(opened.is_boolean() && opened.get<bool>())) return 1;
  return getInviteAchieveAwardNum();
}

int ShareManager::getShareUnreadNum() { return extra_.isRdOpen && extra_.isRdOpen() ? getInviteUnreadNum() : 0; }

std::int64_t ShareManager::getMatchTotalData(std::int64_t matchTotal) {
  // Asks for fresh data but does not wait for it: the answer comes from the list held now, and the
  // broadcast tells when to ask again. The spacing in requestInvite keeps repeated calls from
  // flooding the server.
  requestGetInviteTaskData();
  for (const Value& entry : matchTotalList_)
    if (intOf(entry, "match_total", -1) == matchTotal) return intOf(entry, "child_total");
  return 0;
}

// Reads the groups without asking the server. The first match is enough, because
// updInviteTaskDatas writes the same count into every group.
std::int64_t ShareManager::checkFinishTaskTotal(std::int64_t matchTotal) {
  for (const Value& group : getInviteTaskDatas())
    for (const Value& row : group["taskCfgs"])
      if (intOf(row, "match_total") == matchTotal) return intOf(row, "task_total");
  return 0;
}

// ---------------------------------------------------------------- requests

void ShareManager::takeInviteInfo(const Value& reply) {
  // Fields the reply lacks keep their earlier values, so accepting a code does not lose the
  // player's own.
  if (!inviteInfo_) inviteInfo_ = Value::object();
  if (reply.contains("code")) (*inviteInfo_)["code"] = reply["code"];
  if (reply.contains("parent_pid")) (*inviteInfo_)["parentPid"] = reply["parent_pid"];
}

// Three outcomes: empty when held back, false when the request could not be sent, true when it is
// on its way. Only the last is followed by a broadcast.
std::optional<bool> ShareManager::requestInvite(const char* name, bool withInfo, std::string* reason) {
  const std::int64_t t = now();
  auto last = lastAsked_.find(name);
  if (inFlight_[name] || (last != lastAsked_.end() && t - last->second < kSpacing)) return std::nullopt;
  // Set before send, so that a reply handled inside that call would clear the flag and not be
  // overwritten by it.
  inFlight_[name] = true;
  // The time is noted even if the send then fails, so a failed attempt also waits out kSpacing.
  lastAsked_[name] = t;
  std::string key = name;
  bool out = send(name, Value::object(), [this, key, withInfo](int code, const Value& reply, const Value&) {
    // Cleared before the broadcast, so a listener does not find its own request still marked as
    // under way.
    inFlight_[key] = false;
    if (code == NetCode::OK) {
      if (withInfo) takeInviteInfo(reply);
      updInviteTaskDatas(reply);
    } else {
      toastFailure(code, "网络处理异常，请稍后再试");
    }
    broadcast(withInfo ? "responseGetInviteData" : "responseGetInviteTaskData", {{"code", code}});
  }, reason);
  // No reply will come for a request that did not go out.
  if (!out) inFlight_[name] = false;
  return out;
}

std::optional<bool> ShareManager::requestGetInviteData(std::string* reason) {
  return requestInvite(kInviteData, true, reason);
}

std::optional<bool> ShareManager::requestGetInviteTaskData(std::string* reason) {
  return requestInvite(kInviteTaskData, false, reason);
}

// Has no flag of its own, so a second call is not held back here. Every code ends in the
// broadcast, the known refusals after a toast that names the reason.
bool ShareManager::requestSetParentCode(const std::string& code, std::string* reason) {
  return send("AcceptInvite", Value{{"invite_code", code}}, [this](int c, const Value& reply, const Value&) {
    switch (c) {
      case NetCode::OK: takeInviteInfo(reply); break;
      case 302: showToast("您已经被人邀请过了"); break;
      case 305: showToast("邀请码解析错误"); break;
      case 303: showToast("您进入游戏的时间已超过48小时"); break;
      case 309: showToast("对方是您邀请的人"); break;
      default: toastFailure(c, "邀请码处理错误");
    }
    broadcast("responseSetParentCode", {{"code", c}});
  }, reason);
}

std::optional<bool> ShareManager::requestRecInviteAchieve(std::int64_t matchTotal, std::int64_t childTotal,
                                                          std::string* reason) {
  // One flag covers all rows, so a claim for one reward also holds back a claim for another.
  if (inFlight_[kClaim]) return std::nullopt;
  inFlight_[kClaim] = true;
  Value data = {{"match_total", matchTotal}, {"child_total", childTotal}};
  bool out = send(kClaim, std::move(data), [this, matchTotal, childTotal](int code, const Value& reply, const Value&) {
    inFlight_[kClaim] = false;
    Value payload = Value::object();
    if (code == NetCode::OK) {
      updateBalance(reply);
      payload["items"] = cashItems(intOf(reply, "add_amount"));
      // Marks the claimed row here, so the unread number drops without another fetch.
      for (Value& group : getInviteTaskDatas()) {
        if (intOf(group, "childTotal") != childTotal) continue;
        for (Value& row : group["taskCfgs"])
          if (intOf(row, "match_total") == matchTotal) {
            row["status"] = 2;
            // The status is worked out again from this count at the next fetch. Without it, a
            // reply that does not list the row would turn it back to claimable.
            row["rwed_total"] = childTotal;
            break;
          }
      }
    } else if (code == 313) {
      showToast("当前任务条件未达成");
    } else if (code == 312) {
      showToast("该奖励已经领取");
    } else {
      toastFailure(code, "邀请任务奖励领取失败");
    }
    broadcast("responseRecInviteAchieve", {{"code", code}, {"data", std::move(payload)}});
  }, reason);
  if (!out) inFlight_[kClaim] = false;
  return out;
}

std::optional<bool> ShareManager::requestGetFriends(std::int64_t idx, std::string* reason) {
  if (inFlight_[kFriends]) return std::nullopt;
  inFlight_[kFriends] = true;
  // Index 1 starts the list over: the old friends are dropped before the reply comes, and later
  // pages are added at the end.
  if (idx == 1) {
    friendsTime_ = now();
    friendDatas_.reset();
  }
  bool out = send(kFriends, Value{{"idx", idx}}, [this](int code, const Value& reply, const Value&) {
    inFlight_[kFriends] = false;
    if (code == NetCode::OK) {
      // Also covers a later page that arrives after a player change has emptied the list.
      if (!friendDatas_) friendDatas_ = Value{{"datas", Value::array()}, {"endIdx", 0}, {"hasMore", false}};
      std::vector<Value> page;
      auto it = reply.find("child_list");
      if (it != reply.end() && it->is_array())
        for (const Value& record : *it)
          if (record.is_object()) page.push_back(record);
      // Pages are sorted by idx so that endIdx, set from each record in turn, ends on the highest
      // one of the page.
      std::stable_sort(page.begin(), page.end(), [](const Value& x, const Value& y) { return intOf(x, "idx") < intOf(y, "idx"); });
      // endIdx is read before the record is moved away. An empty page leaves it unchanged. A full
      // page is taken to mean that more may follow, so a list that ends exactly on a full page
      // needs one more request to find that out.
      for (Value& record : page) {
        (*friendDatas_)["endIdx"] = intOf(record, "idx");
        (*friendDatas_)["datas"].push_back(std::move(record));
      }
      (*friendDatas_)["hasMore"] = page.size() >= static_cast<std::size_t>(kFriendPageSize);
    } else {
      toastFailure(code, "好友数据获取失败");
    }
    broadcast("responseGetFriends", {{"code", code}});
  }, reason);
  if (!out) inFlight_[kFriends] = false;
  return out;
}

bool ShareManager::requestShareLink(const std::string& inviteCode) {
  // The JSON texts come from the encoder, so a code cannot change their shape.
  const Value extend = {{"activity_id", "140"}, {"button_index", "jili_share"}};
  // Sent as JSON text inside the outer JSON, hence the dump() below.
  const Value attach = {{"code", inviteCode}};
  const Value params = {{"app_id", extra_.partnerAppId ? extra_.partnerAppId() : std::string()},
                        {"dtu", "200"},
                        {"extend_data", extend.dump()},
                        {"lat", "3.141"},
                        {"lon", "3.159"},
                        {"network", "wifi"},
                        {"os", "android"},
                        {"version", std::to_string(extra_.versionCode ? extra_.versionCode() : 0)},
                        {"link_attach", attach.dump()}};
  std::weak_ptr<int> alive = lifetime();
  // Handles the reply and also the case of no reply at all, passed as an empty optional.
  auto done = [this, alive](const std::optional<Value>& reply) {
    if (alive.expired()) return;
    const Value* option = nullptr;
    if (reply && reply->is_object() && reply->contains("data") && (*reply)["data"].is_object() &&
        (*reply)["data"].contains("option") && (*reply)["data"]["option"].is_object())
      option = &(*reply)["data"]["option"];
    // Each level is checked before it is read, and a missing option or link ends up as an empty
    // text, the one sign of failure tested next.
    const std::string link = option ? red::textOf(*option, "link") : std::string();
    if (!link.empty()) {
      if (extra_.share)
        extra_.share(red::textOf(*option, "title"), red::textOf(*option, "desc"),
                     (extra_.resPath ? extra_.resPath() : std::string()) + "share_icon_tovri.png", link);
      // OK means that the link was handed to the share call, not that the player went through with
      // sharing.
      broadcast("responseShareLink", {{"code", NetCode::OK}});
    } else {
      showToast("分享失败");
      broadcast("responseShareLink", {{"code", kCodeShareFailed}});
    }
  };
  if (extra_.postShare && extra_.postShare(params, done)) return true;
  // The request did not go out, so done is called by hand; the toast and the failure broadcast
  // then come before this returns.
  done(std::nullopt);
  return false;
}

std::optional<bool> ShareManager::requestRedPacketInviteCount(std::int64_t optId, std::string* reason) {
  // The flag is kept per optId, so different options can be asked for at the same time.
  if (countInFlight_[optId]) return std::nullopt;
  // A count is reused until its freshTime; at that very second a new request is allowed.
  if (const Value* limit = getInviteLimit(optId); limit && now() < intOf(*limit, "freshTime")) return std::nullopt;
  countInFlight_[optId] = true;
  bool out = send("getRedPacketInviteCount", Value{{"optId", optId}}, [this, optId](int code, const Value& reply, const Value&) {
    countInFlight_[optId] = false;
    if (code == NetCode::OK) {
      // Only a success sets freshTime, so after a failure the next call may ask again at once.
      inviteLimits_[optId] = {{"curCount", intOf(reply, "count")}, {"freshTime", now() + kInviteCountSpacing}};
    } else if (code != NetCode::kTransportFailure) {
      // A transport failure shows no toast here, yet the broadcast below still carries its code.
      showToast("网络处理异常，请稍后再试(" + std::to_string(code) + ")");
    }
    broadcast("responseGetCwdFriendCount", {{"code", code}, {"optId", optId}});
  }, reason);
  if (!out) countInFlight_[optId] = false;
  return out;
}

// Null means that no count has been received for this option. The pointer aims into inviteLimits_,
// which a player change empties, so it should not be kept.
const ShareManager::Value* ShareManager::getInviteLimit(std::int64_t optId) const {
  auto it = inviteLimits_.find(optId);
  return it == inviteLimits_.end() ? nullptr : &it->second;
}

}  // namespace app
