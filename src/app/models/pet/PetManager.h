#pragma once
// The idle pet-merge economy: amounts (gold, storage, trial coins, diamonds, red diamonds), the
// field of pets, eggs and boxes, facilities, skills, plunder and mails, kept in a save file of
// its own. Once it finds the device clock moved or the amounts changed behind its back it
// refuses every further write to that file for the run; the freeze is visible (the data-error
// alert at the first refusal, isSaveFrozen()) and nothing more is credited while it holds.
//
// No screen opens it. Its requests go to the player server, whose send answers false here, so
// each takes its failure path; the reply handlers are whole and take injected replies.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/models/ManagerBase.h"

namespace app {

class GameState;

namespace pet {

using Value = nlohmann::ordered_json;

// A reply of the player server as a handler sees it.
struct PetReply {
  int code = 300;
  Value data;  // the reply's model
  Value sent;  // the body as sent
};
using PetReplyHandler = std::function<void(const PetReply&)>;

// What the manager reaches outside itself. An empty member uses the running program's.
struct PetServices {
  // The player server: (body, reply handler, request name); false when nothing went out.
  std::function<bool(const Value& body, PetReplyHandler handler, std::string_view name)> send;
  std::function<std::int64_t()> deviceNow;  // the device clock, seconds
  std::function<std::int64_t()> now;        // server-corrected seconds
  std::function<int()> isBeedChanged;       // the clock's change flag
  // The user store.
  std::function<Value(std::string_view key, const Value& fallback)> userValue;
  std::function<void(std::string_view key, const Value& value)> setUserValue;
  std::function<void()> saveUserStore;      // written 0.1 s later
  // The per-day store.
  std::function<Value(std::string_view key, const Value& fallback)> todayValue;
  std::function<void(std::string_view key, const Value& value)> setTodayValue;
  std::function<void(std::string_view detail)> showDataErrorAlert;
  std::function<void(int toastId)> showToastById;
  std::function<void(int eventId, std::string label)> statistic;
  std::function<bool()> isRdOpen;
  std::function<bool()> isMainlineGuideFinish;
  std::function<int()> videoStatus;  // the ad manager's: 0 none on screen or unsettled
  std::function<std::string()> controllerClassName;
  std::function<bool()> networkAvailable;  // a silent test: no alert
  std::function<bool(int adPosition, int kind)> checkAdAllowShowByPositionId;
  // A packaged table of the economy by name, or none.
  std::function<std::optional<Value>(std::string_view name)> readConfig;
  std::function<std::string()> savePath;
  std::function<void(std::string_view tag)> resetSignConfigs;
  // A plain-text toast, and the diamond-shortage alert.
  std::function<void(std::string_view text)> showToast;
  std::function<void(std::string_view text)> showDiamondNotenough;
  // The controller's network test, which shows the network-error alert when it fails.
  std::function<bool()> checkNetword;
  // The sign manager: the wheel draw paid by diamonds, and the sign day of its information.
  std::function<void(int)> signDrawSuccess;
  std::function<void(std::int64_t day)> setSignDay;
  // The ad manager's counts of the videos paid by diamonds, and its total of ads seen.
  std::function<void()> receiptRelieve;
  std::function<void(int adPosition, const Value& taskId)> addAwardedCountById;
  std::function<void(int adPosition)> addCompletedCountById;
  std::function<void(int adPosition, const Value& taskId)> setAdTaskComplete;
  std::function<void(const Value& goodsId)> didGotDiamondFromStore;
  std::function<void(std::int64_t count)> setAdTotal;
  std::function<void()> setAllGuideComplete;
  // The login manager's registration time (none before the first login) and register day.
  std::function<std::optional<std::int64_t>()> registerTime;
  std::function<std::int64_t()> registerDay;
  // The real-name level and play-time limit of the online switches, and the real-name alert.
  std::function<std::optional<int>()> attestLevel;
  std::function<int()> playTimeLimit;
  std::function<void(std::optional<int> index)> showAttestAlert;
};

class PetManager : public ManagerBase {
 public:
  static constexpr double kMaxAmount = 1e74;
  static constexpr double kSaveDelay = 0.1;
  static constexpr int kMaxPetCount = 20;
  static constexpr int kMaxPlunderCount = 10;
  static constexpr int kLastPathPointId = 43;
  // The generated opponents' pids; a finished plunder of one is not reported.
  static constexpr std::int64_t kNpcPidLow = 10000000;
  static constexpr std::int64_t kNpcPidHigh = 10090000;
  // The ad position of the egg shop's video (ours; no table gives it).
  static constexpr int kAdPosEggStore = 120;
  // Reply codes of the plunder matching.
  static constexpr int kCodeNoOpponent = 70;
  static constexpr int kCodeSearchFailed = 77;
  static constexpr int kMailRefreshSeconds = 300;
  static constexpr float kOnlineTickSeconds = 10;
  // Actions a diamond change pays for (ours; no table gives them), beside the sign wheel's 98.
  static constexpr int kDiamondAddFightRw = 1001;
  static constexpr int kDiamondBuyGold = 1002;
  static constexpr int kDiamondUseSkill = 1003;
  static constexpr int kDiamondAddOfflineRw = 1004;
  static constexpr int kDiamondExgGold = 1005;
  static constexpr int kDiamondBuyEgg = 1006;
  static constexpr int kDiamondBuyTrial = 1007;
  static constexpr int kDiamondEndHatch = 1008;
  // The debug item panel's own changes: they pay for nothing.
  static constexpr int kDiamondDebugItems = 1009;
  // Ad positions of the economy's videos (ours, like the egg shop's).
  static constexpr int kAdPosOffline = 121;
  static constexpr int kAdPosFrog = 122;
  static constexpr int kAdPosDiamondStore = 123;
  // Reply codes of a diamond change.
  static constexpr int kCodeReauthorised = 2;
  static constexpr int kCodeDiamondMismatch = 94;
  static constexpr int kCodeAlreadySigned = 100;
  // A box or draw is refilled this long after it was last taken.
  static constexpr std::int64_t kRdRefillSeconds = 7200;

