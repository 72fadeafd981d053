// The no-threshold activity: an amount of its own, raised by claiming task rows and paid out in
// one sum. The second form is the one the screens show; the first (rows by registration day)
// is kept without a screen.
#include <algorithm>

#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"

namespace app {

using red::intOf;

// A past end reads as 0, never as a negative. Both forms of the activity measure themselves
// against this one end time.
std::int64_t RedManager::getLeftTimeOfActivity() const { return std::max<std::int64_t>(0, wdSecondEndTime_ - now()); }

// Gives, for each group, the row one above the level already claimed. A group at level 2 shows its
// lv 3 row, a group with no level yet reads as 0 and shows lv 1, and a group whose last row is
// claimed matches nothing and drops out.
std::vector<RedManager::Value> RedManager::loadWumkSecondRdConfi() {
  checkPlayer();
  // The grouping is kept after the first call. The level filter below is not, because every claim
  // moves a level and so changes which rows pass.
  if (!wumkSecondRdConfigs_) wumkSecondRdConfigs_ = groupRows(&wumkSecondRdTable_);
  std::vector<Value> shown;
  for (const Value& row : *wumkSecondRdConfigs_)
    if (intOf(row, "lv") == getWumkSecondRdLevelWith(static_cast<int>(intOf(row, "group"))) + 1) shown.push_back(row);
  return shown;
}

// The new level replaces the old one even if it is lower, so the server's word wins. Both the
// fetched list and the claim reply come through here.
void RedManager::updateWumkSecondRdLevel(const Value& entry) {
  int group = static_cast<int>(intOf(entry, "group"));
  int lv = static_cast<int>(intOf(entry, "lv"));
  for (auto& [g, level] : wumkSecondRdLevel) {
    if (g == group) {
      level = lv;
      return;
    }
  }
  // Reached only when the search found no entry, which keeps one entry per group; the lookup
  // relies on that, as it stops at the first match.
  wumkSecondRdLevel.emplace_back(group, lv);
}

// The 0 for an unknown group is what makes loadWumkSecondRdConfi start that group at lv 1.
int RedManager::getWumkSecondRdLevelWith(int group) const {
  for (const auto& [g, level] : wumkSecondRdLevel)
    if (g == group) return level;
  return 0;
}

std::int64_t RedManager::getWumkSecondRdMaxTX() {
  // The optional tells an amount not yet found from one that was found to be 0; the latter is kept
  // and not looked up again.
  if (wumkSecondRdMaxRmb) return *wumkSecondRdMaxRmb;
  const Value* tier = getCwdData(kActivityOpt);
  if (!tier) return 0;  // no cash-out amount in these tables: nothing kept, asked again next time
  wumkSecondRdMaxRmb = intOf(*tier, "amount");
  return *wumkSecondRdMaxRmb;
}

// Progress for the second form: group 5 comes from the player record, groups 3 and 2 from the
// services. An unknown group or an unset service counts as 0, so its row is finished only if its
// condition is 0 or less.
std::int64_t RedManager::getSelfFinishNumInSecondModel(int group) const {
  switch (group) {
    case 5: return intOf(userData(), "signTotal");
    case 3: return services_.matchTotal ? services_.matchTotal() : 0;
    case 2: return services_.adTotal ? services_.adTotal() : 0;
    default: return 0;
  }
}

// Counts the finished rows among those now shown. With a condition of 5 and a total of 7 the row
// counts, but the group's next level is not looked at until this one is claimed.
int RedManager::getWumkSecondRdUnreadNum() {
  // Before a reply has brought the amount, the levels may be unknown too, and rows claimed long
  // ago would count as unread.
  if (!wumkSecondRdAmount) return 0;
  int unread = 0;
  for (const Value& row : loadWumkSecondRdConfi())
    if (getSelfFinishNumInSecondModel(static_cast<int>(intOf(row, "group"))) >= intOf(row, "condition")) ++unread;
  return unread;
}

// The result only says whether the request went out. The data arrives later, and it is stored
// before the broadcast so that listeners can read the new levels at once.
bool RedManager::requestFetchWumkSecondModelTaskPro(std::string* reason) {
  return send("FetchTaskFreeData", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      wumkSecondRdAmount = intOf(reply, "amount");
      // A reply without an end time leaves the earlier one standing, and the check before the
      // broadcast then uses that one.
      if (red::hasNumber(reply, "end_tp")) wdSecondEndTime_ = intOf(reply, "end_tp");
      wumkSecondRdState = static_cast<int>(intOf(reply, "wd_tl"));
      // value() falls back to the empty array only when the key is absent. A null or a number
      // under the key comes through as it is, hence the is_array test before the loop.
      const Value& steps = reply.value("free_task_list", Value::array());
      if (steps.is_array())
        for (const Value& entry : steps) updateWumkSecondRdLevel(entry);
    }
    // An activity that is over is not announced, whatever the reply said.
    if (getLeftTimeOfActivity() > 0) broadcast("responseFetchWumkSecondTask", code, Value::object());
  }, reason);
}

