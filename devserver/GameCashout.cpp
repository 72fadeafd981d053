// Cash-out of the game service: the withdraw tiers, the order history and the no-threshold
// activities, whose amounts are separate from the cash balance.
#include <algorithm>
#include <set>

#include "devserver/GameService.h"
#include "devserver/RequestFields.h"
#include "devserver/ResultCodes.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"

namespace devserver {
namespace {

using nlohmann::json;

// Options 97 and 98 are the sums of the no-threshold activity, not tiers of their own.
bool isActivityOption(int64_t opt) { return opt == 97 || opt == 98; }
// Unlike 97 and 98, this option goes through withdrawTier like an ordinary tier, but is refused
// there once one withdrawal of it is on record.
constexpr int64_t kNewUserOpt = 99;
constexpr int64_t kRealNameFreeAmount = 100;  // fen

// The two values of a withdrawal's t, which the order history sends back. Only kCodeWeChat makes
// an order carry a code and its reply an ex_code.
constexpr int kCodeWeChat = 1;
constexpr int kPayout = 2;

// Accepts wd_type as a number or as text; a field that is absent or unreadable counts as invalid.
bool validPayType(const json& data) {
  std::optional<int64_t> type = intOrTextField(data, "wd_type");
  return type && (*type == 20000 || *type == 20001);
}

// Here wd_total is the number of withdrawals already made of the option. In the withdraw_opt table
// the same name numbers the row, so the next row to pay is this count plus one.
json optJson(int64_t optId, int wdTotal) { return {{"opt_id", optId}, {"wd_total", wdTotal}}; }

}  // namespace

// The table holds a row for each repeat of an option, so opt_id values recur. The set keeps the
// first row of each: rows 1/1, 1/2 and 2/1 (opt_id/wd_total) give two entries, in table order.
Reply GameService::fetchWithdrawData(Context& c) {
  // The handlers here dereference the connection's pid without testing it, so it has to be set
  // before they are called.
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  std::set<int> seen;
  json opts = json::array();
  for (const json& row : data_.groupRows("withdraw_opt", a->groupTag)) {
    int opt = row.value("opt_id", 0);
    if (!seen.insert(opt).second) continue;
    opts.push_back(optJson(opt, store_.withdrawalCount(pid, opt)));
  }
  return Reply{code::kOk, {{"opts", opts}, {"ap_account", a->apAccount}, {"ap_name", a->apName}}};
}

// Shared by the three cash-out methods. It checks everything against one reading of the account,
// then debits the balance and records the order in one transaction. An empty apAccount means that
// the stored pay account is left alone.
Reply GameService::withdrawTier(Context& c, const char* method, int t, const std::string& apName,
                                const std::string& apAccount) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> opt = in.need("opt_id", range::kRowId);
  // This test has to come before the first use of *opt, which holds no value when the field was
  // refused.
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  // Option 97 has rows in the same withdraw_opt table, so without this test its sum could be drawn
  // from the cash balance here instead of through freeWithdraw.
  if (isActivityOption(*opt)) return fail(code::kNoWithdrawTier);
  int done = store_.withdrawalCount(pid, static_cast<int>(*opt));
  // The new-user tier pays once: after it the cash-out centre shows tier 1 in its place, whatever
  // further rows the table has for it.
  if (*opt == kNewUserOpt && done > 0) return Reply{code::kNoWithdrawTier, {{"opt", optJson(*opt, done)}}};
  // Stays null unless a row matches. With two withdrawals done, the row with wd_total 3 is wanted;
  // when none exists the option is used up. If several rows match, the last one wins.
  json row;
  for (const json& r : data_.groupRows("withdraw_opt", a->groupTag))
    if (r.value("opt_id", 0) == *opt && r.value("wd_total", 0) == done + 1) row = r;
  if (row.is_null()) return fail(code::kNoWithdrawTier);

  // A refusal names the option, so the client can remember which tier is out of reach.
  Reply refused{code::kWithdrawRequirement, {{"opt", optJson(*opt, done)}}};
  // A limit missing from the row reads as 0, which the account's counts meet, so a row only needs
  // to name the limits it sets.
  const MatchTotals& totals = a->matches;
  if (a->level < row.value("level_limit", 0) || totals.total < row.value("match_total_limit", 0) ||
      a->signTotal < row.value("sign_total_limit", 0) || a->adTotal < row.value("ad_total_limit", 0))
    return refused;
  // An invite limit that is absent or not an object is no condition at all. Otherwise enough
  // invited accounts must each have played match_total matches.
  if (auto invite = row.find("invite_limit"); invite != row.end() && invite->is_object()) {
    if (store_.childrenWithMatches(pid, invite->value("match_total", 0)) < invite->value("child_total", 0))
      return refused;
  }
  int64_t amount = row.value("amount", int64_t{0});
  // The amount is negated for the debit below, so a negative one would add money to the account,
  // and a zero one would record an empty order.
  if (amount <= 0) return fail(code::kNoWithdrawTier);
  // Above 1 yuan a payout needs a verified real name.
  if (amount > kRealNameFreeAmount && a->idCard.empty()) return refused;
  if (a->amount < amount) return Reply{code::kNotEnough, {{"opt", optJson(*opt, done)}}};