  explicit PetManager(PetServices services = {});
  ~PetManager() override;

  std::string msgTargetName() const override { return "PetManager"; }

  void init() override;
  void initPublishListener() override { publisherArr_.clear(); }
  void didChangeDay() override { requestPullMails(); }
  void clear() override;

  // ---- configuration tables ----
  void initConfig() override;
  void initRdConfigs();
  void setRdCfgTag(std::optional<std::string> tag);
  const std::optional<std::string>& getRdCfgTag() const { return rdCfgTag_; }
  const Value& getPointConfigs() const { return pointConfigs_; }
  double getPathLength() const { return pathLength_; }
  const Value* getPetConfig(std::int64_t level) const;
  Value* petConfigRow(std::int64_t level);
  const Value* getEggConfig(std::int64_t level) const;
  const Value& getEggConfigs() const { return eggConfigs_; }
  const Value* getHatcheryConfig(std::int64_t level) const;
  const Value* getStockmanConfig(std::int64_t level) const;
  const Value* getFeederConfig(std::int64_t level) const;
  const Value* getSkillConfig(std::int64_t id) const;
  const Value& getSkillConfigs() const { return skillConfigs_; }
  static int skillGroup(std::int64_t id);  // 1 feeder, 2 stockman, 3 added, 0 none
  const Value* getPlunderRwCfg(std::int64_t level) const;
  const Value& getRuleConfigs() const { return ruleConfigs_; }
  const Value& getGuidePetConfigs() const { return guidePetConfigs_; }
  const Value* getShenshouConfig(std::int64_t picId) const;
  const Value* getGoldExchangeConfig(std::int64_t level) const;
  const Value* getGoldRelieveConfig() const;
  const Value& getInvestConfigs() const { return investConfigs_; }
  Value& investConfigs() { return investConfigs_; }
  const Value& getTXConfigs() const { return txConfigs_; }
  const Value* getTXConfig(std::int64_t id) const;
  const Value* getPetRDRewardData(std::int64_t level) const;
  const Value* getLHBoxData(std::int64_t type) const;
  const Value& getDPBoxConfigs() const { return dpBoxConfigs_; }
  std::optional<double> getDPRate(std::int64_t count) const;
  std::int64_t getMaxPetLevel() const { return maxPetLevel_; }
  std::int64_t getMaxHatcheryLevel() const { return maxHatcheryLevel_; }
  std::int64_t getMaxStockmanLevel() const { return maxStockmanLevel_; }
  std::int64_t getMaxFeederLevel() const { return maxFeederLevel_; }
  int getMaxPetCount() const { return kMaxPetCount; }
  Value getAttestReward() const { return Value::array({{{"id", 201}, {"count", 100}}}); }
  std::optional<Value> getPetSword(const Value& row) const;
  const std::optional<std::vector<Value>>& getMergeRewardLimits() const { return mergeRewardLimits_; }
  const std::optional<std::vector<Value>>& getDropTimeLimits() const { return dropTimeLimits_; }
  // None when the matching row's weights add up to 0.
  std::optional<std::int64_t> getHenuaRwHour();
  void setHenuaRwHour(std::optional<std::int64_t> value) { henuaRwHour_ = value; }
  std::int64_t getPetPicId(std::int64_t level) const;
  // The provinces of generated opponents, in the order of their first row.
  struct Province {
    std::string name;
    std::optional<std::int64_t> weight;
    std::vector<std::string> cities;
  };
  const std::vector<Province>& getAreas() const { return areas_; }