// A successful claim raises the stored level, so the next loadWumkSecondRdConfi call shows the row
// after it without another fetch.
bool RedManager::requestGetWumkTaskReward(int group, std::string* reason) {
  Value data = {{"multiply", 1}, {"group", group}};
  return send("RcTaskFreeReward", std::move(data), [this](int code, const Value& reply, const Value&) {
    Value out = Value::object();
    if (code == NetCode::OK) {
      wumkSecondRdAmount = intOf(reply, "amount");
      // The group named in the reply, not the one asked for, decides whose level moves.
      updateWumkSecondRdLevel(Value{{"group", intOf(reply, "group")}, {"lv", intOf(reply, "lv")}});
      out = {{"mul", 1}, {"add_amount", intOf(reply, "add_amount")}, {"group", intOf(reply, "group")}};
    }
    // On failure the payload is an empty object, so listeners have to look at the code before
    // reading add_amount.
    broadcast("responseGetWumkSecondReward", code, std::move(out));
  }, reason);
}

bool RedManager::requestGetWumkRewardDouble(std::string* reason) {
  return send("RcAgainTaskFreeReward", Value::object(), [this](int code, const Value& reply, const Value&) {
    // Only the amount changes here. The claim before it has already moved the level, and this
    // request carries no group.
    if (code == NetCode::OK) wumkSecondRdAmount = intOf(reply, "amount");
    broadcast("responseGetWumkRewardDouble", code, Value::object());
  }, reason);
}

bool RedManager::requestActivityWxCashout(std::string* reason) {
  return send("RcWxTaskFreeWithdraw", Value::object(), [this](int code, const Value& reply, const Value&) {
    // The cash-out replies carry this state as wd_total, while the fetch reply carries it as
    // wd_tl; both end up in the same member.
    if (code == NetCode::OK) wumkSecondRdState = static_cast<int>(intOf(reply, "wd_total"));
    else toastFailure(code, "微信提现失败");
    broadcast("responseWxCashout", code, reply);
  }, reason);
}

bool RedManager::requestActivityAliCashout(const std::string& account, const std::string& name, std::string* reason) {
  Value data = {{"ap_name", name}, {"ap_account", account}};
  return send("RcAliPayTaskFreeWithdraw", std::move(data), [this](int code, const Value& reply, const Value& sent) {
    if (code == NetCode::OK) {
      wumkSecondRdState = static_cast<int>(intOf(reply, "wd_total"));
      // The account is stored only after a successful cash-out, so a mistyped one that was refused
      // is not remembered. It is read from the sent data, which spares the lambda its own copies.
      if (services_.setAlipayData) services_.setAlipayData(red::textOf(sent, "ap_account"), red::textOf(sent, "ap_name"));
    } else {
      toastFailure(code, "支付宝提现失败");
    }
    broadcast("responseAliCashout", code, reply);
  }, reason);
}

