#pragma once
// The cash rewards and withdrawals: the withdraw tiers and their cash-out, the red-packet box
// and the lucky wheel, the match rewards with the compensation plan and the red-packet pieces,
// and the no-threshold activity, whose amount is kept apart from the balance. Every amount is in
// whole fen and decided by the game server; this side keeps what the replies say and draws only
// what the match opening asks for, from an injected random source.
//
// Reply rule of every request here: code 200 changes the state (and the balance, where the reply
// carries `amount`); any other code changes nothing and, unless it is 300 (toasted by the request
// layer), shows the request's own toast; then the reply is broadcast with its code. A request
// that did not go out gets no reply and no broadcast.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"
#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"
#include "src/app/network/RequestBase.h"

namespace game {
class IGameRandom;
struct RedChessData;
}  // namespace game

namespace app {

class Manager;
class TodayManager;

// What the manager needs of the rest of the game. An empty member uses the running program's.
struct RedServices {
  using Value = nlohmann::ordered_json;
  // The game socket; false (and `reason`) when the request did not go out.
  std::function<bool(const Value& data, RequestBase::Callback callback, std::string_view name,
                     std::string* reason)>
      send;
  std::function<std::int64_t()> now;  // server-corrected seconds
  // Null: a source seeded once when the manager is made.
  std::shared_ptr<game::IGameRandom> random;
  TodayManager* today = nullptr;
  Manager* registry = nullptr;
  // Where the rewards of this manager's ad positions are entered.
  AdAwardRegistry* awards = nullptr;

  // ---- the player record ----
  std::function<Value()> userData;  // {pid, level, dw, exp, amount, signTotal, rdTotal, groupTag, ...}
  std::function<void(const Value& props)> updUserProperty;
  std::function<void(int value)> setOnceOpt;
  std::function<void(const std::string& account, const std::string& name)> setAlipayData;
  // The partner platform's device identity {tuid, tk}.
  std::function<Value()> vemoDeviceInfo;
  // Whether the player is in the test group of the ad position (108 pieces, 104 compensation).
  std::function<bool(int position)> chbcTester;
  std::function<int()> registerDay;
  // Totals that the first form of the activity writes back: 5 sign-ins, 1 cash received.
  std::function<void(int group, std::int64_t total)> setRecordTotal;

  // ---- the other managers ----
  std::function<int()> adTotal;
  std::function<int()> matchTotal;
  // Totals of the match record: any of `match_total`, `match_win_total`, `match_tie_total`.
  std::function<void(const Value& totals)> setMatchTotals;
  std::function<void(int taskId)> increaseDailyTaskData;
  // Invited friends that reached the match total.
  std::function<int(int matchTotal)> finishedInviteCount;
};

class RedManager : public ManagerBase, public LoginDataTaker {
 public:
  using Value = nlohmann::ordered_json;

  // Item id of cash in a reward list.
  static constexpr int kCashItemId = 202;
  // Option ids with a meaning of their own.
  static constexpr int kNewUserOpt = 99;
  static constexpr int kActivityOpt = 97;
  static constexpr int kActivityFirstOpt = 98;
  static constexpr std::string_view kFallbackGroup = "a";
  // Daily task of a received reward.
  static constexpr int kRecAmountRw = 1;
  static constexpr int kCompMatch = 3;
  static constexpr int kWinMatch = 4;
  // Ad positions whose give-ups the reject counter counts.
  static constexpr int kAdPosRdChess = 108;
  static constexpr int kAdPosBchb = 104;
  static constexpr int kRejectLimit = 2;

  static constexpr std::string_view kDelayRedGotCount = "kDelayRedGotCount";
  static constexpr std::string_view kDelayRedShowCount = "kDelayRedShowCount";
  static constexpr std::string_view kAmountRedGotCount = "kAmountRedGotCount";
  static constexpr std::string_view kDelayRejectRedTotalTimes = "kDelayRejectRedTotalTimes";
  static constexpr std::string_view kDelayRedRefuseCount = "kDelayRedRefuseCount";

  explicit RedManager(RedServices services = {});
  ~RedManager() override;
  RedManager(const RedManager&) = delete;
  RedManager& operator=(const RedManager&) = delete;

  std::string msgTargetName() const override { return "RedManager"; }

  void init() override;
  void initConfig() override;
  void initData();
  void clear() override;
  // The ad positions whose video reward this manager requests.
  static const std::vector<int>& awardPositions();
  // The login's day counters of the match rewards, then the box and the wheel.
  void takeLoginData(const Value& data) override;
  // The no-threshold activity's progress, once a run after the first login.
  void fetchAfterFirstLogin() override;

