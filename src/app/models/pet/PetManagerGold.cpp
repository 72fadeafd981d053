// The gold side: offline and online income, exchanges and rewards, plunder chances that refill
// by the hour, opponents (from the player server or generated), and the plunder mails.
#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "src/app/configs/ToastIdConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/MsgManager.h"

namespace app::pet {

using red::intOf;
using red::intValue;

namespace {

// Works out gold income from the saved speeds and the egg row's rwPercent in calOfflineSpeed;
// calOfflineData applies the result to a time away, calOnlineData to each timer tick. Plunder
// chances are a capped, saved count that addPlunderCount fills from the hours since
// lastplundertime and plunderOfflineUser spends one by one. An opponent arrives through
// responseMatchPlunderData, which normalises the pets, picks up to three fighters and keeps the
// list for later; with none on the server, getOfflineUserData generates one. Mails take their read
// state from the ids saved in readedmailids.
engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// Reads a number that can go straight into gold sums: a missing key, a non-number, or NaN and
// infinity all give 0.
double num(const Value& table, std::string_view key) {
  if (!table.is_object()) return 0;
  auto it = table.find(key);
  if (it == table.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

// Lets ids be compared across types: the number 12 and the string "12" give the same key.
std::string mailKey(const Value& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  return id.dump();
}

}  // namespace

std::pair<double, Value> PetManager::getProductSpeed() const {
  const Value saved = getValueForKey("kProductSpeedData", Value::object());
  Value detail = saved.is_object() && saved.contains("speedDetail") && saved["speedDetail"].is_array()
                     ? saved["speedDetail"] : Value::array();
  return {num(saved, "productSpeed"), detail};
}

double PetManager::getCollectSpeed() const { return num(getValueForKey("kProductSpeedData", Value::object()), "collectSpeed"); }

// With product 100, collect 60 and rwPercent 50, the share is 0.5, the score speed min(100, 60) *
// 0.5 = 30 and the storage speed 40 * 0.5 = 20. Without an egg row the share is 0 and so is all
// income. The storage speed is negative when collect exceeds product; calOfflineData floors the
// amount at 0.
PetManager::Speeds PetManager::calOfflineSpeed() const {
  const auto [product, detail] = getProductSpeed();
  const double collect = getCollectSpeed();
  const Value* egg = getEggConfig(topLevel_);
  const double share = (egg ? num(*egg, "rwPercent") : 0) / 100;
  Speeds speeds;
  speeds.productSpeed = product;
  speeds.speedDetail = detail;
  speeds.scoreSpeed = std::min(product, collect) * share;
  speeds.storageSpeed = (product - collect) * share;
  return speeds;
}

// With apply false this is a preview: the same figures come back, but gold, storage and
// offlineData_ stay as they are.
Value PetManager::calOfflineData(double seconds, bool apply) {
  const Speeds speeds = calOfflineSpeed();
  double score = 0, storage = 0;
  Value detail = speeds.speedDetail;
  // Without a score speed there is no storage either, and the detail entries get no score.
  if (seconds > 0 && speeds.scoreSpeed > 0) {
    score = seconds * speeds.scoreSpeed;
    storage = std::max(0.0, seconds * speeds.storageSpeed);
    if (apply) {
      addGold(score);
      if (storage > 0) addStorage(storage);
    }
    // Splits the score over the entries by their part of the product speed: a score of 300 and an
    // entry with 20 of 100 gives 60.
    for (Value& entry : detail)
      if (entry.is_object())
        entry["score"] = speeds.productSpeed > 0 ? score * num(entry, "productSpeed") / speeds.productSpeed : 0.0;
  }
  Value data = {{"time", seconds}, {"score", score}, {"storage", storage}, {"detail", detail}};
  if (apply) offlineData_ = data;
  return data;
}

void PetManager::calOnlineData(double seconds) {
  // The field's income of that many seconds: the score speed, paid into gold.
  const Speeds speeds = calOfflineSpeed();
  // Only the score is paid while online; storage and offlineData_ are left to calOfflineData.
  if (seconds > 0 && speeds.scoreSpeed > 0) addGold(seconds * speeds.scoreSpeed);
}

void PetManager::startOnlineScoreSchedule() {
  // Stopping first keeps a second call from leaving two timers that both pay gold.
  stopOnlineScoreSchedule();
  std::weak_ptr<int> alive = lifetime_;
  onlineTimer_ = scheduler().scheduleGlobal([this, alive](float) {
    if (alive.expired()) return;
    // A failed time check or a set dataFlag_ ends the schedule rather than skipping one tick;
    // startOnlineScoreSchedule has to be called to resume.
    if (checkTimeChanged() && !dataFlag_) {
      calOnlineData(kOnlineTickSeconds);
      // Moves the saved time along with each payment, so it keeps up with the income already paid.
      setValueForKey("exithometime", nowSeconds());
    } else {
      stopOnlineScoreSchedule();
    }
  }, kOnlineTickSeconds, true);
}

void PetManager::stopOnlineScoreSchedule() {
  if (onlineTimer_ != engine::kInvalidTimer) scheduler().cancel(onlineTimer_);
  onlineTimer_ = engine::kInvalidTimer;
}

void PetManager::goldExchange(const Value* row) {
  if (!row || !row->is_object()) return;
  // A row without a usable goldTotal adds 0, and the message still goes out.
  addGold(num(*row, "goldTotal"));
  sendMsg("event_gold_exchange", Value{{"data", gold_}});
}

void PetManager::goldReward(double amount) {
  addGold(amount);
  sendMsg("event_res_change", Value{{"data", gold_}});
}

// ---- plunder ----

void PetManager::plunderReward(std::int64_t hours) {
  // Returning here leaves lastplundertime alone, so time short of a full hour goes on adding up.
  if (plunderCount_ >= kMaxPlunderCount || hours <= 0) return;
  // Hours beyond the cap are dropped.
  plunderCount_ = std::min<std::int64_t>(plunderCount_ + hours, kMaxPlunderCount);
  setValueForKey("lastplundertime", nowSeconds());
  setValueForKey("plundercount", plunderCount_);
  sendMsg("event_add_plunder_count");
}

std::int64_t PetManager::addPlunderCount() {
  const std::int64_t last = intValue(getValueForKey("lastplundertime", 0), 0);
  const std::int64_t elapsed = nowSeconds() - last;
  // Whole hours only: 3599 seconds give 0 chances, 7300 give 2. A clock set back makes elapsed
  // negative and gives 0.
  plunderReward(elapsed > 0 ? elapsed / 3600 : 0);
  if (!plunderRedPoint_ && plunderCount_ > 0) plunderRedPoint_ = true;
  return plunderCount_;
}

// The first argument is not used. Spending a chance also restarts the refill hour from now.
void PetManager::plunderOfflineUser(const Value&, std::optional<std::string> mailId) {
  if (plunderCount_ > 0) {
    --plunderCount_;
    setValueForKey("plundercount", plunderCount_);
    setValueForKey("lastplundertime", nowSeconds());
  }
  if (mailId) updatePlundedData(mailId);
}

// Despite the name no day is compared: it only looks for the id in the saved set.
bool PetManager::isTodayPlunded(const std::string& mailId) const {
  const Value set = getValueForKey("kPlundedMailIds", Value::object());
  return set.is_object() && set.contains(mailId);
}

void PetManager::updatePlundedData(std::optional<std::string> mailId) {
  if (!mailId) return;
  // The ids are keys of an object, so marking a mail twice leaves one entry.
  Value set = getValueForKey("kPlundedMailIds", Value::object());
  if (!set.is_object()) set = Value::object();
  set[*mailId] = 1;
  setValueForKey("kPlundedMailIds", set);
}

// Generates an opponent in the shape responseMatchPlunderData expects. Without a level it picks
// one near the player's.
Value PetManager::getOfflineUserData(std::optional<std::int64_t> level) const {
  const std::int64_t highest = std::max<std::int64_t>(1, maxPetLevel_);
  std::int64_t lv = 0;
  if (level) {
    lv = *level;
  } else {
    // From three below the top level to one above: top 10 gives 7 to 11 if the highest level
    // allows it, top 1 starts at 1. The outer max on hi keeps the range from turning round.
    const std::int64_t lo = std::max<std::int64_t>(1, topLevel_ - 3);
    const std::int64_t hi = std::max(lo, std::min(highest, topLevel_ + 1));
    lv = ex::randomInt(lo, hi);
  }
  const std::int64_t seats = getMaxSeatCount(lv);
  // Up to five seats may stay empty, with three pets as the usual least: 8 seats give 3 to 8 pets,
  // 12 give 7 to 12. The outer min keeps the lower bound within the seats.
  const std::int64_t fewest = std::min<std::int64_t>(std::max<std::int64_t>(seats - 5, 3), seats);
  const std::int64_t count = ex::randomInt(fewest, seats);
  Value pets = Value::array();
  for (std::int64_t i = 1; i <= count; ++i) {
    // The first pet has the opponent's full level, so the level shown is backed by a pet; the
    // others roll from 1 up to it.
    const std::int64_t petLevel = i == 1 ? lv : ex::randomInt(1, std::max<std::int64_t>(1, lv));
    pets.push_back(createPetData(petLevel, i, i));
  }
  // One below to two above the level, capped at the facility's maximum: level 10 gives 9 to 12.
  auto facility = [&](std::int64_t top) { return std::min(top, lv - 2 + ex::randomInt(1, 4)); };
  const std::int64_t feeder = facility(maxFeederLevel_), stockman = facility(maxStockmanLevel_),
                     hatchery = facility(maxHatcheryLevel_);

  std::string location = "未知地址";
  Value weights = Value::object();
  // Weight keys are area positions counted from 1, hence the minus one when the pick is looked up.
  // Areas without a weight cannot be drawn.
  for (std::size_t i = 0; i < areas_.size(); ++i)
    if (areas_[i].weight) weights[std::to_string(i + 1)] = *areas_[i].weight;
  if (auto picked = ex::getRandomWithWeightMap(&weights); picked && *picked >= 1 &&
                                                           *picked <= static_cast<std::int64_t>(areas_.size())) {
    const Province& p = areas_[static_cast<std::size_t>(*picked - 1)];
    if (!p.cities.empty())
      location = p.name + "●" + p.cities[static_cast<std::size_t>(ex::randomInt(1, static_cast<std::int64_t>(p.cities.size())) - 1)];
  }
  // Drawn from the NPC range, by which requestFinishPlunder later knows not to report this
  // opponent.
  const std::int64_t pid = ex::randomInt(kNpcPidLow, kNpcPidHigh);
  return Value{{"player", {{"pid", pid}, {"name", "玩家" + std::to_string(pid)}, {"level", lv}, {"location", location}}},
               {"pets", pets},
               {"feeder", {{"level", feeder}}},
               {"hatchery", {{"level", hatchery}}},
               {"stockman", {{"level", stockman}}}};
}

bool PetManager::requestMatchPlunderData(std::int64_t pid) {
  return sendPlayer("matchPlunderData", Value{{"pid", pid}, {"level", topLevel_}},
                    [this](const PetReply& r) { responseMatchPlunderData(r); });
}

void PetManager::responseMatchPlunderData(const PetReply& reply) {
  int code = reply.code;
  Value data = reply.data;
  // A missing opponent is turned into an ordinary success with generated data, so listeners see
  // code 200.
  if (code == kCodeNoOpponent) {
    code = 200;
    data = getOfflineUserData();
  }
  if (code == 200 && data.is_object()) {
    Value pets = data.contains("pets") && data["pets"].is_array() ? data["pets"] : Value::array();
    Value sorted = Value::array();
    for (const Value& pet : pets)
      if (pet.is_object()) sorted.push_back(pet);
    // Strongest first, which decides the fighters below; equal levels keep the server's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Value& a, const Value& b) { return intOf(a, "level") > intOf(b, "level"); });
    Value war = Value::array();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      Value& pet = sorted[i];
      // Brings the level into 1 to maxPetLevel_, the upper end only once that maximum is set.
      // Capping after the sort cannot break its order.
      std::int64_t level = std::max<std::int64_t>(1, intOf(pet, "level", 1));
      if (maxPetLevel_ > 0 && level > maxPetLevel_) level = maxPetLevel_;
      pet["level"] = level;
      if (!pet.contains("picId") || !pet["picId"].is_number()) pet["picId"] = getPetPicId(level);
      pet["state"] = 0;
      pet["soldier"] = 0;
      // Type and blood come from the local table for the final level, replacing whatever the reply
      // held.
      const Value* row = getPetConfig(level);
      pet["type"] = row ? row->value("type", Value()) : Value();
      pet["blood"] = row ? row->value("blood", Value()) : Value();
      // The top three get soldier numbers 1 to 3. The copy is taken last, so warDatas holds the
      // finished records.
      if (i < 3) {
        pet["soldier"] = static_cast<int>(i + 1);
        war.push_back(pet);
      }
    }
    data["pets"] = sorted;
    data["warDatas"] = war;
    const Value player = data.value("player", Value::object());
    setNPCWorkingPet(intOf(player, "level", 1), sorted);
  } else if (code == kCodeSearchFailed) {
    s().showToastById(ToastId::kSearchUserFail);
  }
  sendMsg("responseMatchPlunderData", Value{{"data", data}, {"code", code}});
}

// No value means a generated opponent, with nothing to report; otherwise the result is that of
// sendPlayer.
std::optional<bool> PetManager::requestFinishPlunder(std::int64_t pid, double gold) {
  if (pid <= kNpcPidHigh) return std::nullopt;
  return sendPlayer("finishPlunder", Value{{"pid", pid}, {"gold", gold}},
                    [this](const PetReply& r) { responseFinishPlunder(r); });
}

void PetManager::responseFinishPlunder(const PetReply& reply) {
  sendMsg("responseFinishPlunder", Value{{"data", reply.data}, {"code", reply.code}});
}

void PetManager::setNPCWorkingPet(std::int64_t level, const Value& pets) {
  npcLevel_ = level;
  npcPets_ = pets.is_array() ? pets : Value::array();
}

// ---- mails ----

bool PetManager::requestPullMails() {
  // The mails come with the pull data.
  mailRequestTime_ = nowSeconds();
  return requestPullData();
}

void PetManager::setMailStatus() {
  const Value read = getValueForKey("readedmailids", Value::array());
  auto isRead = [&](const Value& id) {
    if (!read.is_array()) return false;
    return std::any_of(read.begin(), read.end(), [&](const Value& r) { return mailKey(r) == mailKey(id); });
  };
  for (Value* list : {&mails_, &plunderMails_})
    for (Value& mail : *list)
      if (mail.is_object() && intOf(mail, "status") != 2) mail["status"] = isRead(mail.value("id", Value())) ? 1 : 0;
}

// No value means the list was too old and a pull has been requested, so the caller must ask again
// later.
std::optional<Value> PetManager::getMailDatas() {
  if (!mailRequestTime_ || nowSeconds() - *mailRequestTime_ > kMailRefreshSeconds) {
    requestPullMails();
    return std::nullopt;
  }
  // Unread mails first, then higher tp first; this reorders mails_ itself.
  std::stable_sort(mails_.begin(), mails_.end(), [](const Value& a, const Value& b) {
    const bool ua = intOf(a, "status") == 0, ub = intOf(b, "status") == 0;
    if (ua != ub) return ua;
    return intOf(a, "tp") > intOf(b, "tp");
  });
  return mails_;
}

int PetManager::getMailUnreadNum() const {
  int n = 0;
  for (const Value& mail : mails_) n += intOf(mail, "status", -1) == 0;
  return n;
}

void PetManager::setMailsReaded(const Value& id) {
  for (Value& mail : mails_) {
    if (!mail.is_object() || mailKey(mail.value("id", Value())) != mailKey(id)) continue;
    const Value attachment = mail.value("attachment", Value());
    // A mail with attachments stays unread here, and one that is not unread needs nothing more.
    if (intOf(mail, "status", -1) != 0 || (attachment.is_array() && !attachment.empty())) return;
    mail["status"] = 1;
    Value read = getValueForKey("readedmailids", Value::array());
    if (!read.is_array()) read = Value::array();
    const bool listed = std::any_of(read.begin(), read.end(), [&](const Value& r) { return mailKey(r) == mailKey(id); });
    if (!listed) {
      read.push_back(id);
      setValueForKey("readedmailids", read);
    }
    return;
  }
}

}  // namespace app::pet