bool RedManager::requestVemoCashout200(int way, std::string* reason) {
  // Without the device service, tk and tuid go out as empty strings and the request is still made.
  Value info = services_.vemoDeviceInfo ? services_.vemoDeviceInfo() : Value::object();
  // wd_type travels as text: a way of 2 is sent as "2".
  Value data = {{"tk", red::textOf(info, "tk")}, {"tuid", red::textOf(info, "tuid")}, {"wd_type", std::to_string(way)}};
  return send("VemoTaskFreeWithdraw", std::move(data), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) wumkSecondRdState = static_cast<int>(intOf(reply, "wd_total"));
    else toastFailure(code, "提现失败");
    broadcast("responseVemoCashout200", code, reply);
  }, reason);
}

// ---------------------------------------------------------------- first form

std::pair<const std::vector<RedManager::Value>*, int> RedManager::loadWumkRdConfi() {
  checkPlayer();
  if (!wumkRdConfigs_) {
    wumkRdConfigs_ = groupRows(&wumkRdTable_);
    // Starting from 0 makes an empty table report day 0 and not the highest day of earlier rows.
    wumkRdMaxDay = 0;
    for (const Value& row : *wumkRdConfigs_) wumkRdMaxDay = std::max(wumkRdMaxDay, static_cast<int>(intOf(row, "day")));
  }
  // The pointer aims into wumkRdConfigs_, so callers should use it at once and not keep it past a
  // reset of that member.
  return {&*wumkRdConfigs_, wumkRdMaxDay};
}

// Progress for the first form. The matchTotal argument matters only to group 9, where it is passed
// on to the invite count; the other groups ignore it.
std::int64_t RedManager::getSelfFinishNumWith(int group, int matchTotal) const {
  Value user = userData();
  switch (group) {
    case 9: return services_.finishedInviteCount ? services_.finishedInviteCount(matchTotal) : 0;
    case 5: return intOf(user, "signTotal");
    case 3: return services_.matchTotal ? services_.matchTotal() : 0;
    // Here group 2 reads the player record, whereas the second form asks the adTotal service.
    case 2: return intOf(user, "adTotal");
    case 1: return intOf(user, "rdTotal");
    default: return 0;
  }
}

// Returns 0 for a row that is unknown, not yet open or unfinished, 1 for one ready to claim and 2
// for one claimed. The claim bit is tested last, so a row whose progress is below its need gives 0
// even if the bit is set.
int RedManager::getWumkOneItemStateWith(std::int64_t rowId) {
  const std::vector<Value>& rows = *loadWumkRdConfi().first;
  auto row = std::find_if(rows.begin(), rows.end(), [rowId](const Value& r) { return intOf(r, "id") == rowId; });
  if (row == rows.end()) return 0;
  std::int64_t day = intOf(*row, "day");
  int group = static_cast<int>(intOf(*row, "group"));
  // Without the service the player counts as being on day 1, so rows of later days stay closed.
  if ((services_.registerDay ? services_.registerDay() : 1) < day) return 0;
  const Value cond = row->value("condition", Value::object());
  // A condition states its need as total or, failing that, as child_total.
  std::int64_t need = red::hasNumber(cond, "total") ? intOf(cond, "total") : intOf(cond, "child_total");
  if (getSelfFinishNumWith(group, static_cast<int>(intOf(cond, "match_total"))) < need) return 0;
  std::int64_t dayByte = 0;
  if (actAwardData_)
    for (const Value& entry : actAwardData_->value("trlist", Value::array()))
      if (intOf(entry, "group") == group) dayByte = intOf(entry, "day_byte");
  // Day n is bit n - 1: a day_byte of 5 (binary 101) marks days 1 and 3 as claimed and day 2 as
  // not. The range check keeps the shift between 0 and 62, and a day outside it never reads as
  // claimed.
  bool claimed = day >= 1 && day <= 63 && ((dayByte >> (day - 1)) & 1) != 0;
  return claimed ? 2 : 1;
}

int RedManager::getWumkRdUnreadNumWithDay(int day) {
  // Without fetched data no claim bits are known, and claimed rows would look ready to claim.
  if (!actAwardData_) return 0;
  int unread = 0;
  for (const Value& row : *loadWumkRdConfi().first)
    if (intOf(row, "day") == day && getWumkOneItemStateWith(intOf(row, "id")) == 1) ++unread;
  return unread;
}