  // ---- the save table ----
  void initGameState();
  Value getValueForKey(std::string_view key, const Value& fallback = nullptr) const;
  // Stores under the guards; true when the value was stored.
  bool setValueForKey(std::string_view key, Value value);
  // Rebuilds the state from the save table.
  void initData(bool start);
  void clearLocalData();
  const Value& table() const { return table_; }
  // Tests and the fuzzer: the state as if this table had been loaded.
  void loadTableForTest(Value table);

  // ---- amounts ----
  double getGold() const { return gold_; }
  double getStorage() const { return storage_; }
  double getTrial() const { return trial_; }
  double getDiamond() const { return diamond_; }
  double getRedDiamond() const { return redDiamond_; }
  std::int64_t getLoginDay() const { return loginDay_; }
  double addGold(double n);
  double addStorage(double n);
  double addTrial(double n);
  double addDiamond(double n);
  void setGold(double v) { gold_ = v; }
  void setStorage(double v) { storage_ = v; }
  void setTrial(double v) { trial_ = v; }
  void setDiamond(double v) { diamond_ = v; }
  void setRedDiamond(double v) { redDiamond_ = v; }
  void setLoginDay(std::int64_t v) { loginDay_ = v; }
  std::uint64_t getDataCheckValue() const { return dataCheckValue_; }

  // ---- integrity ----
  bool checkDataChanged();
  bool checkTimeChanged();
  void didLocalTimeChanged();
  void didDataChanged();
  // Whether writes to the save file are refused for the rest of the run.
  bool isSaveFrozen() const;
  bool getClockFlag() const { return clockFlag_; }
  bool getDataFlag() const { return dataFlag_; }
  bool getDeviceClockFlag() const { return deviceClockFlag_; }

