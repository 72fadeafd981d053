/*
 * Holds the player's pet economy: it loads the saved table, builds pets, facilities, skills and
 * amounts from it, and saves changes with a delay. Outside needs go through services_, whose empty
 * members withDefaults fills. Keyed writes pass through setValueForKey, which refuses them once
 * the clock or the amounts look changed; the add methods ask isSaveFrozen first and then leave the
 * amounts alone. Gold, storage, trial and diamond share one check value, so a change to any of
 * them has to end with recompute.
 */
#include "src/app/models/pet/PetManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/scene/Director.h"
#include "src/app/configs/KVEventKeyConfig.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/guide/GuideManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/PackagedFile.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/bridge/GameReadings.h"

namespace app::pet {

using red::intOf;
using red::intValue;

namespace {

const Value kDefaultConsumedData = {{"eggDiamond", 0}, {"eggGold", 0}, {"feeder", 0}, {"hatchery", 0}, {"stockman", 0}};

// Fills the empty members and keeps the given ones, so a screen or a test can replace a single
// service. The singletons are fetched inside the lambdas, at the call, so building the manager
// does not create them.
PetServices withDefaults(PetServices s) {
  // The player server is not part of this system: the client's send answers false.
  if (!s.send)
    s.send = [](const Value& body, PetReplyHandler handler, std::string_view name) {
      // The body is copied into the callback because the reply hands it back in r.sent, and the
      // reference may be gone by the time an answer comes.
      return gHttpClient().sendPlayerServer(body, [body, handler = std::move(handler)](const Value& reply) {
        PetReply r;
        // An E of 0 becomes 200 and a reply without E counts as 300. Other codes pass through,
        // clamped so that the cast to int cannot overflow: 1234567 becomes 99999.
        const std::int64_t code = intOf(reply, "E", 300);
        r.code = code == 0 ? 200 : static_cast<int>(std::clamp<std::int64_t>(code, -99999, 99999));
        r.data = reply.is_object() && reply.contains("D") ? reply["D"] : Value();
        r.sent = body;
        handler(r);
      }, name);
    };
  if (!s.deviceNow)
    s.deviceNow = [] {
      using namespace std::chrono;
      return static_cast<std::int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    };
  if (!s.now) s.now = [] { return KVTime::shared().GetCurrentTime(); };
  if (!s.isBeedChanged) s.isBeedChanged = [] { return KVTime::shared().IsBeedChanged(); };
  if (!s.userValue)
    s.userValue = [](std::string_view key, const Value& fallback) {
      return UserDefaultManager::shared().getValueForKey(key, fallback);
    };
  if (!s.setUserValue)
    s.setUserValue = [](std::string_view key, const Value& value) { UserDefaultManager::shared().setValueForKey(key, value); };
  if (!s.saveUserStore) s.saveUserStore = [] { UserDefaultManager::shared().delaySave(); };
  if (!s.todayValue)
    s.todayValue = [](std::string_view key, const Value& fallback) {
      return TodayManager::shared().getValueForKey(key, fallback);
    };
  if (!s.setTodayValue)
    s.setTodayValue = [](std::string_view key, const Value& value) { TodayManager::shared().setValueForKey(key, value); };
  // The screens install the alert and toasts; without them the line goes to the log.
  if (!s.showDataErrorAlert)
    s.showDataErrorAlert = [](std::string_view detail) { printInfo("pet data error alert ({})", std::string(detail)); };
  if (!s.showToastById) s.showToastById = [](int id) { printInfo("pet toast {}", id); };
  if (!s.statistic) s.statistic = [](int id, std::string label) { gKVSTMgr().addEvent(id, std::move(label)); };
  if (!s.isRdOpen) s.isRdOpen = [] { return gParamsManager().isRdOpen().value_or(false); };
  if (!s.isMainlineGuideFinish) s.isMainlineGuideFinish = [] { return getGuideManager().isMainlineGuideFinish(); };
  if (!s.videoStatus)
    s.videoStatus = [] {
      AdManager* ads = getAdManager();
      return ads ? ads->getVideoStatus() : 0;
    };
  // The home screen of the economy does not exist; the screens may tell the class name.
  if (!s.controllerClassName) s.controllerClassName = [] { return std::string(); };
  if (!s.networkAvailable) s.networkAvailable = [] { return gNetworkManager().getNetStatus() != 0; };
  // No ad position of the economy is configured: its videos are never offered.
  if (!s.checkAdAllowShowByPositionId) s.checkAdAllowShowByPositionId = [](int, int) { return false; };
  if (!s.readConfig)
    s.readConfig = [](std::string_view name) -> std::optional<Value> {
      auto path = findPackagedFile("app/configs/fromExcel/" + std::string(name) + ".json");
      auto text = path ? readWholeFile(*path) : std::nullopt;
      if (!text) return std::nullopt;
      // Parsing runs without exceptions: broken text gives a discarded value, and the caller gets
      // the same empty answer as for a file not found.
      Value v = Value::parse(*text, nullptr, false);
      if (v.is_discarded()) return std::nullopt;
      return v;
    };
  if (!s.savePath) s.savePath = [] { return storeHost().userDataSavePath() + "zq_" + gameReadings().launchSrvPath() + ".data"; };
  if (!s.resetSignConfigs) s.resetSignConfigs = [](std::string_view) {};
  if (!s.showToast) s.showToast = [](std::string_view text) { printInfo("pet toast: {}", std::string(text)); };
  if (!s.showDiamondNotenough)
    s.showDiamondNotenough = [](std::string_view text) { printInfo("pet diamond alert: {}", std::string(text)); };
  if (!s.checkNetword) s.checkNetword = [] { return gNetworkManager().getNetStatus() != 0; };
  // The sign and ad managers keep no counts of what diamonds pay for: the least form does
  // nothing, so the paid action is the diamond change itself.
  if (!s.signDrawSuccess) s.signDrawSuccess = [](int) {};
  if (!s.setSignDay) s.setSignDay = [](std::int64_t) {};
  if (!s.receiptRelieve) s.receiptRelieve = [] {};
  if (!s.addAwardedCountById) s.addAwardedCountById = [](int, const Value&) {};
  if (!s.addCompletedCountById) s.addCompletedCountById = [](int) {};
  if (!s.setAdTaskComplete) s.setAdTaskComplete = [](int, const Value&) {};
  if (!s.didGotDiamondFromStore) s.didGotDiamondFromStore = [](const Value&) {};
  if (!s.setAdTotal)
    s.setAdTotal = [](std::int64_t count) {
      if (AdManager* ads = getAdManager()) ads->setAdTotal(count);
    };
  if (!s.setAllGuideComplete) s.setAllGuideComplete = [] { getGuideManager().setAllGuideComplete(); };
  if (!s.registerTime) s.registerTime = [] { return getLoginManager().getRegisterTime(); };
  if (!s.registerDay) s.registerDay = [] { return getLoginManager().getRegisterDay(); };
  if (!s.attestLevel) s.attestLevel = [] { return gParamsManager().getAttestLevel(); };
  if (!s.playTimeLimit) s.playTimeLimit = [] { return gParamsManager().getPlayTimeLimit(); };
  if (!s.showAttestAlert) s.showAttestAlert = [](std::optional<int> index) { printInfo("pet attest alert {}", index.value_or(0)); };
  return s;
}

// Strings are not converted, and NaN or infinity takes the fallback: NaN would pass initData's
// test against kMaxAmount, because comparisons with it are false.
double numberOf(const Value& table, std::string_view key, double fallback) {
  auto it = table.find(key);
  if (it == table.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  return std::isfinite(v) ? v : fallback;
}

Value listOf(const Value& table, std::string_view key) {
  auto it = table.find(key);
  return it != table.end() && it->is_array() ? *it : Value::array();
}

// Makes dictionary keys and label parts. A whole float prints like the integer, so 3 and 3.0 give
// the same key "3", while 2.5 stays "2.5" and null gives "nil".
std::string textOf(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<std::int64_t>(d));
    return v.dump();
  }
  if (v.is_null()) return "nil";
  return v.dump();
}

}  // namespace