  // ================= withdraw tiers =================
  // The player's tier records, built from the player's group (group "a" when it has no rows) on
  // the first call, or again when another player logged in. The centre may add fields.
  std::vector<Value>& getCwdDatas();
  // The record of an option, or null.
  Value* getCwdData(int optId);
  // Moves the records on by progress entries {opt_id, wd_total}; an entry for option 99 with a
  // withdrawal marks the new-user tier used.
  void updCwdDatas(const Value& opts);
  const Value* getRdRmbData(std::string_view tierKey) const;
  static std::string tierKey(std::string_view group, std::int64_t optId, std::int64_t wdTotal);
  std::int64_t getSignInsideTime() const { return signInsideTime_; }

  bool requestRedPacketPullData(std::string* reason = nullptr);
  bool requestWxCashout(int optId, std::string* reason = nullptr);
  bool requestAliCashout(const std::string& account, const std::string& name, int optId,
                         std::string* reason = nullptr);
  // way 20000 WeChat, 20001 Alipay.
  bool requestVemoCashout(int optId, int way, std::string* reason = nullptr);
  bool requestRedPacketOrders(std::string* reason = nullptr);

  // ================= box and wheel =================
  // The login's records (null when absent), with the recovery of one opening.
  void setRdBoxData(const Value& record);
  void setRdDrawData(const Value& record);
  const std::optional<Value>& getRdBoxData() const { return rdBoxData_; }
  // The box dialog gives back one opening when its count-down ends.
  void setRdBoxCount(int count);
  const Value& getRdDrawData() const { return rdDrawData_; }
  // The wheel dialog gives back one spin when its count-down ends.
  void setRdDrawCount(int count);
  // The player's wheel rows, in table order.
  const std::vector<Value>& getRdDrawConfig();
  std::int64_t getRecoverTime() const { return recoverTime_; }

  bool requestGetRdBoxData(std::string* reason = nullptr);
  bool requestRecRdBoxRw(std::string* reason = nullptr);
  bool requestGetRdDrawData(std::string* reason = nullptr);
  bool requestRecRdDrawRw(std::string* reason = nullptr);

  // ================= match rewards =================
  bool requestRcCompleteMatchReward(int positionId, int result, std::string* reason = nullptr);
  bool requestRegisterRw(std::string* reason = nullptr);
  bool requestRecMatchDelayAmount(std::string* reason = nullptr);
  bool requestRecAmountChessRw(std::string* reason = nullptr);
  bool requestRcCompleteMatchAmount(int positionId, std::int64_t addAmount, std::string* reason = nullptr);
  bool requestRecoverCompleteMatchExp(int positionId, std::int64_t recoverExp, std::string* reason = nullptr);
  bool requestRecPassFPAmountRw(int stageId, int result, int reasonCode, std::string* reason = nullptr);

  void setDelayAmountGotCount(int count);
  void setAmountChessGotCount(int count);
  // The compensation plan {tgCount, tgTotal, moveNum, thkTime, aftTime, shwTime}, or nothing.
  std::optional<Value> getMatchDelayData();
  int getDelayMoveNum();
  void refuseDelayAmount();
  // {redChessLimit, redChessNums, redChessWeights, redChessMTotal}.
  Value getRedChessData() const;
  // The same settings in the board's form.
  game::RedChessData getRedChessSettings() const;
  // 16 + kind of each red-packet piece drawn for a match, in the order drawn; empty for none.
  std::vector<int> getAmountChessIds();

  bool boolRejectCounterModelOpen(int positionId) const;
  void addRejectRedTotalTime(int positionId);
  void clearRejectRedTotalTime(int positionId);
  bool boolLimitRejectRedState(int positionId) const;

  // ================= no-threshold activity, second form =================
  std::int64_t getLeftTimeOfActivity() const;
  std::int64_t getEndTimeOfActivity() const { return wdSecondEndTime_; }
  // The row each group shows next: its step + 1.
  std::vector<Value> loadWumkSecondRdConfi();
  void updateWumkSecondRdLevel(const Value& entry);
  int getWumkSecondRdLevelWith(int group) const;
  std::int64_t getWumkSecondRdAmount() const { return wumkSecondRdAmount.value_or(0); }
  // The cash-out amount (tier 97); 0 when the tables have none.
  std::int64_t getWumkSecondRdMaxTX();
  int getWumkSecondRdState() const { return wumkSecondRdState.value_or(0); }
  std::int64_t getSelfFinishNumInSecondModel(int group) const;
  int getWumkSecondRdUnreadNum();