  // ---- state read from the save table ----
  std::int64_t getSkillPoint() const { return skillPoint_; }
  std::int64_t getDPedBoxCount() const { return dpedBoxCount_; }
  bool isReInstallPlayer() const { return isOldPlayer_ == 1; }
  // The consumption record {eggDiamond, eggGold, feeder, hatchery, stockman}, the best-purchase
  // data (null while none is saved) and index; each setter stores its key.
  const Value& getConsumedData() const { return consumedData_; }
  void setConsumedData(const Value& record);
  const Value& getMaxBuyDatas() const { return maxBuyDatas_; }
  void setMaxBuyDatas(const Value& data);
  std::int64_t getBestBuyIndex() const { return bestBuyIndex_; }
  void setBestBuyIndex(std::int64_t index);
  std::int64_t getFeederLevel() const { return feeder_.value("level", 1); }
  std::int64_t getHatcheryLevel() const { return hatchery_.value("level", 1); }
  std::int64_t getStockmanLevel() const { return stockman_.value("level", 1); }
  const Value& getFeederData() const { return feeder_; }
  const Value& getHatcheryData() const { return hatchery_; }
  const Value& getStockmanData() const { return stockman_; }
  const Value& getSkillDatas() const { return skills_; }
  std::int64_t getPassedTowerId() const { return passedTowerId_; }
  std::int64_t getLastPetId() const { return lastPetId_; }
  bool getTowerRedPointFlag() const { return towerRedPoint_; }
  void setTowerRedPointFlag(bool on) { towerRedPoint_ = on; }
  std::optional<bool> getPlunderRedPointFlag() const { return plunderRedPoint_; }
  void setPlunderRedPointFlag(bool on) { plunderRedPoint_ = on; }
  bool getFirstEnterHome() const { return firstEnterHome_; }
  void setFirstEnterHome(bool on) { firstEnterHome_ = on; }
  bool isPlayerGrownUp() const { return grownUp_; }
  std::optional<std::int64_t> getEnterHomeTime() const { return enterHomeTime_; }
  void setEnterHomeTime(std::optional<std::int64_t> t) { enterHomeTime_ = t; }
  double getLastHatchTime() const { return lastHatchTime_; }

  // ---- pets ----
  Value createPetData(std::int64_t level, std::int64_t id, std::int64_t seatId = 0,
                      std::optional<std::int64_t> picId = std::nullopt) const;
  void resetPetDataDict(bool start = false, Value* newPet = nullptr);
  void savePetDatas();
  Value& petList() { return pets_; }
  const Value& getPetDatas() const { return pets_; }
  Value* getPetDataById(std::int64_t id);
  std::int64_t getTopPetLevel() const { return topLevel_; }
  std::int64_t getTopPetType() const { return topType_; }
  std::int64_t getLowestPetLevel() const { return lowestLevel_; }
  double getTopFood() const { return topFood_; }
  int getMaxSeatCount(std::optional<std::int64_t> level = std::nullopt) const;
  int getMaxRunCount(std::optional<std::int64_t> level = std::nullopt) const;
  void gotFreePetEggs(std::int64_t level, std::int64_t count);
  std::int64_t getFreeEggCount(std::int64_t level) const;
  std::int64_t useFreeEgg(std::int64_t level);
  bool getEggShopRedPointFlag() const;

  // ---- the landing timer ----
  struct DropInfo {
    std::optional<std::int64_t> level;
    std::optional<double> delay;
  };
  // The next egg's level and delay: the lowest pet level on the field (at least 1, none without
  // its table row), after the first drop-time limit when it is positive, else 60 s.
  DropInfo getDropPetInfo() const;
  // A free seat from 1 to the seat count, 0 when the field is full.
  std::int64_t getEmptySeatId() const;
  // A new pet of the level placed on a free seat of the field, or none.
  Value* getPet(std::int64_t level);
  void startLandEggHandle();
  void restartLandEggHandle();
  void stopLandEggHandle();
  bool isLandEggTimerRunning() const { return landTimer_ != engine::kInvalidTimer; }
  bool checkAndLandEgg();
  std::int64_t getDropEndTime() const { return dropEndTime_; }
  bool isTriggerBox();
  void setBoxErrorFlag(bool on) { boxError_ = on; }
  bool requestGotRdDpBox(const Value& pet);