PetManager::PetManager(PetServices services) : services_(withDefaults(std::move(services))) {}

PetManager::~PetManager() {
  stopLandEggHandle();
  stopOnlineScoreSchedule();
  // A pending write points at the table; write it before the table goes.
  if (state_) state_->flush();
}

void PetManager::init() {
  ManagerBase::init();
  // The table has to be loaded before initData reads it, and initConfig stands between them
  // because initData looks up configuration rows for the saved levels and skills.
  initGameState();
  initConfig();
  initData(true);
}

void PetManager::clear() {
  stopLandEggHandle();
  stopOnlineScoreSchedule();
  ManagerBase::clear();
}

std::int64_t PetManager::nowSeconds() const { return s().now(); }

void PetManager::statistic(int id, const std::vector<Value>& parts) {
  std::string label;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) label += ';';
    label += textOf(parts[i]);
  }
  s().statistic(id, std::move(label));
}

// The handler may refer to this manager, and a reply can come after its destruction. The wrapper
// holds only a weak reference to lifetime_, so such a reply is dropped.
bool PetManager::sendPlayer(std::string_view name, const Value& body, PetReplyHandler handler) {
  std::weak_ptr<int> alive = lifetime_;
  return s().send(body, [alive, handler = std::move(handler)](const PetReply& r) {
    if (!alive.expired()) handler(r);
  }, name);
}

