// Rewards tied to matches and to the amount pop-up: the settlement reward, the registration,
// compensation and red-packet-piece packets, the compensation plan and the piece draw made at a
// match opening, and the reject counter of the pop-up's give-up button.
#include "src/app/models/game/GameServices.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/TodayManager.h"

namespace app {

using red::intOf;

namespace {

// The fields of a reply that the player record takes, those present only.
RedManager::Value presentFields(const RedManager::Value& reply, std::initializer_list<const char*> keys) {
  // A field that is null or text is left out as well, so it cannot overwrite a good number in the
  // player record. An empty result tells the caller that there is nothing to update.
  RedManager::Value props = RedManager::Value::object();
  for (const char* key : keys)
    if (auto it = reply.find(key); it != reply.end() && it->is_number()) props[key] = *it;
  return props;
}

}  // namespace

// A snapshot of the player as the record stands now; a field the record lacks is given as null.
RedManager::Value RedManager::prepData() const {
  Value user = userData();
  return {{"level", user.value("level", Value())}, {"dw", user.value("dw", Value())}, {"exp", user.value("exp", Value())}};
}

// Broadcasts the reply with the player's values from before the match added, so that a listener
// has both the old and the new ones.
bool RedManager::requestRcCompleteMatchReward(int positionId, int result, std::string* reason) {
  Value data = {{"positionId", positionId}, {"result", result}};
  return send("RcCompleteMatchReward", std::move(data), [this, positionId](int code, const Value& reply, const Value&) {
    Value out = reply;
    if (code == NetCode::OK) {
      // Must come before updUserProperty, or the snapshot could already hold the new level and
      // experience.
      out["prepData"] = prepData();
      Value props = presentFields(reply, {"amount", "exp", "level"});
      if (!props.empty() && services_.updUserProperty) services_.updUserProperty(props);
      rewardStep();
    } else {
      toastFailure(code, "对局结果获取失败");
    }
    // Added after failures too, so a listener can always tell which position the answer belongs
    // to.
    out["positionId"] = positionId;
    broadcast("responseRcCompleteMatchReward", code, std::move(out));
  }, reason);
}

bool RedManager::requestRegisterRw(std::string* reason) {
  return send("RcNewPlayerAmount", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value out = Value::object();
    if (code == NetCode::OK) {
      updateBalance(reply);
      rewardStep();
      // Set only on success; after any other code the payload has no items key at all.
      out["items"] = rewardItems(reply);
    } else if (code == NetCode::PARAMTER_ERROR) {
      // 502: the registration packet was received before.
      showToast("新人专属红包已经领取过");
    } else {
      toastFailure(code, "新人红包领取失败");
    }
    broadcast("responseRecvRegRw", code, std::move(out));
  }, reason);
}

bool RedManager::requestRecMatchDelayAmount(std::string* reason) {
  return send("RcMatchDelayAmount", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value out = Value::object();
    if (code == NetCode::OK) {
      updateBalance(reply);
      rewardStep();
      out["items"] = rewardItems(reply);
      // The server's count replaces the local one for today, and getMatchDelayData compares it
      // with delayGotLimit_. A reply without the number leaves the local count as it was.
      if (red::hasNumber(reply, "d_rc_delay_a_tl"))
        setDelayAmountGotCount(static_cast<int>(intOf(reply, "d_rc_delay_a_tl")));
    } else {
      toastFailure(code, "领取对局补偿红包错误");
    }
    broadcast("responseRecMatchDelayAmount", code, std::move(out));
  }, reason);
}

bool RedManager::requestRecAmountChessRw(std::string* reason) {
  return send("RcMatchAmountChessReward", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value items = Value::array();
    if (code == NetCode::OK) {
      updateBalance(reply);
      items = rewardItems(reply);
      // This count is what getAmountChessIds subtracts from the daily limit, so a stale value
      // would let too many pieces be drawn.
      if (red::hasNumber(reply, "d_rc_chess_a_total"))
        setAmountChessGotCount(static_cast<int>(intOf(reply, "d_rc_chess_a_total")));
      rewardStep();
    } else {
      toastFailure(code, "红包棋奖励领取失败");
    }
    broadcast("responseRecAmountChessRw", code, Value{{"items", std::move(items)}});
  }, reason);
}

bool RedManager::requestRcCompleteMatchAmount(int positionId, std::int64_t addAmount, std::string* reason) {
  Value data = {{"positionId", positionId}, {"add_amount", addAmount}};
  return send("RcCompleteMatchAmount", std::move(data), [this, positionId](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      updateBalance(reply);
      rewardStep();
    } else {
      toastFailure(code, "领取结算红包错误");
    }
    // The reply is passed on whole, after failures as well, with only the position added.
    Value out = reply;
    out["positionId"] = positionId;
    broadcast("responseRcCompleteMatchAmount", code, std::move(out));
  }, reason);
}

