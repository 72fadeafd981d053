// Video rewards of the game service: box and wheel, the settlement's reward, the match red
// packets, daily tasks and sign-in. Every cash reward here goes through payVideoReward, so it is
// paid only for a finished video of its ad position, and at most once per video.
#include <algorithm>

#include "devserver/GameService.h"
#include "devserver/RequestFields.h"
#include "devserver/ResultCodes.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"

namespace devserver {
namespace {

using nlohmann::json;

bool isBox(const char* kind) { return std::string_view(kind) == "box"; }

json openingRules(const ServerData& data, const char* kind) {
  return data.param("setting", isBox(kind) ? "amount_box" : "luck_draw");
}

// The result a settlement video pays for, by its ad position.
std::optional<int> settleResultOf(int64_t position) {
  switch (position) {
    case adpos::kSettleWin: return 1;
    case adpos::kSettleDraw: return 0;
    case adpos::kSettleLose: return -1;
    default: return std::nullopt;
  }
}

// Reads the first entry of reward_list and ignores later ones. A list that is missing, empty or of
// another shape yields 0, which payVideoReward accepts: the video is spent and nothing is
// credited.
int firstRewardCount(const json& row) {
  const json& list = row.value("reward_list", json::array());
  if (!list.is_array() || list.empty() || !list[0].is_object()) return 0;
  return list[0].value("count", 0);
}

}  // namespace

// Works out the state as of now without saving it, so the data queries and fetchData can call it
// freely. takeOpening stores the result, after using up one opening of it.
Opening GameService::openingNow(int64_t pid, const char* kind, int64_t now) {
  json rules = openingRules(data_, kind);
  int64_t day = dayOf(now);
  Opening o = store_.opening(pid, kind).value_or(Opening{});
  // A record from another day is replaced whole: the count returns to the configured number and
  // both waiting times drop to 0, so a cool-down isn't carried into the new day.
  if (o.day != day) o = Opening{day, rules.value("rem_count", 5), 0, 0};
  // Gives back one opening, not the full count, and only after the count has reached 0. With the
  // default rules, a last opening taken at 10000 sets recTime to 10300 and recoverTime to 17500; a
  // call at 17500 or later on the same day returns remCount 1.
  if (o.remCount == 0 && o.recoverTime > 0 && now >= o.recoverTime) {
    o.remCount = 1;
    o.recoverTime = 0;
  }
  return o;
}

json GameService::openingJson(const Opening& o, const char* kind) const {
  json out = {{"rem_count", o.remCount}, {"rec_time", o.recTime}, {"end_time", -1}, {"recover_time", o.recoverTime}};
  if (isBox(kind)) out["max_amount"] = openingRules(data_, kind).value("max_amount", 88);
  return out;
}

Reply GameService::amountBoxData(Context& c) {
  return Reply{code::kOk, openingJson(openingNow(*c.conn.pid, "box", c.now), "box")};
}

Reply GameService::luckDrawData(Context& c) {
  return Reply{code::kOk, openingJson(openingNow(*c.conn.pid, "wheel", c.now), "wheel")};
}

// Claim path shared by box and wheel: refuse on count or cool-down, use up one opening, draw an
// amount, then save the opening and pay in one transaction. The opening is changed in a local
// copy, so a refusal before saveOpening leaves the stored record alone.
Reply GameService::takeOpening(Context& c, const char* kind, int position) {
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  Opening o = openingNow(pid, kind, c.now);
  if (o.remCount <= 0) return fail(code::kNoOpeningLeft);
  if (c.now < o.recTime) return fail(code::kCoolingDown);
  json rules = openingRules(data_, kind);
  o.remCount -= 1;
  o.recTime = c.now + rules.value("cool_time", 300);
  // The client gives one opening back at the end of the cool-down plus the recovery time.
  o.recoverTime = o.remCount == 0 ? o.recTime + rules.value("recover_time", 7200) : 0;

  int64_t amount = 0;
  int index = 0;
  if (isBox(kind)) {
    int maxAmount = rules.value("max_amount", 88);
    auto [lo, hi] = data_.range("/box", {1, maxAmount});
    // Both ends are capped at the maximum that openingJson shows the client. With a maximum of 88,
    // a range of 50 to 120 becomes 50 to 88, and 100 to 120 becomes 88 to 88, for which pick
    // returns 88.
    amount = pick(std::min(lo, maxAmount), std::min(hi, maxAmount));
  } else {
    json rows = data_.groupRows("luck_draw", a->groupTag);
    // Has to come before the draw: pickWeighted returns 0 for an empty list, and there would be no
    // rows[0].
    if (rows.empty()) return fail(code::kActivityOver);
    // value() returns a copy, and the reference keeps the last copy alive for the block. Weights
    // are keyed by the row's index as text, and a row without an entry weighs 1: for indexes 1, 2
    // and 3 with only "2" configured as 5, the weights are 1, 5, 1.
    const json& weights = data_.server.value("amounts", json::object()).value("wheel_weights", json::object());
    std::vector<int> w;
    for (const json& row : rows) w.push_back(weights.value(std::to_string(row.value("index", 0)), 1));
    const json& row = rows[pickWeighted(w)];
    index = row.value("index", 1);
    amount = firstRewardCount(row);
  }

  Transaction tx = store_.transaction();
  if (!store_.saveOpening(pid, kind, o)) return fail(code::kServerError);
  // On a refusal, such as no finished video for this position, returning before the commit drops
  // the saved opening too, so the player keeps it.
  Reply r = payVideoReward(c, position, amount, kind, true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data["rem_count"] = o.remCount;
  r.data["rec_time"] = o.recTime;
  r.data["recover_time"] = o.recoverTime;
  if (!isBox(kind)) r.data["index"] = index;
  return r;
}

Reply GameService::amountBoxReward(Context& c) { return takeOpening(c, "box", adpos::kAmountBox); }
Reply GameService::luckDrawReward(Context& c) { return takeOpening(c, "wheel", adpos::kLuckDraw); }

// Pays one extra reward for the last settled match. The ad position implies a result, the client
// sends one and the stored match has one, and all three must agree. A forced settlement is
// refused, in line with completeMatch, where it earns nothing.
Reply GameService::completeMatchReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> position = in.need("positionId", range::kAdPosition);
  std::optional<int64_t> result = in.need("result", range::kResult);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<int> expected = settleResultOf(*position);
  if (!expected) return fail(code::kBadParameter);
  std::optional<MatchRecord> m = store_.lastSettledMatch(pid);
  if (!m) return fail(code::kNoSettlement);
  if (m->reason == kForcedSettleReason) return fail(code::kSettleState);
  if (*result != *expected || m->result != *expected) return fail(code::kSettleMismatch);
  if (m->rewardTaken) return fail(code::kSettleState);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);

