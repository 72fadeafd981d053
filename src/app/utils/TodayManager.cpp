/*
 * Keeps a JSON record that is valid for one day, judged by the time stamp stored inside it. init
 * opens the file and must run before a write or state(), which use the save state it creates.
 * Reads compare the stamp's day with the clock's and ignore a stale record without touching it;
 * writes empty a stale record, stamp it anew and schedule a save.
 */
#include "src/app/utils/TodayManager.h"

#include "src/app/utils/AppLog.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/JsonFields.h"

namespace app {

TodayManager::TodayManager(StoreHost* host, const KVTime* time, std::optional<SaveFileKeys> keys)
    : host_(host), time_(time), keys_(keys ? std::move(*keys) : SaveFileKeys::fromSettings()) {}

TodayManager::~TodayManager() = default;

namespace {
ServiceSlot<TodayManager, WhenMissing::FirstUse>& storeSlot() {
  static ServiceSlot<TodayManager, WhenMissing::FirstUse> slot("TodayManager", [] {
    auto store = std::make_unique<TodayManager>();
    store->init();
    return store;
  });
  return slot;
}
}  // namespace

TodayManager& TodayManager::shared() { return storeSlot().get(); }
void installService(TodayManager* store) { storeSlot().install(store); }

const KVTime& TodayManager::time() const { return time_ ? *time_ : KVTime::shared(); }

void TodayManager::init() {
  // A second call keeps the open record and its save state instead of loading over them.
  if (state_) return;
  StoreHost& host = host_ ? *host_ : storeHost();
  state_ = GameState::create(keys_.xxteaKey, host.userDataSavePath() + std::string(kTodayDataFileName),
                             keys_.secretKey);
  std::optional<Value> loaded = state_->load();
  if (!loaded || loaded->empty()) {
    data_ = Value::object();
    state_->delaySave(data_, kSaveDelay);  // creates the file
    return;
  }
  data_ = std::move(*loaded);
  dump(data_, "LocalData:");
}

std::int64_t TodayManager::lastTime() const {
  const auto it = data_.find(std::string(kLastTimeKey));
  // A record without a stamp reads as time 0, a day in 1970, so its values count as stale.
  return it == data_.end() ? 0 : fields::intValue(*it, 0);
}

bool TodayManager::isWrittenToday() const { return time().IsToday(lastTime()); }

TodayManager::Value TodayManager::getValueForKey(std::string_view key, const Value& fallback) const {
  if (!isWrittenToday()) return fallback;
  return valueWithDefaults(data_, std::string(key), fallback);
}

void TodayManager::setValueForKey(std::string_view key, Value value) {
  const std::int64_t now = time().GetCurrentTime();
  // Must come before the comparison below: a flag set to 1 yesterday and again to 1 today finds an
  // emptied record, so it is stored rather than dropped as unchanged.
  if (!isWrittenToday()) data_ = Value::object();
  const std::string k(key);
  // Objects and arrays are stored and saved even when equal to the present ones.
  if (!value.is_object() && !value.is_array()) {
    const auto it = data_.find(k);
    if (it == data_.end() ? value.is_null() : *it == value) return;
  }
  data_[std::string(kLastTimeKey)] = now;
  if (value.is_null()) {
    data_.erase(k);
  } else {
    data_[k] = std::move(value);
  }
  state_->delaySave(data_, kSaveDelay);
}

void TodayManager::testClear() {
  // UTC+8 has no daylight saving, so taking off 86400 seconds lands exactly one calendar day back.
  data_[std::string(kLastTimeKey)] = time().GetCurrentTime() - 86400;
  state_->delaySave(data_, kSaveDelay);
}

}  // namespace app