  // The order is filled in completely before the transaction opens, code included, so that only
  // store writes happen inside it.
  Withdrawal w;
  w.pid = pid;
  w.optId = static_cast<int>(*opt);
  w.t = t;
  w.amount = amount;
  w.method = method;
  w.tp = c.now;
  if (t == kCodeWeChat) w.code = redPacketCode();
  Transaction tx = store_.transaction();
  // Either write failing returns before the commit, so a debit is not committed without its order,
  // nor an order without its debit.
  if (!store_.credit(pid, -amount, method, c.now) || !store_.addWithdrawal(w)) return fail(code::kServerError);
  if (!apAccount.empty() && !store_.setPayAccount(pid, apName, apAccount)) return fail(code::kServerError);
  if (!tx.commit()) return fail(code::kServerError);
  // Read again because the copy held so far still has the balance from before the debit.
  a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  Reply r{code::kOk, {{"amount", a->amount}, {"opt", optJson(*opt, done + 1)}}};
  if (t == kCodeWeChat) r.data["ex_code"] = w.code;
  return r;
}

std::string GameService::redPacketCode() {
  // Leaves out I, O, 0 and 1, which are easily confused when typed. That makes 32 symbols; the
  // minus 1 below keeps the string's closing zero byte from being drawn.
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  for (int i = 0; i < 12; ++i) out += kLetters[rng_() % (sizeof kLetters - 1)];
  return out;
}

Reply GameService::wxWithdraw(Context& c) { return withdrawTier(c, "WxWithdraw", kCodeWeChat, "", ""); }

// Both fields are required because withdrawTier stores them as the account's pay details, which
// fetchWithdrawData later returns.
Reply GameService::aliPayWithdraw(Context& c) {
  std::string name = textField(c.data, "ap_name"), account = textField(c.data, "ap_account");
  if (name.empty() || account.empty()) return fail(code::kBadParameter);
  return withdrawTier(c, "AliPayWithdraw", kPayout, name, account);
}

// A missing tk or tuid is a bad parameter, while an unaccepted wd_type has a result code of its
// own. No pay account is passed on, so the stored one stays.
Reply GameService::vemoWithdraw(Context& c) {
  if (textField(c.data, "tk").empty() || textField(c.data, "tuid").empty()) return fail(code::kBadParameter);
  if (!validPayType(c.data)) return fail(code::kNoWithdrawType);
  return withdrawTier(c, "VemoWithdraw", kPayout, "", "");
}

Reply GameService::fetchWithdrawOrders(Context& c) {
  json orders = json::array();
  // Tier and no-threshold withdrawals are both recorded with addWithdrawal, and the reply does not
  // carry the option that tells them apart.
  for (const Withdrawal& w : store_.withdrawals(*c.conn.pid))
    orders.push_back({{"t", w.t},
                      {"code", w.code},
                      {"id", std::to_string(w.id)},
                      {"amount", w.amount},
                      {"tp", w.tp},
                      {"status", w.status},
                      {"status_code", 0}});
  return Reply{code::kOk, {{"orders", orders}}};
}

namespace {

// What a no-threshold step counts: 5 sign-ins, 3 matches played, 2 videos watched.
int freeTaskCount(int group, const Account& a, const MatchTotals& totals) {
  // These are totals for the whole account, not counts since the last claimed step. An unknown
  // group counts 0, which cannot meet the default condition of 1.
  switch (group) {
    case 5: return a.signTotal;
    case 3: return totals.total;
    case 2: return a.adTotal;
    default: return 0;
  }
}

}  // namespace

Reply GameService::fetchTaskFreeData(Context& c) {
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  // The activity runs for this many seconds from registration. A missing setting gives 0, so the
  // activity is over from the start.
  int64_t length = data_.param("setting", "wd_free_task").value("activity_tger_expire_sec", int64_t{0});
  // The table has a row per group and level; the set reduces them to one entry per group, in
  // ascending order.
  std::set<int> groups;
  for (const json& row : data_.groupRows("wd_free_task", a->groupTag)) groups.insert(row.value("group", 0));
  json steps = json::array();
  // The mark holds the last level claimed, so a group without one is at level 0.
  for (int group : groups) steps.push_back({{"group", group}, {"lv", store_.mark(pid, "free_task", group).value_or(0)}});
  // Both names of the cash-out state: the activity reply and the withdraw replies differ.
  return Reply{code::kOk,
               {{"amount", a->freeAmount},
                {"end_tp", a->regTp + length},
                {"wd_tl", a->freeWdTotal},
                {"wd_total", a->freeWdTotal},
                {"free_task_list", steps}}};
}