  // A win doubles the points it earned, a loss gives its deduction back, a draw pays cash only.
  int64_t amount = 0, extraExp = 0;
  if (*expected == 1) {
    amount = pick(data_.range("/match_reward/win", {20, 60}));
    extraExp = std::max<int64_t>(0, m->addExp);
  } else if (*expected == 0) {
    amount = pick(data_.range("/match_reward/tie", {10, 30}));
  } else {
    // With the default range of 0 to 0 a loss pays no cash, but it still spends the video.
    amount = pick(data_.range("/match_reward/lose", {0, 0}));
    // completeMatch stops the total at 0 and records the change it really made. A player with 4
    // points and a penalty of 10 has addExp -4, and so gets 4 back rather than 10.
    extraExp = std::max<int64_t>(0, -m->addExp);
  }
  int64_t exp = a->exp + extraExp;
  int level = levelForExp(exp);

  Transaction tx = store_.transaction();
  // completeMatchAmount and recoverMatchExp make this same call for the last settled match, so the
  // three requests share one claim per match. Whichever succeeds first leaves kSettleState for the
  // others.
  if (!store_.takeMatchReward(m->matchId)) return fail(code::kSettleState);
  if (!store_.setProgress(pid, exp, level)) return fail(code::kServerError);
  Reply r = payVideoReward(c, static_cast<int>(*position), amount, "match_reward", true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data["exp"] = exp;
  r.data["level"] = level;
  r.data["add_exp"] = extraExp;
  r.data["match_id"] = m->matchId;
  return r;
}

// Cash-only counterpart of completeMatchReward. It reads no result from the request; the one
// implied by the ad position must equal the stored one. The optional can be dereferenced further
// down because unknown positions are refused with the bad input.
Reply GameService::completeMatchAmount(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> position = in.need("positionId", range::kAdPosition);
  if (in.bad() || !settleResultOf(*position)) return fail(code::kBadParameter);
  std::optional<MatchRecord> m = store_.lastSettledMatch(pid);
  if (!m) return fail(code::kNoSettlement);
  if (m->reason == kForcedSettleReason) return fail(code::kSettleState);
  if (m->result != *settleResultOf(*position)) return fail(code::kSettleMismatch);
  // The sent add_amount is the client's wish; the server pays its own amount.
  Transaction tx = store_.transaction();
  if (!store_.takeMatchReward(m->matchId)) return fail(code::kSettleState);
  Reply r = payVideoReward(c, static_cast<int>(*position), pick(data_.range("/complete_match_amount", {10, 30})),
                           "match_amount", true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  return r;
}

Reply GameService::recoverMatchExp(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> position = in.need("positionId", range::kAdPosition);
  std::optional<int64_t> recover = in.need("recover_exp", range::kAmount);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<MatchRecord> m = store_.lastSettledMatch(pid);
  if (!m) return fail(code::kNoSettlement);
  if (m->reason == kForcedSettleReason) return fail(code::kSettleState);
  // The client has to name the exact deduction: for an addExp of -10 it must send 10. A match that
  // cost no points, for example because the player already had 0, has nothing to recover.
  if (m->addExp >= 0 || *recover != -m->addExp) return fail(code::kRecoverMismatch);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  int64_t exp = a->exp + *recover;
  Transaction tx = store_.transaction();
  if (!store_.takeMatchReward(m->matchId)) return fail(code::kSettleState);
  if (!store_.setProgress(pid, exp, levelForExp(exp))) return fail(code::kServerError);
  // Amount 0 and rewardStep false: the video is spent, but nothing is credited and no step is
  // counted for daily task group 1.
  Reply r = payVideoReward(c, static_cast<int>(*position), 0, "match_exp", false);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk,
               {{"amount", a->amount}, {"sign_total", a->signTotal}, {"ad_total", a->adTotal}, {"exp", a->exp},
                {"level", a->level}}};
}

// A repeated pass, or a result other than 1, isn't refused. Its amount is 0, yet it still needs a
// finished video and still counts as a reward step for the daily tasks.
Reply GameService::incStageReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> stage = in.need("stage_id", range::kRowId);
  std::optional<int64_t> result = in.need("result", range::kResult);
  // Only the levels of the stage table pay; any other id is no stage at all.
  if (in.bad() || !data_.isStage(*stage)) return fail(code::kBadParameter);
  // A stage pays once, for its first pass.
  bool paid = *result == 1 && !store_.mark(pid, "stage", *stage);
  int64_t amount = paid ? pick(data_.range("/stage_reward", {10, 30})) : 0;
  int64_t day = dayOf(c.now);
  Transaction tx = store_.transaction();
  if (paid && !store_.setMark(pid, "stage", *stage, amount, c.now)) return fail(code::kServerError);
  // A draw or a win steps task group 3 and a win also steps group 4, while a loss steps neither.
  if (*result >= 0 && !store_.addDayCounter(pid, day, taskCounter(3), 1)) return fail(code::kServerError);
  if (*result == 1 && !store_.addDayCounter(pid, day, taskCounter(4), 1)) return fail(code::kServerError);
  Reply r = payVideoReward(c, adpos::kStage, amount, "stage", true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  MatchTotals totals = store_.totals(pid);
  r.data["match_total"] = totals.total;
  r.data["match_win_total"] = totals.win;
  r.data["match_tie_total"] = totals.tie;
  return r;
}

// Pays one packet of a kind that is limited per day. p.counter serves both as the day counter's
// name and as the reason passed on with the credit.
Reply GameService::payDayPacket(Context& c, const DayPacket& p, int64_t amount) {
  int64_t pid = *c.conn.pid;
  int limit = data_.param("setting", "match").value(p.limitKey, p.limitDefault);
  int64_t day = dayOf(c.now);
  int count = store_.dayCounter(pid, day, p.counter);
  // With a limit of 3 and a count of 2 the packet is paid and the reply says 3; the next request
  // finds 3 and is refused. A kind whose default limit is 0 pays nothing until the setting
  // supplies a number.
  if (count >= limit) return fail(p.refusal);
  Transaction tx = store_.transaction();
  if (!store_.addDayCounter(pid, day, p.counter, 1)) return fail(code::kServerError);
  Reply r = payVideoReward(c, p.position, amount, p.counter, true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data[p.replyKey] = count + 1;
  return r;
}

Reply GameService::matchDelayAmount(Context& c) {
  static constexpr DayPacket p{kDayDelayAmount, "d_rc_delay_amount_max_total", 0, adpos::kMatchDelay,
                               code::kDelayLimit, "d_rc_delay_a_tl"};
  return payDayPacket(c, p, pick(data_.range("/delay_amount", {10, 30})));
}

Reply GameService::matchChessReward(Context& c) {
  static constexpr DayPacket p{kDayChessAmount, "d_rc_amount_chess_max_total", 0, adpos::kAmountChess,
                               code::kMatchPacketLimit, "d_rc_chess_a_total"};
  return payDayPacket(c, p, pick(data_.range("/chess_amount", {5, 20})));
}

// The task id only has to exist in the match_task table. It chooses neither the amount nor the
// limit, so the ids share one day counter.
Reply GameService::matchTaskAmount(Context& c) {
  IntFields in(c.data);
  std::optional<int64_t> taskId = in.need("task_id", range::kRowId);
  if (in.bad()) return fail(code::kBadParameter);
  const json& tasks = data_.gameConfigs.value("match_task", json::array());
  bool known = std::any_of(tasks.begin(), tasks.end(), [&](const json& row) { return row.value("id", 0) == *taskId; });
  if (!known) return fail(code::kNoTask);
  static constexpr DayPacket p{kDayTaskAmount, "d_rc_task_amount_max_total", 100, adpos::kMatchTask,
                               code::kMatchPacketLimit, "d_rc_task_a_tl"};
  return payDayPacket(c, p, pick(data_.range("/match_task_amount", {5, 30})));
}

namespace {

// Returns a copy, because the table walked here is a temporary that ends with the loop. Without a
// matching row the result is a JSON null, which dailyTask tests for.
json dailyTaskRow(const ServerData& data, int group, int lv) {
  for (const json& row : data.gameConfigs.value("daily_task", json::array()))
    if (row.value("group", 0) == group && row.value("lv", 0) == lv) return row;
  return nullptr;
}

}  // namespace

Reply GameService::dailyTaskReward(Context& c) {
  IntFields in(c.data);
  std::optional<int64_t> group = in.need("group", range::kTaskGroup);
  if (in.bad()) return fail(code::kBadParameter);
  // Matches played have their own request.
  if (*group == 3) return fail(code::kNoTask);
  return dailyTask(c, static_cast<int>(*group));
}

Reply GameService::dailyMatchTaskReward(Context& c) {
  IntFields in(c.data);
  std::optional<int64_t> group = in.get("group", range::kTaskGroup);
  if (in.bad()) return fail(code::kBadParameter);
  if (group && *group != 3) return fail(code::kNoTask);
  return dailyTask(c, 3);
}

// Levels are claimed one at a time in ascending order, and the counters belong to the day, so the
// next day starts again at level 1. A claim doesn't use up progress: with level 1 claimed and a
// level 2 condition of 5, a count of 4 is refused and 5 pays.
Reply GameService::dailyTask(Context& c, int group) {
  int64_t pid = *c.conn.pid;
  int64_t day = dayOf(c.now);
  int lastLv = store_.dayCounter(pid, day, taskLevel(group));
  json row = dailyTaskRow(data_, group, lastLv + 1);
  if (row.is_null()) return fail(code::kNoTask);
  int count = store_.dayCounter(pid, day, taskCounter(group));
  if (count < row.value("condition", 1)) return fail(code::kTaskNotReached);
  const json& rules = data_.server.value("amounts", json::object()).value("daily_task", json::object());
  // Keyed by the group number as text, with 10 if there is no entry. For group 3 with a base of 10
  // and rw_times of 3, the payment is 30.
  int base = rules.value("base_rw", json::object()).value(std::to_string(group), 10);
  // The match-count packet is paid several times over; the client shows base × times.
  int times = group == 3 ? rules.value("rw_times", 1) : 1;
  Transaction tx = store_.transaction();
  if (!store_.addDayCounter(pid, day, taskLevel(group), 1)) return fail(code::kServerError);
  Reply r = payVideoReward(c, adpos::kDailyTask, static_cast<int64_t>(base) * times, "daily_task", true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data["base_rw"] = base;
  r.data["rw_times"] = times;
  r.data["group"] = group;
  // The day's count before this reward: the client adds the reward's own step to it, so a cash
  // reward claimed for group 1 is not counted twice.
  r.data["task"] = {{"last_lv", lastLv + 1}, {"condition", count}};
  return r;
}

Reply GameService::signReward(Context& c) {
  int64_t pid = *c.conn.pid;
  int64_t day = dayOf(c.now);
  if (store_.dayCounter(pid, day, kDaySigned) > 0) return fail(code::kSignedToday);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  // The client numbers the sectors in this order; the reply's index is a position in it.
  json rows = data_.groupRows("sign", a->groupTag);
  std::vector<json> sorted(rows.begin(), rows.end());
  // A higher gte_total comes first and ties go by index: (0, index 2), (7, index 1), (0, index 1)
  // become (7, 1), (0, 1), (0, 2). Rows equal in both keep their table order, so the numbering
  // doesn't shift between calls.
  std::stable_sort(sorted.begin(), sorted.end(), [](const json& x, const json& y) {
    int gx = x.value("gte_total", 0), gy = y.value("gte_total", 0);
    if (gx != gy) return gx > gy;
    return x.value("index", 0) < y.value("index", 0);
  });
  if (sorted.size() > 10) sorted.resize(10);
  if (sorted.empty()) return fail(code::kNoTask);
  const json& table = data_.server.value("amounts", json::object()).value("sign_weights", json::array());
  std::vector<int> weights;
  bool any = false;
  for (size_t i = 0; i < sorted.size(); ++i) {
    // Sectors kept for longer sign-in runs stay closed until the run reaches them.
    bool open = sorted[i].value("gte_total", 0) <= a->signTotal;
    // The weight table goes by position in the sorted list, not by the row's index field. A
    // position past its end, or an entry that isn't an integer, weighs 1.
    int w = i < table.size() && table[i].is_number_integer() ? table[i].get<int>() : 1;
    weights.push_back(open ? w : 0);
    any = any || (open && w > 0);
  }
  // If the weights added up to 0, pickWeighted would return the first sector every time. Equal
  // weights give all the sectors the same chance instead, closed ones included.
  if (!any) std::fill(weights.begin(), weights.end(), 1);
  size_t chosen = pickWeighted(weights);
  int64_t amount = firstRewardCount(sorted[chosen]);

  Transaction tx = store_.transaction();
  // The day's mark and the sign-in total are written together with the payment, so a request
  // without a finished video leaves the day unsigned.
  if (!store_.addDayCounter(pid, day, kDaySigned, 1) || !store_.bump(pid, AccountCounter::SignTotal, 1))
    return fail(code::kServerError);
  Reply r = payVideoReward(c, adpos::kSignDraw, amount, "sign", true);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data["index"] = static_cast<int>(chosen) + 1;
  r.data["sign_total"] = a->signTotal + 1;
  return r;
}

Reply GameService::signActivityReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> total = in.need("sign_rec_lv", range::kRowId);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  json row;
  for (const json& r : data_.groupRows("sign_activity", a->groupTag))
    if (r.value("total", 0) == *total) row = r;
  if (row.is_null()) return fail(code::kNoTask);
  int64_t length = data_.param("setting", "sign_activity").value("inside_ct", int64_t{0});
  // The activity runs for a fixed length from the account's registration, so its end differs
  // between accounts. With inside_ct missing the length is 0 and the activity is already over.
  if (c.now >= a->regTp + length) return fail(code::kActivityOver);
  if (a->signTotal < *total) return fail(code::kTaskNotReached);
  if (store_.mark(pid, "sign_act", *total)) return fail(code::kAlreadyClaimed);
  Transaction tx = store_.transaction();
  // fetchData lists the marks stored under this name as sign_act_rec_list, so the name has to stay
  // the same in both places.
  if (!store_.setMark(pid, "sign_act", *total, c.now, c.now)) return fail(code::kServerError);
  // The seven-day rewards are no reward step of the daily tasks.
  Reply r = payVideoReward(c, adpos::kSignActivity, row.value("amount", 0), "sign_activity", false);
  if (r.code != code::kOk) return r;
  if (!tx.commit()) return fail(code::kServerError);
  r.data["sign_total_lv"] = *total;
  return r;
}

}  // namespace devserver