bool RedManager::requestRecoverCompleteMatchExp(int positionId, std::int64_t recoverExp, std::string* reason) {
  Value data = {{"positionId", positionId}, {"recover_exp", recoverExp}};
  return send("RecoverCompleteMatchExp", std::move(data), [this, positionId](int code, const Value& reply, const Value&) {
    Value out = reply;
    if (code == NetCode::OK) {
      out["prepData"] = prepData();
      // Takes the sign and ad totals as well as the experience. Unlike the reward requests, this
      // one does not call rewardStep.
      Value props = presentFields(reply, {"amount", "sign_total", "ad_total", "exp", "level"});
      if (!props.empty() && services_.updUserProperty) services_.updUserProperty(props);
    } else {
      toastFailure(code, "恢复对局结算经验错误");
    }
    out["positionId"] = positionId;
    broadcast("responseRecoverCompleteMatchExp", code, std::move(out));
  }, reason);
}

// Claims the stage reward and brings the totals and daily tasks up to date. The result captured
// here is the one the caller sent, not one from the reply.
bool RedManager::requestRecPassFPAmountRw(int stageId, int result, int reasonCode, std::string* reason) {
  Value data = {{"stage_id", stageId}, {"result", result}, {"reason", reasonCode}};
  return send("RcIncStageReward", std::move(data), [this, result](int code, const Value& reply, const Value&) {
    Value out = reply;
    if (code == NetCode::OK) {
      updateBalance(reply);
      rewardStep();
      out["items"] = rewardItems(reply);
      Value totals = presentFields(reply, {"match_total", "match_win_total", "match_tie_total"});
      if (!totals.empty() && services_.setMatchTotals) services_.setMatchTotals(totals);
      // A win moves two tasks: result 1 raises both kCompMatch and kWinMatch, 0 raises kCompMatch
      // alone, and a negative result raises neither.
      if (result >= 0 && services_.increaseDailyTaskData) services_.increaseDailyTaskData(kCompMatch);
      if (result == 1 && services_.increaseDailyTaskData) services_.increaseDailyTaskData(kWinMatch);
    } else {
      toastFailure(code, "残局通关奖励领取失败");
    }
    broadcast("responseRecPassFPAmountRw", code, std::move(out));
  }, reason);
}

// ---------------------------------------------------------------- day counters and draws

void RedManager::takeLoginData(const Value& data) {
  // A static null, so the lambda can return a reference even when the field or the whole record is
  // missing. The readers below treat null as a record without fields and use their defaults.
  static const Value kNone;
  auto field = [&data](std::string_view key) -> const Value& {
    if (!data.is_object()) return kNone;
    auto it = data.find(key);
    return it == data.end() ? kNone : *it;
  };
  const Value& match = field("match");
  setDelayAmountGotCount(static_cast<int>(red::intOf(match, "d_rc_delay_a_tl")));
  setAmountChessGotCount(static_cast<int>(red::intOf(match, "d_rc_chess_a_total")));
  setRdBoxData(field("amount_box"));
  setRdDrawData(field("luck_draw"));
}

// Brings the activity's end time among other things, which requestFetchWumkInfo needs before it
// agrees to send anything.
void RedManager::fetchAfterFirstLogin() { requestFetchWumkSecondModelTaskPro(); }

// Both setters overwrite today's count, since the number comes from the server; only a refusal
// adds one locally.
void RedManager::setDelayAmountGotCount(int count) { setTodayCount(kDelayRedGotCount, count); }
void RedManager::setAmountChessGotCount(int count) { setTodayCount(kAmountRedGotCount, count); }
void RedManager::refuseDelayAmount() { setTodayCount(kDelayRedRefuseCount, todayCount(kDelayRedRefuseCount) + 1); }

// Decides whether a match gets a compensation packet and, if so, draws its plan. An empty result
// means none, be it for a missing configuration, too few matches, a daily limit or chance. Chance
// comes last, so no random number is used up when a limit already says no.
std::optional<RedManager::Value> RedManager::getMatchDelayData() {
  if (!delayConfig_) return std::nullopt;
  const Value& conf = *delayConfig_;
  // All five ranges are checked before anything is drawn, because draw below dereferences rangeOf
  // without a test.
  static constexpr const char* kRanges[] = {"trigger_count", "move_num", "think_time", "delay_time", "show_time"};
  for (const char* key : kRanges)
    if (!red::rangeOf(conf, key)) return std::nullopt;
  int matches = services_.matchTotal ? services_.matchTotal() : 0;
  if (matches < intOf(conf, "match_total")) {
    print_manager("起始棋局数未达到，不出补偿红包");
    return std::nullopt;
  }
  if (todayCount(kDelayRedGotCount) >= delayGotLimit_) {
    print_manager("今日领取超限，不再出补偿红包");
    return std::nullopt;
  }
  // The show count is only read here; making a plan does not raise it.
  if (todayCount(kDelayRedShowCount) >= intOf(conf, "d_max_count")) {
    print_manager("今日触发补偿红包次数已经超限");
    return std::nullopt;
  }
  int r = random().uniform(1, 100);
  // With a trigger_rate of 30, a draw of 30 passes and 31 does not. A rate of 100 lets every draw
  // through and 0 lets none.
  if (r > intOf(conf, "trigger_rate")) {
    print_manager("概率不出 rnd=" + std::to_string(r));
    return std::nullopt;
  }
  auto draw = [&](const char* key) {
    auto [lo, hi] = *red::rangeOf(conf, key);
    return random().uniform(lo, hi);
  };
  Value plan = {{"tgCount", 0}};
  plan["tgTotal"] = draw("trigger_count");
  plan["moveNum"] = draw("move_num");
  plan["thkTime"] = draw("think_time");
  plan["aftTime"] = draw("delay_time");
  plan["shwTime"] = draw("show_time");
  return plan;
}