// Pays the next level of one group into freeAmount, which is separate from the cash balance. The
// level comes from the stored mark and not from the request, so levels can only be claimed in
// order.
Reply GameService::taskFreeReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> group = in.need("group", range::kRowId);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  int64_t length = data_.param("setting", "wd_free_task").value("activity_tger_expire_sec", int64_t{0});
  // The end is exclusive: registered at 1000 with a length of 500, a claim at 1499 passes and one
  // at 1500 is refused. A completed no-threshold withdrawal also closes the activity.
  if (c.now >= a->regTp + length || a->freeWdTotal > 0) return fail(code::kActivityOver);
  int64_t lv = store_.mark(pid, "free_task", *group).value_or(0);
  // Null after the search means there is no level lv + 1, which is also the case once the last
  // level has been claimed.
  json row;
  for (const json& r : data_.groupRows("wd_free_task", a->groupTag))
    if (r.value("group", 0) == *group && r.value("lv", 0) == lv + 1) row = r;
  if (row.is_null()) return fail(code::kNoTask);
  if (freeTaskCount(static_cast<int>(*group), *a, a->matches) < row.value("condition", 1))
    return fail(code::kTaskNotReached);
  // Looked up by level alone, as text: the first claim reads key "1" whatever its group. A missing
  // object or key falls back to 50.
  int reward = data_.server.value("amounts", json::object())
                   .value("free_task", json::object())
                   .value(std::to_string(lv + 1), 50);
  // The level and the amount belong together: a raised level without the money would lose the
  // reward, and money without the level could be claimed again. The commit is reached only when
  // both writes succeed.
  Transaction tx = store_.transaction();
  if (!store_.setMark(pid, "free_task", *group, lv + 1, c.now) ||
      !store_.bump(pid, AccountCounter::FreeAmount, reward) || !tx.commit())
    return fail(code::kServerError);
  return Reply{code::kOk,
               {{"amount", a->freeAmount + reward}, {"group", *group}, {"lv", lv + 1}, {"add_amount", reward}}};
}

Reply GameService::againTaskFreeReward(Context& c) {
  std::optional<Account> a = store_.account(*c.conn.pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"amount", a->freeAmount}}};
}

// Pays the no-threshold sum once per account. The payout is the threshold, not the whole of
// freeAmount: with 1200 collected and a threshold of 1000, the order is for 1000. FreeWdTotal,
// rather than a debit, is what prevents a second payout.
Reply GameService::freeWithdraw(Context& c, const char* method, int t, const std::string& apName,
                                const std::string& apAccount) {
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  if (a->freeWdTotal > 0) return fail(code::kAlreadyClaimed);
  // Remains 0 when option 97 has no first row, so the test below covers both a missing row and a
  // useless amount.
  int64_t threshold = 0;
  for (const json& r : data_.groupRows("withdraw_opt", a->groupTag))
    if (r.value("opt_id", 0) == 97 && r.value("wd_total", 0) == 1) threshold = r.value("amount", int64_t{0});
  if (threshold <= 0) return fail(code::kNoWithdrawTier);
  if (a->freeAmount < threshold) return fail(code::kNotEnough);
  Withdrawal w;
  w.pid = pid;
  w.optId = 97;
  w.t = t;
  w.amount = threshold;
  w.method = method;
  w.tp = c.now;
  if (t == kCodeWeChat) w.code = redPacketCode();
  // The count that blocks a repeat and the order itself are committed together; an order without
  // the count could be paid twice.
  Transaction tx = store_.transaction();
  if (!store_.bump(pid, AccountCounter::FreeWdTotal, 1) || !store_.addWithdrawal(w)) return fail(code::kServerError);
  if (!apAccount.empty() && !store_.setPayAccount(pid, apName, apAccount)) return fail(code::kServerError);
  if (!tx.commit()) return fail(code::kServerError);
  // The count is known to be 1, since only an account with no earlier payout gets this far.
  Reply r{code::kOk, {{"wd_total", 1}, {"wd_tl", 1}}};
  if (t == kCodeWeChat) r.data["ex_code"] = w.code;
  return r;
}

Reply GameService::wxTaskFreeWithdraw(Context& c) {
  return freeWithdraw(c, "RcWxTaskFreeWithdraw", kCodeWeChat, "", "");
}

// The details go into the same stored pay account that aliPayWithdraw fills, so the later of the
// two calls decides what is kept.
Reply GameService::aliPayTaskFreeWithdraw(Context& c) {
  std::string name = textField(c.data, "ap_name"), account = textField(c.data, "ap_account");
  if (name.empty() || account.empty()) return fail(code::kBadParameter);
  return freeWithdraw(c, "RcAliPayTaskFreeWithdraw", kPayout, name, account);
}