// The same count over all days. Rows of days still ahead need no filter, since their state is 0.
int RedManager::getWumkRdUnreadNum() {
  if (!actAwardData_) return 0;
  int unread = 0;
  for (const Value& row : *loadWumkRdConfi().first)
    if (getWumkOneItemStateWith(intOf(row, "id")) == 1) ++unread;
  return unread;
}

int RedManager::getWumkSelfTxState() const {
  // Reads 0 until a fetch has succeeded; a claim made before that also leaves it at 0.
  return actAwardData_ ? static_cast<int>(intOf(*actAwardData_, "txstate")) : 0;
}

bool RedManager::requestFetchWumkInfo(std::string* reason) {
  // A finished activity is refused on the spot: nothing is sent and nothing is broadcast, so the
  // caller learns of it only from the result and the reason.
  if (getLeftTimeOfActivity() <= 0) {
    if (reason) *reason = "活动已结束";
    return false;
  }
  return send("FetchWdActivityData", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value out = Value::object();
    if (code == NetCode::OK) {
      Value trlist = reply.value("rc_task_rws", Value::array());
      Value selftotal = reply.value("task_total_list", Value::array());
      // The default given to value() covers an absent key only, so other types are replaced here
      // before the lists are stored and walked.
      if (!trlist.is_array()) trlist = Value::array();
      if (!selftotal.is_array()) selftotal = Value::array();
      // The fetch replaces the whole record, while a claim only edits it.
      actAwardData_ = Value{{"amount", intOf(reply, "wd_act_amount")},
                            {"trlist", trlist},
                            {"selftotal", selftotal},
                            {"txstate", intOf(reply, "wd_total")}};
      // The server's totals are handed on to the services by group: 3 as the match total, 5, 2 and
      // 1 as record totals. Other groups are passed over.
      for (const Value& entry : selftotal) {
        int group = static_cast<int>(intOf(entry, "group"));
        std::int64_t total = intOf(entry, "total");
        if (group == 3) {
          if (services_.setMatchTotals) services_.setMatchTotals(Value{{"match_total", total}});
        } else if (group == 5 || group == 2 || group == 1) {
          if (services_.setRecordTotal) services_.setRecordTotal(group, total);
        }
      }
      out = {{"amount", (*actAwardData_)["amount"]}, {"trlist", trlist}, {"selftotal", selftotal}};
    } else {
      toastFailure(code, "拉取无门槛红包数据获取失败");
    }
    broadcast("responseFetchWumkInfo", code, std::move(out));
  }, reason);
}

bool RedManager::requestFetchWumkAward(int group, int day, std::string* reason) {
  Value data = {{"group", group}, {"day", day}};
  return send("RcWdActivityTaskReward", std::move(data), [this](int code, const Value& reply, const Value&) {
    Value out = Value::object();
    if (code == NetCode::OK) {
      // A claim may succeed before any fetch has. The empty record gives the lines below something
      // to write to.
      if (!actAwardData_) actAwardData_ = Value{{"amount", 0}, {"trlist", Value::array()}, {"selftotal", Value::array()}, {"txstate", 0}};
      (*actAwardData_)["amount"] = intOf(reply, "wd_act_amount");
      const Value rw = reply.value("rc_task_rw", Value::object());
      int g = static_cast<int>(intOf(rw, "group"));
      // Both places that build actAwardData_ make trlist an array, which the push_back below
      // depends on.
      Value& trlist = (*actAwardData_)["trlist"];
      auto it = std::find_if(trlist.begin(), trlist.end(), [g](const Value& e) { return intOf(e, "group") == g; });
      // The server sends the group's full set of claimed days, so it replaces the old value and is
      // not merged with it. From here on getWumkOneItemStateWith gives 2 for the day.
      if (it != trlist.end()) (*it)["day_byte"] = intOf(rw, "day_byte");
      else trlist.push_back(Value{{"group", g}, {"day_byte", intOf(rw, "day_byte")}});
      out = {{"amount", (*actAwardData_)["amount"]}, {"addActAmount", intOf(reply, "add_wd_act_amount")}};
    }
    broadcast("responseFetchWumkAward", code, std::move(out));
  }, reason);
}

}  // namespace app