// Draws the move number alone, without the limits and the chance that a full plan goes through. 0
// means there is no usable range.
int RedManager::getDelayMoveNum() {
  if (!delayConfig_) return 0;
  std::optional<std::pair<int, int>> range = red::rangeOf(*delayConfig_, "move_num");
  return range ? random().uniform(range->first, range->second) : 0;
}

RedManager::Value RedManager::getRedChessData() const {
  Value weights = Value::object();
  // JSON object keys are text, so each kind is written as its decimal digits.
  for (const auto& [kind, weight] : rdChessWeights_) weights[std::to_string(kind)] = weight;
  return {{"redChessLimit", rdChessLimit_},
          {"redChessNums", Value::array({rdChessNums_.first, rdChessNums_.second})},
          {"redChessWeights", std::move(weights)},
          {"redChessMTotal", rdChessMTotal_}};
}

// The same settings as getRedChessData, as a plain struct that keeps the weights keyed by number.
// A new setting has to be added to both.
game::RedChessData RedManager::getRedChessSettings() const {
  game::RedChessData out;
  out.redChessLimit = rdChessLimit_;
  out.redChessNumsLeast = rdChessNums_.first;
  out.redChessNumsMost = rdChessNums_.second;
  out.redChessWeights = rdChessWeights_;
  out.redChessMTotal = rdChessMTotal_;
  return out;
}

// Picks the red-packet pieces for a match. An empty list means none: too few matches played, the
// daily limit reached, or a drawn number of 0.
std::vector<int> RedManager::getAmountChessIds() {
  int matches = services_.matchTotal ? services_.matchTotal() : 0;
  int got = todayCount(kAmountRedGotCount);
  if (matches < rdChessMTotal_) {
    print_manager("起始棋局数未达到，不触发红包棋");
    return {};
  }
  if (got >= rdChessLimit_) {
    print_manager("今日领取次数已经超限，不触发红包棋");
    return {};
  }
  // The draw is capped by what is left of today's limit. With a limit of 5 and 4 received, a draw
  // of 3 becomes 1.
  int n = std::min(random().uniform(rdChessNums_.first, rdChessNums_.second), rdChessLimit_ - got);
  if (n <= 0) {
    print_manager("配置数量为0，不触发红包棋");
    return {};
  }
  // Weighted without replacement: each kind drawn leaves the map.
  std::map<int, int> left = rdChessWeights_;
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    std::optional<int> kind = random().weighted(left);
    // No kind comes back when nothing is left to draw from, so the list may be shorter than n.
    if (!kind) break;
    // The ids are the kinds moved up by 16: kind 3 becomes 19.
    ids.push_back(16 + *kind);
    left.erase(*kind);
  }
  return ids;
}

// ---------------------------------------------------------------- reject counter

bool RedManager::boolRejectCounterModelOpen(int positionId) const {
  // A switch is on only when its value is exactly 1; an absent one counts as off.
  auto on = [this](const char* key) { return intOf(rdRejectLimitConf_, key) == 1; };
  auto tester = [this, positionId] { return services_.chbcTester && services_.chbcTester(positionId); };
  // When open_ch is on, the tester alone decides and rd_ch_model is not looked at. With open_ch
  // off, rd_ch_model decides for everybody. The other position follows the same pattern with its
  // own two switches.
  if (positionId == kAdPosRdChess) return on("open_ch") ? tester() : on("rd_ch_model");
  if (positionId == kAdPosBchb) return on("open_bc") ? tester() : on("rd_bc_model");
  // Any other position has no reject counter, so adding, clearing and the limit test all do
  // nothing for it.
  return false;
}

void RedManager::addRejectRedTotalTime(int positionId) {
  if (!boolRejectCounterModelOpen(positionId)) return;
  // Both positions share this one count, so a reject at either brings the limit nearer for both.
  setTodayCount(kDelayRejectRedTotalTimes, todayCount(kDelayRejectRedTotalTimes) + 1);
}

void RedManager::clearRejectRedTotalTime(int positionId) {
  if (!boolRejectCounterModelOpen(positionId)) return;
  // Likewise clears the count for both positions, though only when the counter is open for the one
  // given.
  setTodayCount(kDelayRejectRedTotalTimes, 0);
}

bool RedManager::boolLimitRejectRedState(int positionId) const {
  // The switch is tested first, so closing it lifts the limit at once, even if today's count is
  // already at kRejectLimit.
  return boolRejectCounterModelOpen(positionId) && todayCount(kDelayRejectRedTotalTimes) >= kRejectLimit;
}

}  // namespace app
