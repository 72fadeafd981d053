/*
 * Holds the lasting user settings as one JSON record in memory and writes it out through a delayed
 * save. init loads the file or builds the first-run record, then adjusts what it loaded to the
 * host and repairs missing containers. It must run before a save or state(), because it creates
 * the save state both dereference. Afterwards setValueForKey changes and saves in one step, while
 * changes through data(), KVData or setInt stay in memory until a save is asked for.
 */
#include "src/app/utils/UserDefaultManager.h"

#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/JsonFields.h"

namespace app {
namespace {

// Marks the values that setValueForKey saves without comparing: an object edited in place through
// data() would equal itself, and its save would be lost.
bool isContainer(const nlohmann::ordered_json& v) { return v.is_object() || v.is_array(); }

}  // namespace

UserDefaultManager::UserDefaultManager(StoreHost* host, std::optional<SaveFileKeys> keys)
    : host_(host), keys_(keys ? std::move(*keys) : SaveFileKeys::fromSettings()) {}

UserDefaultManager::~UserDefaultManager() = default;

namespace {
// init runs inside the factory, so a store made here already has its record and save state when
// the first caller receives it.
ServiceSlot<UserDefaultManager, WhenMissing::FirstUse>& storeSlot() {
  static ServiceSlot<UserDefaultManager, WhenMissing::FirstUse> slot("UserDefaultManager", [] {
    auto store = std::make_unique<UserDefaultManager>();
    store->init();
    return store;
  });
  return slot;
}
}  // namespace

UserDefaultManager& UserDefaultManager::shared() { return storeSlot().get(); }
void installService(UserDefaultManager* store) { storeSlot().install(store); }

StoreHost& UserDefaultManager::host() const { return host_ ? *host_ : storeHost(); }

// Each entry is a two-item list that starts with a string, which is what makes nlohmann build an
// object here and not an array.
UserDefaultManager::Value UserDefaultManager::firstRunRecord(std::string_view deviceName) {
  return Value{
      {"pid", 0},
      {"password", ""},
      {"token", ""},
      {"soundState", true},
      {"vibrationState", true},
      {"clickDiscard", false},
      {"chatState", true},
      {"bgMusicState", true},
      {"isShowFPS", false},
      {"nickname", deviceName},
      {"sex", 0},
      {"tutorialIds", Value::array()},
      {"isGuideFinish", false},
      {"isAllGuideFinish", false},
      {"guideProgress", Value::object()},
      {"userProperty", ""},
  };
}

void UserDefaultManager::init() {
  if (state_) return;
  StoreHost& h = host();
  state_ = GameState::create(keys_.xxteaKey, h.userDataSavePath() + std::string(kUserDefaultFileName),
                             keys_.secretKey);
  std::optional<Value> loaded = state_->load();
  // empty() is also true for a stored null, {} or [], so such a file starts over with the
  // first-run record.
  if (!loaded || loaded->empty()) {
    // A first run (or a refused file, already kept aside): the host's mute status is not asked.
    data_ = firstRunRecord(h.deviceName());
    delaySave();
    return;
  }
  data_ = std::move(*loaded);
  // A stored payment address is taken only in development builds: the file is signed with a
  // key anyone holding the program can read.
  if (const auto url = data_.find(kPayBaseUrl); !kIsRelease && url != data_.end() && url->is_string()) {
    // This changes the program-wide setting, not just the record; a value that is not a string
    // leaves it alone.
    PayBaseUrl = url->get<std::string>();
  }
  // Kept in memory only, until the next save of the store.
  switch (h.muteStatus()) {
    case 1:
      data_[kBgMusicState] = false;
      data_[kSoundState] = false;
      break;
    case 2:
      data_[kBgMusicState] = true;
      data_[kSoundState] = true;
      break;
    default:
      break;
  }
  if constexpr (!kIsRelease) {
    const auto fps = data_.find(kIsShowFPS);
    // A missing or non-boolean flag turns the display off, and get<bool> is reached only after the
    // type check, as it throws on other types.
    h.setDisplayStats(fps != data_.end() && fps->is_boolean() && fps->get<bool>());
  }
  // A missing, null or scalar entry is replaced so that later code finds a container. Either kind
  // passes: an object stored under kTutorialIds is kept as it is.
  if (const auto ids = data_.find(kTutorialIds); ids == data_.end() || !isContainer(*ids)) {
    data_[kTutorialIds] = Value::array();
  }
  if (const auto guide = data_.find(kGuideProgress); guide == data_.end() || !isContainer(*guide)) {
    data_[kGuideProgress] = Value::object();
  }
  dump(data_, "LocalData:");
}

UserDefaultManager::Value UserDefaultManager::getValueForKey(std::string_view key,
                                                             const Value& fallback) const {
  return valueWithDefaults(data_, std::string(key), fallback);
}

void UserDefaultManager::setValueForKey(std::string_view key, Value value) {
  const std::string k(key);
  const auto it = data_.find(k);
  if (!isContainer(value)) {
    // Removing an absent key counts as no change, just like storing an equal scalar, and neither
    // asks for a save.
    const bool same = it == data_.end() ? value.is_null() : *it == value;
    if (same) return;
  }
  if (value.is_null()) {
    data_.erase(k);
  } else {
    data_[k] = std::move(value);
  }
  delaySave();
}

std::optional<std::int64_t> UserDefaultManager::getInt(std::string_view key) const {
  const auto it = data_.find(std::string(key));
  if (it == data_.end()) return std::nullopt;
  return fields::asInt(*it);
}

// Does not schedule a save, so the clock can set several values and then call delaySave(seconds)
// once.
void UserDefaultManager::setInt(std::string_view key, std::int64_t value) {
  data_[std::string(key)] = value;
}

UserDefaultManager::Value& KVData() { return UserDefaultManager::shared().data(); }
GameState& KVDataState() { return UserDefaultManager::shared().state(); }

}  // namespace app