  bool requestFetchWumkSecondModelTaskPro(std::string* reason = nullptr);
  bool requestGetWumkTaskReward(int group, std::string* reason = nullptr);
  bool requestGetWumkRewardDouble(std::string* reason = nullptr);
  bool requestActivityWxCashout(std::string* reason = nullptr);
  bool requestActivityAliCashout(const std::string& account, const std::string& name, std::string* reason = nullptr);
  bool requestVemoCashout200(int way, std::string* reason = nullptr);

  // ================= no-threshold activity, first form (no screen) =================
  // The rows of the player's group and the largest day.
  std::pair<const std::vector<Value>*, int> loadWumkRdConfi();
  // 0 not reachable, 1 claimable, 2 claimed.
  int getWumkOneItemStateWith(std::int64_t rowId);
  std::int64_t getSelfFinishNumWith(int group, int matchTotal) const;
  int getWumkRdUnreadNumWithDay(int day);
  int getWumkRdUnreadNum();
  bool boolHaveWumkRdData() const { return actAwardData_.has_value(); }
  int getWumkSelfTxState() const;
  // The first form's cash-out tier (98), or null.
  Value* getWdWumkData() { return getCwdData(kActivityFirstOpt); }
  // "FetchWdActivityData": sent only while the activity has time left.
  bool requestFetchWumkInfo(std::string* reason = nullptr);
  bool requestFetchWumkAward(int group, int day, std::string* reason = nullptr);
  const std::optional<Value>& getActAwardData() const { return actAwardData_; }

 private:
  using ReplyHandler = std::function<void(int code, const Value& reply, const Value& sent)>;
  bool send(std::string_view name, Value data, ReplyHandler handler, std::string* reason);
  void toastFailure(int code, std::string_view text);
  void showToast(std::string_view text);
  void broadcast(std::string_view name, int code, Value data);
  void updateBalance(const Value& reply);
  void rewardStep();
  static Value rewardItems(const Value& reply);
  Value prepData() const;
  void takeOpeningReply(Value& state, const Value& reply) const;
  void applyOpening(Value& state, const Value& record, bool isBox);

  std::int64_t now() const;
  game::IGameRandom& random();
  TodayManager& today() const;
  Manager& registry() const;
  Value userData() const;
  std::string groupTag() const;
  std::int64_t playerId() const;
  int todayCount(std::string_view key) const;
  void setTodayCount(std::string_view key, int count);
  // Rows of a table for the player's group, else for group "a".
  std::vector<Value> groupRows(const Value* table) const;
  // Forgets what was built for another player.
  void checkPlayer();
  void registerAwards();

  RedServices services_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  std::shared_ptr<game::IGameRandom> random_;
  std::optional<std::int64_t> cachePid_;
  std::vector<AdAwardRegistry::Registration> awards_;

  // withdraw tiers
  Value cwdConfigs_ = Value::array();
  std::map<std::string, Value, std::less<>> rdRmbDataDict_;
  std::optional<std::vector<Value>> cwdOptDatas_;
  std::map<int, std::size_t> cwdOptDict_;
  std::int64_t signInsideTime_ = 0;

  // box and wheel
  std::optional<Value> rdBoxData_;
  Value rdDrawData_ = Value::object();
  std::int64_t recoverTime_ = 7200;
  Value rdDrawConfigs_ = Value::array();
  std::optional<std::vector<Value>> rdDrawConfig_;

  // match rewards
  std::optional<Value> delayConfig_;
  int delayGotLimit_ = 0;
  int rdChessLimit_ = 0;
  std::pair<int, int> rdChessNums_{1, 2};
  std::map<int, int> rdChessWeights_;  // ascending kinds: the draw's fixed order
  int rdChessMTotal_ = 0;
  Value rdRejectLimitConf_ = Value::object();

  // no-threshold activity
  std::int64_t wdSecondEndTime_ = 0;
  Value wumkSecondRdTable_ = Value::array();
  std::optional<std::vector<Value>> wumkSecondRdConfigs_;
  std::vector<std::pair<int, int>> wumkSecondRdLevel;  // {group, lv}
  std::optional<std::int64_t> wumkSecondRdAmount;
  std::optional<int> wumkSecondRdState;
  std::optional<std::int64_t> wumkSecondRdMaxRmb;
  Value wumkRdTable_ = Value::array();
  std::optional<std::vector<Value>> wumkRdConfigs_;
  int wumkRdMaxDay = 0;
  std::optional<Value> actAwardData_;
};

// The registry's red-packet manager, made and initialised on first use.
RedManager& getRedManager();

}  // namespace app