  // ---- offline income, plunder, mails ----
  struct Speeds {
    double scoreSpeed = 0, storageSpeed = 0, productSpeed = 0;
    Value speedDetail = Value::array();
  };
  Speeds calOfflineSpeed() const;
  Value calOfflineData(double seconds, bool apply);
  const Value& getOfflineData() const { return offlineData_; }
  void setOfflineData(Value v) { offlineData_ = std::move(v); }
  bool getOfflineChecked() const { return offlineChecked_; }
  void setOfflineChecked(bool on) { offlineChecked_ = on; }
  // The field's production speed and detail, from the saved speeds; its collection speed.
  std::pair<double, Value> getProductSpeed() const;
  double getCollectSpeed() const;
  void calOnlineData(double seconds);
  void startOnlineScoreSchedule();
  void stopOnlineScoreSchedule();
  bool isOnlineScoreRunning() const { return onlineTimer_ != engine::kInvalidTimer; }
  int collectByHand() { return ++collectByHand_; }
  void goldExchange(const Value* row);
  void goldReward(double amount);
  std::int64_t getPlunderCount() const { return plunderCount_; }
  std::int64_t addPlunderCount();
  void plunderReward(std::int64_t hours);
  void plunderOfflineUser(const Value& target, std::optional<std::string> mailId);
  bool isTodayPlunded(const std::string& mailId) const;
  void updatePlundedData(std::optional<std::string> mailId);
  Value getOfflineUserData(std::optional<std::int64_t> level = std::nullopt) const;
  bool requestMatchPlunderData(std::int64_t pid);
  void responseMatchPlunderData(const PetReply& reply);
  std::optional<bool> requestFinishPlunder(std::int64_t pid, double gold);
  void responseFinishPlunder(const PetReply& reply);
  // Keeps the matched opponent's level and pets for the fight.
  void setNPCWorkingPet(std::int64_t level, const Value& pets);
  const Value& getNPCWorkingPets() const { return npcPets_; }
  // Asks for the mail list; the time of asking is kept for getMailDatas.
  bool requestPullMails();
  void setMailList(Value mails) { mails_ = std::move(mails); }
  void setMailStatus();
  std::optional<Value> getMailDatas();
  int getMailUnreadNum() const;
  void setMailsReaded(const Value& id);

  // ---- diamonds with the player server ----
  struct ChangeResult {
    bool sent = false;
    std::string reason;  // why it was refused; empty when it went out
  };
  ChangeResult requestChangeDiamond(int actId, double change, const Value& params = nullptr,
                                    std::optional<std::string> stAdId = std::nullopt,
                                    std::optional<int> adSubNo = std::nullopt);
  void responseChangeDiamond(const PetReply& reply);
  bool requestGetDiamond();
  void responseGetDiamond(const PetReply& reply);
  void setTotalData(const Value& total);
  // Carries out the action that a confirmed change paid for.
  void dealWithChangeDiamond(const Value& body);
  bool getChangeDiamondRequesting() const { return pendingChange_.has_value(); }
  bool isChangeDiamondSending() const { return changeSending_; }
  const std::optional<Value>& getPendingChange() const { return pendingChange_; }
  // Least forms of the operations the paid actions call.
  void didPetByDiamond(std::int64_t level);
  void startSkills(const Value& skillIds);
  void buyTrialBuff(const Value& buffId, std::int64_t count);
  void changePetProperty(Value& pet, const Value& buffId);
  const Value& getFightBuffs() const { return fightBuffs_; }