// ---- save table ----

void PetManager::initGameState() {
  const SaveFileKeys keys = SaveFileKeys::fromSettings();
  state_ = GameState::create(keys.xxteaKey, s().savePath(), keys.secretKey);
  // An unreadable file is moved aside by the load, and the economy starts empty.
  auto loaded = state_->load();
  // Only an object with content counts as a save. Otherwise an empty table is scheduled for
  // writing, and initData supplies the starting values.
  if (loaded && loaded->is_object() && !loaded->empty()) {
    table_ = std::move(*loaded);
    return;
  }
  table_ = Value::object();
  state_->delaySave(table_, kSaveDelay);
}

void PetManager::loadTableForTest(Value table) {
  table_ = table.is_object() ? std::move(table) : Value::object();
  initData(true);
}

Value PetManager::getValueForKey(std::string_view key, const Value& fallback) const {
  return valueWithDefaults(table_, std::string(key), fallback);
}

void PetManager::scheduleSave() {
  // state_ is null until initGameState has run; changes made to a table from loadTableForTest
  // before that stay in memory.
  if (state_) state_->delaySave(table_, kSaveDelay);
}

void PetManager::refuseWrite(bool freezing) {
  // The guards stay as they are; the freeze is made visible once.
  if (!freezing || frozenShown_) return;
  frozenShown_ = true;
  s().showDataErrorAlert("");
}

bool PetManager::isSaveFrozen() const { return clockFlag_ || dataFlag_ || deviceClockFlag_ || s().isBeedChanged() != 0; }

// Answers whether the value now stands in the table, which includes an equal value that needed no
// write. A refusal leaves the table untouched.
bool PetManager::setValueForKey(std::string_view key, Value value) {
  const std::int64_t t = s().deviceNow();
  // A device clock set back by more than a minute since the last attempt freezes the save: with
  // 1000 stored, a time of 940 passes and 939 does not. deviceClockFlag_ lets the error be counted
  // once, not at each refused write.
  if (lastWriteTime_ && *lastWriteTime_ > t + 60) {
    lastWriteTime_ = t;
    if (!deviceClockFlag_) {
      deviceClockFlag_ = true;
      clockFlag_ = true;
      didLocalTimeChanged();
    }
    refuseWrite(true);
    return false;
  }
  lastWriteTime_ = t;
  // This refusal sets no flag itself, unlike checkTimeChanged, which turns the same report into
  // clockFlag_.
  if (s().isBeedChanged() != 0) {
    refuseWrite(true);
    return false;
  }
  if (clockFlag_ || dataFlag_) {
    refuseWrite(true);
    return false;
  }
  // The counters come from the user store, not from the pet table. This test tolerates a single
  // error; one clock error and one data error make 2 and freeze the save, as does a timeForward of
  // 5.
  const std::int64_t errors = intValue(s().userValue("timeErrCount", 0), 0) + intValue(s().userValue("dataErrCount", 0), 0);
  if (errors > 1 || intValue(s().userValue("timeForward", 0), 0) >= 5) {
    clockFlag_ = true;
    refuseWrite(true);
    return false;
  }
  const std::string k(key);
  // An equal plain value returns early and spares a save. Objects and arrays are not compared and
  // are stored each time.
  if (!value.is_object() && !value.is_array()) {
    auto it = table_.find(k);
    if (it != table_.end() && *it == value) return true;
  }
  table_[k] = std::move(value);
  scheduleSave();
  return true;
}

