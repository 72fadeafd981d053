// The field: pet records, the top level, seats and runners, free eggs, and the landing timer
// that drops an egg, or by chance a red-diamond box, onto a free seat.
#include <algorithm>
#include <set>

#include "engine/scene/Director.h"
#include "src/app/configs/KVEventKeyConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/MsgManager.h"

namespace app::pet {

using red::intOf;
using red::intValue;

namespace {

// Keeps the pet records in pets_ and rebuilds what is derived from them in resetPetDataDict: the
// id index, top and lowest level, top type and top food. Landing runs on a one-shot timer:
// startLandEggHandle schedules it, its callback runs checkAndLandEgg, and a true result arms the
// next one. A landing takes level and delay from getDropPetInfo, adds the pet through getPet, and
// turns it into a box when isTriggerBox agrees. Free egg counts live both in the config rows and
// in the saved freeeggdatas records, so a change has to reach both.
engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// The box trigger's screen: the lobby, the only home the game has.
constexpr std::string_view kBoxControllerName = "LobbyController";
// The landing delay when the table gives none.
constexpr double kDefaultDropDelay = 60;

}  // namespace

// Builds a record without adding it to pets_; getPet does that. A level without a config row still
// gives a record, with null type and blood.
Value PetManager::createPetData(std::int64_t level, std::int64_t id, std::int64_t seatId,
                                std::optional<std::int64_t> picId) const {
  const Value* row = getPetConfig(level);
  Value pet = {{"id", id}, {"seatId", seatId}, {"level", level},
               {"type", row ? row->value("type", Value()) : Value()},
               {"blood", row ? row->value("blood", Value()) : Value()},
               {"action", 0}, {"state", 0}, {"posId", 0}, {"soldier", 0},
               {"foodEndTime", 0}, {"hatchEndTime", 0}, {"digEndTime", 0}, {"putEndTime", 0},
               {"picId", picId ? *picId : getPetPicId(level)}, {"property2", 0}};
  // The three properties start with equal weight, and the row's favoured one is raised to 80:
  // property 2 gives 10, 80, 10. A value outside 1 to 3 leaves them equal.
  Value weights = {{"1", 10}, {"2", 10}, {"3", 10}};
  if (row && row->contains("property")) {
    const std::int64_t favoured = intOf(*row, "property");
    if (favoured >= 1 && favoured <= 3) weights[std::to_string(favoured)] = 80;
  }
  pet["property"] = ex::getRandomWithWeightMap(&weights).value_or(1);
  return pet;
}

// Has to run after pets are added, since petIndex_ holds positions in pets_. With start set, it
// skips the level-up statistic and the petschangetp stamp. newPet is edited in place, so it must
// point at the stored record.
void PetManager::resetPetDataDict(bool start, Value* newPet) {
  const std::int64_t oldTop = topLevel_;
  petIndex_.clear();
  // An empty field ends with top 1 and lowest 0; getDropPetInfo lifts that 0 to 1.
  std::int64_t top = 1, lowest = 0;
  double food = 0;
  for (std::size_t i = 0; i < pets_.size(); ++i) {
    const Value& pet = pets_[i];
    petIndex_[intOf(pet, "id")] = i;
    const std::int64_t level = intOf(pet, "level", 1);
    top = std::max(top, level);
    lowest = lowest == 0 ? level : std::min(lowest, level);
    if (const Value* row = getPetConfig(level); row && row->contains("food") && (*row)["food"].is_number())
      food = std::max(food, (*row)["food"].get<double>());
  }
  topType_ = 2;
  if (top > 1)
    for (const Value& pet : pets_)
      if (intOf(pet, "level", 1) == top) {
        // With several pets at the top level, the first in the list gives the type. At top level 1
        // the type stays 2.
        topType_ = intOf(pet, "type", 2);
        break;
      }
  lowestLevel_ = lowest;
  topFood_ = food;
  if (!start && top > oldTop)
    statistic(kLETopPetLevelUp, {gold_, top, getFeederLevel(), getStockmanLevel(), getHatcheryLevel()});
  // Measured against the old top: a level 6 pet counts as new when the top was 5, a second level 6
  // pet does not.
  if (newPet && intOf(*newPet, "level", 1) > oldTop) {
    (*newPet)["newFlag"] = 1;
    // With the red packets on, the new-pet dialog uploads instead.
    if (!s().isRdOpen()) requestUpload();
  }
  topLevel_ = top;
  if (!start) setValueForKey("petschangetp", nowSeconds());
}

void PetManager::savePetDatas() {
  setValueForKey("mypetdatas", pets_);
  setValueForKey("exithometime", nowSeconds());
}

// The pointer leads into pets_ itself, so edits change the record; look it up again after pets are
// added or removed. An unknown id gives null.
Value* PetManager::getPetDataById(std::int64_t id) {
  auto it = petIndex_.find(id);
  return it == petIndex_.end() || it->second >= pets_.size() ? nullptr : &pets_[it->second];
}

// Level 4 gives 8 seats, level 5 gives 9, then one more per level up to kMaxPetCount.
int PetManager::getMaxSeatCount(std::optional<std::int64_t> level) const {
  const std::int64_t l = level.value_or(topLevel_);
  if (l < 5) return 8;
  return static_cast<int>(std::min<std::int64_t>(l + 4, kMaxPetCount));
}

// Two more than the level: level 1 gives 3, and level 10 and above give 12.
int PetManager::getMaxRunCount(std::optional<std::int64_t> level) const {
  const std::int64_t l = level.value_or(topLevel_);
  return static_cast<int>(std::clamp<std::int64_t>(l + 2, 0, 12));
}

// ---- free eggs ----

void PetManager::gotFreePetEggs(std::int64_t level, std::int64_t count) {
  Value* row = petConfigRow(level);
  // The config row holds the running count and the saved record is set to the same total, not
  // added to: 3 held plus 2 makes 5 in both.
  const std::int64_t total = (row ? intOf(*row, "freeCount") : 0) + count;
  if (row) (*row)["freeCount"] = total;
  Value records = getValueForKey("freeeggdatas", Value::array());
  if (!records.is_array()) records = Value::array();
  bool found = false;
  for (Value& r : records)
    if (r.is_object() && intOf(r, "level", -1) == level) {
      r["count"] = total;
      found = true;
    }
  if (!found) records.push_back({{"level", level}, {"count", total}});
  setValueForKey("freeeggdatas", records);
  statistic(kLEGotPetEgg, {topLevel_, level, getHatcheryLevel(), hatchery_.value("hTime", Value()), "免费购买", 0, gold_});
}

std::int64_t PetManager::getFreeEggCount(std::int64_t level) const {
  const Value* row = getPetConfig(level);
  return row ? intOf(*row, "freeCount") : 0;
}

// Returns the eggs left after taking one. 0 comes back both for the last egg and for none at all,
// so a caller that must tell them apart asks getFreeEggCount first.
std::int64_t PetManager::useFreeEgg(std::int64_t level) {
  Value* row = petConfigRow(level);
  const std::int64_t count = row ? intOf(*row, "freeCount") : 0;
  if (count <= 0) return 0;
  (*row)["freeCount"] = count - 1;
  Value records = getValueForKey("freeeggdatas", Value::array());
  if (!records.is_array()) records = Value::array();
  for (Value& r : records)
    if (r.is_object() && intOf(r, "level", -1) == level) r["count"] = count - 1;
  setValueForKey("freeeggdatas", records);
  return count - 1;
}

bool PetManager::getEggShopRedPointFlag() const {
  if (topLevel_ < 8) return false;
  if (s().checkAdAllowShowByPositionId(kAdPosEggStore, 2)) return true;
  std::int64_t total = 0;
  for (const Value& row : petConfigList_) total += getFreeEggCount(intOf(row, "level"));
  return total > 0;
}

// ---- landing ----

PetManager::DropInfo PetManager::getDropPetInfo() const {
  DropInfo info;
  info.level = std::max<std::int64_t>(1, lowestLevel_);
  info.delay = kDefaultDropDelay;
  if (dropTimeLimits_ && !dropTimeLimits_->empty()) {
    const Value& first = dropTimeLimits_->front();
    // Only the first table entry counts; one that is not a finite number above zero leaves the
    // default delay.
    if (first.is_number() && first.get<double>() > 0 && std::isfinite(first.get<double>())) info.delay = first.get<double>();
  }
  // A level without a config row clears the level, which makes both startLandEggHandle and
  // checkAndLandEgg give up.
  if (!getPetConfig(*info.level)) info.level.reset();
  return info;
}

// Lowest free seat, counted from 1: with 1, 2 and 4 taken it is 3. 0 means the field is full.
std::int64_t PetManager::getEmptySeatId() const {
  std::set<std::int64_t> taken;
  for (const Value& pet : pets_) taken.insert(intOf(pet, "seatId"));
  for (std::int64_t seat = 1; seat <= getMaxSeatCount(); ++seat)
    if (!taken.count(seat)) return seat;
  return 0;
}

// Null when there is no free seat, the level has no config row, or the list is at its cap; nothing
// has changed then.
Value* PetManager::getPet(std::int64_t level) {
  const std::int64_t seat = getEmptySeatId();
  if (seat == 0 || !getPetConfig(level) || pets_.size() >= static_cast<std::size_t>(kMaxPetCount)) return nullptr;
  ++lastPetId_;
  setValueForKey("kLastPetId", lastPetId_);
  pets_.push_back(createPetData(level, lastPetId_, seat));
  // Index and levels are rebuilt before saving, because this call may set newFlag on the record
  // and the flag should be saved with it.
  resetPetDataDict(false, &pets_.back());
  savePetDatas();
  return &pets_.back();
}

void PetManager::startLandEggHandle() {
  if (!s().isMainlineGuideFinish() || isLandEggTimerRunning()) return;
  const DropInfo info = getDropPetInfo();
  const std::int64_t seat = getEmptySeatId();
  if (!info.level || !info.delay || seat <= 0) {
    stopLandEggHandle();
    return;
  }
  // The callback tests this weak pointer before touching any member, as the timer may outlive the
  // manager.
  std::weak_ptr<int> alive = lifetime_;
  landTimer_ = scheduler().scheduleOnce([this, alive](float) {
    if (alive.expired()) return;
    // Cleared before the next start, because startLandEggHandle does nothing while a timer counts
    // as running.
    landTimer_ = engine::kInvalidTimer;
    if (checkAndLandEgg()) startLandEggHandle();
    else stopLandEggHandle();
  }, static_cast<float>(*info.delay));
  dropEndTime_ = nowSeconds() + static_cast<std::int64_t>(*info.delay);
  sendMsg("event_start_landegg_timer");
}

void PetManager::restartLandEggHandle() {
  if (!s().isMainlineGuideFinish()) return;
  // Stopping first is needed: start ignores a call while a timer runs, so a new delay would not
  // take effect.
  stopLandEggHandle();
  startLandEggHandle();
}

void PetManager::stopLandEggHandle() {
  if (landTimer_ != engine::kInvalidTimer) scheduler().cancel(landTimer_);
  landTimer_ = engine::kInvalidTimer;
}

// The result says whether the timer should go on, not whether a pet landed.
bool PetManager::checkAndLandEgg() {
  const DropInfo info = getDropPetInfo();
  if (!info.level || !info.delay || getEmptySeatId() <= 0) return false;
  // Nothing lands while the video status is not 0, but true keeps the timer going for another try
  // after the next delay.
  if (s().videoStatus() != 0) return true;
  Value* landed = getPet(*info.level);
  if (!landed) return false;
  const std::int64_t id = intOf(*landed, "id");
  (*landed)["state"] = -1;
  if (isTriggerBox()) {
    // State 3 with quality 0 is the pair isTriggerBox counts as a box on the field.
    Value* pet = getPetDataById(id);
    (*pet)["state"] = 3;
    (*pet)["quality"] = 0;
    (*pet)["blood"] = 0;
    requestGotRdDpBox(*pet);
  } else {
    s().setTodayValue("kDropEggCount", intValue(s().todayValue("kDropEggCount", 0), 0) + 1);
    statistic(kLEGotPetEgg, {topLevel_, *info.level, getHatcheryLevel(), hatchery_.value("hTime", Value()), "天降宠物", 0, gold_});
  }
  // getPet saved the record before its state was changed here, so it is saved again.
  savePetDatas();
  const Value* pet = getPetDataById(id);
  sendMsg("event_land_egg", Value{{"data", pet ? *pet : Value()}});
  return true;
}

// More than a test: a true result has already used up one box of the count and stored it, so call
// it once per landing.
bool PetManager::isTriggerBox() {
  if (s().controllerClassName() != kBoxControllerName) return false;
  if (!s().isRdOpen()) return false;
  // A background chance test: no network alert of its own.
  if (!s().networkAvailable()) return false;
  if (boxError_) return false;
  std::int64_t limit = 0;
  for (const Value& row : dpBoxConfigs_) {
    if (!row.is_object()) continue;
    // Relies on rows sorted by rising rgLv, as the loop ends at the first one above the top level.
    // With rgLv 5, 10, 15 and top 12, the limit of the 10 row holds. No match leaves 0, so no box.
    if (intOf(row, "rgLv") > topLevel_) break;
    limit = intOf(row, "limit");
  }
  if (dpedBoxCount_ >= limit) return false;
  std::int64_t boxes = 0;
  // The pet just landed is not counted, as checkAndLandEgg has set its state to -1.
  for (const Value& pet : pets_) boxes += intOf(pet, "state") == 3 && intOf(pet, "quality", -1) == 0;
  const auto rate = getDPRate(boxes);
  const std::int64_t roll = ex::randomInt(1, 100);
  // The roll must be below the rate: 30 passes on 1 to 29. No rate means no box.
  if (!rate || !(static_cast<double>(roll) < *rate)) return false;
  ++dpedBoxCount_;
  setValueForKey("kDPedBoxCount", dpedBoxCount_);
  return true;
}

bool PetManager::requestGotRdDpBox(const Value& pet) {
  return sendPlayer("gotRdDpBox", Value{{"id", pet.value("id", Value())}}, [](const PetReply& r) {
    sendMsg("responseGotRdDpBox", Value{{"code", r.code}, {"data", r.data}});
  });
}

}  // namespace app::pet