  // ---- red diamonds, fund, merge rewards, cash-out, boxes and draws ----
  // The balance in yuan, rounded down to whole fen.
  double getRmb() const;
  const Value& getHongzuanInvestData() const { return investData_; }
  void setHongzuanInvestData(const Value& data);
  int getHongzuanInvestUnread() const;
  bool requestHongzuanInvest();
  void responseHongzuanInvest(const PetReply& reply);
  bool requestGetHongzuanbonus(std::int64_t dayId);
  void responseGetHongzuanbonus(const PetReply& reply);
  bool requestRecvMergePetRw(std::int64_t level, double multiple, std::int64_t newPet);
  void responseRecvMergePetRw(const PetReply& reply);
  bool requestRecvMergePetReward(std::int64_t level, double redDiamonds);
  void responseRecvMergePetReward(const PetReply& reply);
  const Value& getRedPacketData() const { return redPacketData_; }
  void setRedPacketData(const Value& data);
  const Value& getAlipayData() const { return alipayData_; }
  bool requestRedPacketPullData();
  void responseRedPacketPullData(const PetReply& reply);
  const Value& getRdBoxData() const { return rdBoxData_; }
  void setRdBoxData(const Value& data);
  const Value& getRdDrawData() const { return rdDrawData_; }
  void setRdDrawData(const Value& data);
  const Value& getHongzuanDrawData() const { return hongzuanDrawData_; }
  void setHongzuanDrawData(const Value& data);
  Value getDrawConfigs() const;
  bool requestRotDrawOpenAd();
  void responseRotDrawOpenAd(const PetReply& reply);
  const Value& getVmcData() const { return vmcData_; }
  void setVmcData(const Value& data);
  bool isNeedShowVmc() const;
  bool requestGetVmcCode();
  void responseGetVmcCode(const PetReply& reply);
  bool isVmcCodeRequesting() const { return vmcRequesting_; }
  const Value& getRegisterRwFlag() const { return registerRwFlag_; }
  void setRegisterRwFlag(Value flag) { registerRwFlag_ = std::move(flag); }
  Value getNewRecvRdFlag() const;
  void setNewRecvRdFlag(Value flag) { newRecvRdFlag_ = std::move(flag); }
  // Keeps an ID number of 18 characters and whether its holder is an adult.
  void setPlayerIDCard(const Value& idCard);
  bool hasPlayerIDCard() const { return idCard_.has_value(); }
  void checkPlayTimeLimit();

  // ---- the server copy ----
  Value getUploadData() const;
  bool requestUpload();
  void responseUpload(const PetReply& reply);
  bool requestPullData();
  void responsePullData(const PetReply& reply);
  // Rebuilds the save table and the state from a downloaded copy; false when it is no table.
  bool didDownloadComplete(const Value& copy);
  void onPublishSurpassInfo(const PetReply& reply);

  // ---- stub operations the field calls ----
  void resetSignLevel() {}
  void removeErrPetBox() {}
  void resetSkillStatus() {}

 private:
  PetServices& s() { return services_; }
  const PetServices& s() const { return services_; }
  bool sendPlayer(std::string_view name, const Value& body, PetReplyHandler handler);
  double addAmount(double& amount, std::string_view key, double n);
  void recompute();
  std::uint64_t integrityOf() const;
  void scheduleSave();
  void refuseWrite(bool freezing);
  std::int64_t nowSeconds() const;
  void statistic(int id, const std::vector<Value>& parts);
  void rebuildFacilities();
  void clearPendingChange();
  void takeRedDiamond(const Value& reply);
  // The level's merge count raised to at least `atLeast`, on its table row and got-pet record.
  void raiseMergeCount(std::int64_t level, std::int64_t atLeast);
  Value boxOf(std::int64_t level, std::int64_t id, std::int64_t seat, std::int64_t quality) const;

  PetServices services_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  std::unique_ptr<GameState> state_;
  Value table_ = Value::object();