void PetManager::clearLocalData() {
  table_ = Value::object();
  initData(true);
  scheduleSave();
}

// ---- amounts and integrity ----

std::uint64_t PetManager::integrityOf() const {
  // FNV-1a over the bit patterns of the four amounts, mixed with a fixed salt.
  std::uint64_t h = 1469598103934665603ull ^ 0x5a17c0de;
  // The order of the amounts is part of the value. Bits are hashed, not numbers, so even 0.0 and
  // -0.0 differ; redDiamond_ is not covered.
  for (double v : {gold_, storage_, trial_, diamond_}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// Has to follow each intended change of a covered amount; otherwise the next checkDataChanged
// takes the change for an error and freezes the save.
void PetManager::recompute() { dataCheckValue_ = integrityOf(); }

// True means the amounts still match the check value. On a mismatch dataFlag_ freezes the save and
// lets didDataChanged count it once, while the alert is shown at each call.
bool PetManager::checkDataChanged() {
  if (integrityOf() == dataCheckValue_) return true;
  if (!dataFlag_) {
    dataFlag_ = true;
    didDataChanged();
  }
  s().showDataErrorAlert("");
  frozenShown_ = true;
  return false;
}

// True means the clock is in order. Once clockFlag_ is set it decides alone, so the answer is
// false even if KVTime and the counters would pass again.
bool PetManager::checkTimeChanged() {
  const std::int64_t errors = intValue(s().userValue("timeErrCount", 0), 0) + intValue(s().userValue("dataErrCount", 0), 0);
  if (s().isBeedChanged() != 0 || errors > 1 || intValue(s().userValue("timeForward", 0), 0) >= 5) clockFlag_ = true;
  if (!clockFlag_) return true;
  s().showDataErrorAlert("");
  frozenShown_ = true;
  return false;
}

// Counts in the user store, as the pet table refuses writes by now. The label's first part is 1
// here and 2 in didDataChanged: a third clock error sends "1;3".
void PetManager::didLocalTimeChanged() {
  const std::int64_t count = intValue(s().userValue("timeErrCount", 0), 0) + 1;
  s().setUserValue("timeErrCount", count);
  s().saveUserStore();
  statistic(kLEDataChanged, {1, count});
}

void PetManager::didDataChanged() {
  const std::int64_t count = intValue(s().userValue("dataErrCount", 0), 0) + 1;
  s().setUserValue("dataErrCount", count);
  s().saveUserStore();
  statistic(kLEDataChanged, {2, count});
  if (intValue(s().userValue("timeErrCount", 0), 0) + count > 1) s().showDataErrorAlert("");
}

// An amount already above kMaxAmount is left alone and the answer is 0; with a frozen save the
// answer is the unchanged amount.
double PetManager::addAmount(double& amount, std::string_view key, double n) {
  if (amount > kMaxAmount) return 0;
  // The answer is not needed: a mismatch sets dataFlag_, which isSaveFrozen reads next.
  checkDataChanged();
  // Nothing more is credited while the save is frozen: the run's changes could not be kept.
  if (isSaveFrozen()) return amount;
  amount += n;
  if (!key.empty()) setValueForKey(key, amount);
  recompute();
  return amount;
}

double PetManager::addGold(double n) {
  const double before = gold_;
  const double result = addAmount(gold_, "kGold", n);
  // Comparing with the earlier amount keeps a refused credit silent. Only an increase is
  // announced, while addTrial reports changes in both directions.
  if (n > 0 && gold_ != before) sendMsg("event_add_gold");
  return result;
}

double PetManager::addStorage(double n) { return addAmount(storage_, "kStorage", n); }

double PetManager::addTrial(double n) {
  const double before = trial_;
  const double result = addAmount(trial_, "kTrial", n);
  if (trial_ != before) sendMsg("event_change_trial");
  return result;
}

// Diamonds are not written to the table, and initData starts them at 0. The check value is renewed
// before the message, because a listener that changes an amount would otherwise meet the old one.
double PetManager::addDiamond(double n) {
  checkDataChanged();
  if (isSaveFrozen()) return diamond_;
  diamond_ += n;
  recompute();
  if (n > 0) sendMsg("event_add_diamond");
  return diamond_;
}

// ---- initData ----

void PetManager::rebuildFacilities() {
  // Holds a saved level between 1 and the highest: with a highest of 10, 12 gives 10 and 0 gives
  // 1. The lower bound comes last, so a highest of 0 still gives 1.
  auto level = [&](const char* key, std::int64_t highest) {
    std::int64_t v = intValue(getValueForKey(key, 1), 1);
    if (v > highest) v = highest;
    return v < 1 ? std::int64_t{1} : v;
  };
  const std::int64_t f = level("feederlevel", maxFeederLevel_), h = level("hatcherylevel", maxHatcheryLevel_),
                     k = level("stockmanlevel", maxStockmanLevel_);
  const Value* fr = getFeederConfig(f);
  const Value* hr = getHatcheryConfig(h);
  const Value* kr = getStockmanConfig(k);
  // A level without a row leaves null fields, and numberOf then reads the hatch time as 0.
  feeder_ = {{"level", f}, {"speed", fr ? fr->value("speed", Value()) : Value()}};
  hatchery_ = {{"level", h}, {"hTime", hr ? hr->value("hTime", Value()) : Value()}};
  stockman_ = {{"level", k},
               {"amount", kr ? kr->value("amount", Value()) : Value()},
               {"frequency", kr ? kr->value("frequency", Value()) : Value()}};
  lastHatchTime_ = numberOf(hatchery_, "hTime", 0);
}

void PetManager::initData(bool start) {
  auto amount = [&](const char* key, double fallback) {
    double v = numberOf(table_, key, fallback);
    // An amount above kMaxAmount starts at 0. A missing or non-numeric one takes its fallback, so
    // an empty table gives 12000 gold.
    return v > kMaxAmount ? 0.0 : v;
  };
  gold_ = amount("kGold", 12000);
  storage_ = amount("kStorage", 0);
  trial_ = amount("kTrial", 0);
  diamond_ = 0;
  redDiamond_ = 0;
  loginDay_ = 0;
  // The amounts were assigned directly, so the check value is set here; without it the next credit
  // would be counted as a data error.
  recompute();
  warPets_ = fightLogs_ = hatchingPets_ = mails_ = plunderMails_ = fightBuffs_ = Value::array();
  firstEnterHome_ = true;
  grownUp_ = true;

  dpedBoxCount_ = intValue(getValueForKey("kDPedBoxCount", 0), 0);
  isOldPlayer_ = intValue(getValueForKey("kIsOldPlayer", 0), 0);
  skillPoint_ = intValue(getValueForKey("skillpoint", 8), 8);
  plunderCount_ = std::clamp<std::int64_t>(intValue(getValueForKey("plundercount", 10), 10), 0, kMaxPlunderCount);

  // Progress is merged into the configuration rows themselves, so a row carries both its settings
  // and the player's state. A record whose level has no row is skipped.
  for (const Value& record : listOf(table_, "gotpetdatas"))
    if (record.is_object())
      if (Value* row = petConfigRow(intOf(record, "level", -1))) {
        (*row)["gotFlag"] = record.value("gotFlag", Value());
        (*row)["mergeRdCount"] = record.value("mergeRdCount", Value());
      }
  for (const Value& record : listOf(table_, "freeeggdatas"))
    if (record.is_object())
      if (Value* row = petConfigRow(intOf(record, "level", -1))) (*row)["freeCount"] = intOf(record, "count");
  consumedData_ = getValueForKey("consumeddata", kDefaultConsumedData);
  if (!consumedData_.is_object()) consumedData_ = kDefaultConsumedData;
  maxBuyDatas_ = getValueForKey("kMaxBuyDatas");
  bestBuyIndex_ = intValue(getValueForKey("kBestBuyIndex", 1), 1);

  pets_ = Value::array();
  for (const Value& pet : listOf(table_, "mypetdatas"))
    if (pet.is_object() && pet.contains("id") && pet["id"].is_number()) pets_.push_back(pet);
  resetPetDataDict(start);
  if (getValueForKey("firstsignlevel").is_null()) resetSignLevel();

  lastPetId_ = intValue(getValueForKey("kLastPetId", 0), 0);
  for (Value& pet : pets_) {
    // The saved counter is raised to the highest id present: 7 saved and a pet with id 9 give 9,
    // so ids counted on from it are free.
    lastPetId_ = std::max(lastPetId_, intOf(pet, "id"));
    if (intOf(pet, "posId") > kLastPathPointId) pet["posId"] = 31;
    if (!pet.contains("picId") || !pet["picId"].is_number()) pet["picId"] = getPetPicId(intOf(pet, "level", 1));
    if (intOf(pet, "state") == 3 && !pet.contains("quality")) pet["quality"] = 0;
  }
  removeErrPetBox();
  rebuildFacilities();

  skills_ = Value::array();
  skillDict_ = Value::object();
  Value saved = Value::object();
  for (const Value& record : listOf(table_, "skilldatas"))
    if (record.is_object() && record.contains("id")) saved[textOf(record["id"])] = record;
  // The configuration decides which skills exist and their level and cTime. The save contributes
  // only the two end times, and a saved record without a row is ignored.
  for (const Value& row : skillConfigs_) {
    const std::string id = textOf(row.value("id", Value()));
    const Value* rec = saved.contains(id) ? &saved[id] : nullptr;
    Value skill = {{"id", row.value("id", Value())},
                   {"level", row.value("level", Value())},
                   {"cTime", row.value("cTime", Value())},
                   {"status", 0},
                   {"useEndTime", rec ? rec->value("useEndTime", Value(0)) : Value(0)},
                   {"coolEndTime", rec ? rec->value("coolEndTime", Value(0)) : Value(0)}};
    // The list and the dictionary hold separate copies, so a change to one does not show in the
    // other.
    skills_.push_back(skill);
    skillDict_[id] = skill;
  }
  resetSkillStatus();

  Value trial = getValueForKey("trialdata");
  if (!trial.is_object()) trial = Value::object();
  npcDict_ = Value::object();
  for (const Value& npc : listOf(trial, "npcDatas"))
    if (npc.is_object() && npc.contains("ID")) npcDict_[textOf(npc["ID"])] = npc;
  passedTowerId_ = intOf(trial, "passedId");

  const std::int64_t now = nowSeconds();
  const std::int64_t npcInit = intValue(s().userValue("kTowerNpcDatasInitTime", now), now);
  const Value resetFlag = s().todayValue("kTowerResetFlag", false);
  // Lit while passedTowerId_ is below 15, or when the stored time is from another day and today's
  // reset flag is not set. A missing stored time counts as now and so as the same day.
  if (passedTowerId_ < 15 || (!(resetFlag.is_boolean() && resetFlag.get<bool>()) && !KVTime::isSameDay(npcInit, now)))
    towerRedPoint_ = true;
  if (plunderCount_ > 0) plunderRedPoint_ = true;
}

// The member changes even when the save is frozen; only the write to the table is refused.
void PetManager::setConsumedData(const Value& record) {
  consumedData_ = record.is_object() ? record : kDefaultConsumedData;
  setValueForKey("consumeddata", consumedData_);
}

void PetManager::setMaxBuyDatas(const Value& data) {
  maxBuyDatas_ = data;
  setValueForKey("kMaxBuyDatas", maxBuyDatas_);
}

void PetManager::setBestBuyIndex(std::int64_t index) {
  bestBuyIndex_ = index;
  setValueForKey("kBestBuyIndex", bestBuyIndex_);
}

}  // namespace app::pet

namespace app {

// The module is registered on the first request, so callers do not depend on start-up order, and
// one registered earlier is used as it is.
PetManager& getPetManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kPet)) reg.addManagerModule<PetManager>(ManagerPath::kPet);
  return *reg.getManager<PetManager>(ManagerPath::kPet);
}

}  // namespace app