Reply GameService::vemoTaskFreeWithdraw(Context& c) {
  if (textField(c.data, "tk").empty() || textField(c.data, "tuid").empty()) return fail(code::kBadParameter);
  if (!validPayType(c.data)) return fail(code::kNoWithdrawType);
  return freeWithdraw(c, "VemoTaskFreeWithdraw", kPayout, "", "");
}

namespace {

// Claimed days of the first-form activity, one mark per group and day.
int64_t dayKey(int64_t group, int64_t day) { return group * 1000 + day; }

}  // namespace

Reply GameService::fetchWdActivityData(Context& c) {
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  int64_t total = 0;
  std::map<int64_t, int64_t> bits;
  // Each mark is one claimed day with the amount paid as its value, so the activity's sum is added
  // up here and not kept in a field. Key 5003 is group 5, day 3.
  for (const auto& [key, amount] : store_.marks(pid, "wd_act")) {
    total += amount;
    int64_t day = key % 1000;
    // Day 1 is bit 0, so days 1 and 3 give 1 + 4 = 5. The upper bound keeps the shift inside a
    // signed 64-bit value.
    if (day >= 1 && day <= 62) bits[key / 1000] |= int64_t{1} << (day - 1);
  }
  json rws = json::array();
  for (const auto& [group, dayByte] : bits) rws.push_back({{"group", group}, {"day_byte", dayByte}});
  const MatchTotals& totals = a->matches;
  // These group numbers must agree with the counts that wdActivityTaskReward chooses by group, or
  // the progress shown would differ from what is tested on a claim.
  json counts = json::array({{{"group", 5}, {"total", a->signTotal}},
                             {{"group", 3}, {"total", totals.total}},
                             {{"group", 2}, {"total", a->adTotal}},
                             {{"group", 1}, {"total", a->addAmountTotal}}});
  return Reply{code::kOk,
               {{"wd_act_amount", total}, {"rc_task_rws", rws}, {"task_total_list", counts}, {"wd_total", 0}}};
}

// Claims one day of one group. Registration day is day 1, so two calendar days later days 1 to 3
// are open; earlier days can still be claimed, later ones are refused.
Reply GameService::wdActivityTaskReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> group = in.need("group", range::kRowId);
  std::optional<int64_t> day = in.need("day", range::kActivityDay);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  json row;
  for (const json& r : data_.groupRows("withdraw_activity_task", a->groupTag))
    if (r.value("group", 0) == *group && r.value("day", 0) == *day) row = r;
  if (row.is_null()) return fail(code::kNoTask);
  // Days count from registration at UTC+8.
  if (dayOf(c.now) - dayOf(a->regTp) + 1 < *day) return fail(code::kTaskNotReached);
  // value returns a temporary, which the const reference keeps alive to the end of the function.
  const json& cond = row.value("condition", json::object());
  const MatchTotals& totals = a->matches;
  bool reached = false;
  // A child_total in the condition makes it an invite task, whatever the group; otherwise the
  // group selects one of the account's own totals. Both targets default to 1, so an empty
  // condition still asks for something.
  if (cond.contains("child_total")) {
    reached = store_.childrenWithMatches(pid, cond.value("match_total", 0)) >= cond.value("child_total", 1);
  } else {
    int64_t own = *group == 5   ? a->signTotal
                  : *group == 3 ? totals.total
                  : *group == 2 ? a->adTotal
                  : *group == 1 ? a->addAmountTotal
                                : 0;
    reached = own >= cond.value("total", 1);
  }
  if (!reached) return fail(code::kTaskNotReached);
  // The mark's presence decides, not its value, so a day claimed for an amount of 0 still counts
  // as claimed.
  if (store_.mark(pid, "wd_act", dayKey(*group, *day))) return fail(code::kAlreadyClaimed);
  // The amount is saved in the mark, so changing the configured value later leaves the days
  // already claimed at what they paid.
  int64_t amount = data_.amount("/wd_activity_amount", 50);
  if (!store_.setMark(pid, "wd_act", dayKey(*group, *day), amount, c.now)) return fail(code::kServerError);
  // Summed after the write, so the new day is included. The total covers all groups, while the day
  // bits cover only the claimed group.
  int64_t total = 0, dayByte = 0;
  for (const auto& [key, value] : store_.marks(pid, "wd_act")) {
    total += value;
    if (key / 1000 == *group) dayByte |= int64_t{1} << (key % 1000 - 1);
  }
  return Reply{code::kOk,
               {{"wd_act_amount", total},
                {"rc_task_rw", {{"group", *group}, {"day_byte", dayByte}}},
                {"add_wd_act_amount", amount}}};
}

}  // namespace devserver