  // tables
  std::optional<std::string> rdCfgTag_;
  Value pointConfigs_ = Value::array();
  double pathLength_ = 0;
  Value petConfigs_ = Value::object();  // by level text
  Value petConfigList_ = Value::array();
  Value hatcheryConfigs_ = Value::object(), stockmanConfigs_ = Value::object(), feederConfigs_ = Value::object();
  Value skillConfigs_ = Value::array(), skillById_ = Value::object();
  Value plunderRw_ = Value::object(), introduction_ = Value::object(), trialConfig_ = Value::object();
  Value trialReward_ = Value::object(), buffById_ = Value::object(), buffConfigs_ = Value::array();
  Value guidePetConfigs_ = Value::array(), guidePetByPic_ = Value::object(), goldExchange_ = Value::object();
  Value goldRelieve_ = Value::object(), ruleConfigs_ = Value(), investConfigs_ = Value::array();
  Value lhBox_ = Value::object(), dpRate_ = Value::object(), dpBoxConfigs_ = Value::array();
  Value eggConfigs_ = Value::array(), eggByLevel_ = Value::object();
  Value petRdRw_ = Value::object(), txConfigs_ = Value::array(), txById_ = Value::object();
  std::vector<Province> areas_;
  std::optional<std::vector<Value>> mergeRewardLimits_, dropTimeLimits_;
  Value henuaHourRows_ = Value::array();
  std::optional<std::int64_t> henuaRwHour_;
  std::int64_t maxPetLevel_ = 0, maxHatcheryLevel_ = 0, maxStockmanLevel_ = 0, maxFeederLevel_ = 0;

  // amounts and flags
  double gold_ = 0, storage_ = 0, trial_ = 0, diamond_ = 0, redDiamond_ = 0;
  std::int64_t loginDay_ = 0;
  std::uint64_t dataCheckValue_ = 0;
  bool clockFlag_ = false, deviceClockFlag_ = false, dataFlag_ = false;
  bool frozenShown_ = false;
  std::optional<std::int64_t> lastWriteTime_;

  // state
  std::int64_t dpedBoxCount_ = 0, isOldPlayer_ = 0, skillPoint_ = 8, plunderCount_ = 10;
  std::int64_t lastPetId_ = 0, passedTowerId_ = 0, bestBuyIndex_ = 1;
  Value consumedData_ = Value::object(), maxBuyDatas_;
  Value feeder_ = Value::object(), hatchery_ = Value::object(), stockman_ = Value::object();
  Value skills_ = Value::array(), skillDict_ = Value::object(), npcDict_ = Value::object();
  Value pets_ = Value::array();
  std::map<std::int64_t, std::size_t> petIndex_;
  std::int64_t topLevel_ = 1, topType_ = 2, lowestLevel_ = 0;
  double topFood_ = 0, lastHatchTime_ = 0;
  bool towerRedPoint_ = false;
  std::optional<bool> plunderRedPoint_;
  bool firstEnterHome_ = true, grownUp_ = true, offlineChecked_ = false;
  std::optional<std::int64_t> enterHomeTime_;
  Value warPets_ = Value::array(), fightLogs_ = Value::array(), hatchingPets_ = Value::array();
  Value mails_ = Value::array(), plunderMails_ = Value::array(), fightBuffs_ = Value::array();
  Value offlineData_ = Value::object();
  Value npcPets_ = Value::array();
  std::int64_t npcLevel_ = 0;
  int collectByHand_ = 0;
  std::optional<std::int64_t> mailRequestTime_;

  // diamonds and red diamonds
  std::optional<Value> pendingChange_;
  bool changeSending_ = false;
  Value investData_ = Value::object(), redPacketData_ = Value::object(), alipayData_ = Value::object();
  Value rdBoxData_ = Value::object(), rdDrawData_ = Value::object(), hongzuanDrawData_ = Value::object();
  Value vmcData_ = Value::object();
  bool vmcRequesting_ = false;
  Value registerRwFlag_, newRecvRdFlag_;
  std::optional<std::string> idCard_;

  // timers
  engine::TimerId landTimer_ = engine::kInvalidTimer;
  engine::TimerId onlineTimer_ = engine::kInvalidTimer;
  std::int64_t dropEndTime_ = 0;
  bool boxError_ = false;
};

}  // namespace pet

using pet::PetManager;

// The registry's pet manager, made and initialised on first use.
PetManager& getPetManager();

}  // namespace app
