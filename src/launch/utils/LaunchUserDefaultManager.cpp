/*
 * Keeps the launcher's key-value table in memory and saves it through a GameState with a short
 * delay. initGameState() loads the file and carries stored addresses over into the launcher's
 * globals; after that, reads come from the table, and each change schedules a save of the whole
 * table. Destruction flushes a save still pending.
 */
#include "src/launch/utils/LaunchUserDefaultManager.h"

#include "src/app/configs/BuildConfig.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

LaunchUserDefaultManager::LaunchUserDefaultManager(std::optional<app::SaveFileKeys> keys)
    : keys_(keys ? std::move(*keys) : launchSaveFileKeys()) {}

LaunchUserDefaultManager::~LaunchUserDefaultManager() {
  // A pending save still reaches the file.
  if (state_) state_->flush();
}

std::string LaunchUserDefaultManager::path() const {
  return launchAppMiddleMgr().device_getUserDataSavePath() + std::string(kLaunchUserDefaultFileName);
}

void LaunchUserDefaultManager::init() {
  initGameState();
  LaunchManagerBase::init();
}

void LaunchUserDefaultManager::initGameState() {
  // A second call does nothing, so changes made since the load aren't overwritten by the file.
  if (state_) return;
  state_ = app::GameState::create(keys_.xxteaKey, path(), keys_.secretKey);
  std::optional<Value> loaded = state_->load();
  // An empty table counts as a first run too. This path returns before the globals are touched, so
  // they keep the values they had.
  if (!loaded || !loaded->is_object() || loaded->empty()) {
    // A first run, or a refused file (kept aside by the state): an empty store replaces it.
    data_ = Value::object();
    state_->delaySave(data_, kSaveDelay);
    return;
  }
  data_ = std::move(*loaded);
  app::LaunchGlobals& g = launchGlobals();
  // The debug server path a panel stored is taken over in development builds only.
  if (const auto it = data_.find(kLaunchSrvPath);
      !app::kIsRelease && it != data_.end() && it->is_string() && !it->get<std::string>().empty()) {
    g.srvPath = it->get<std::string>();
  }
  // Has to follow the server path above, so that the address is worked out from the path taken
  // over.
  g.paramHttpUrl = paramHttpUrlFor(g);
  if (const auto it = data_.find(kLaunchLogHttpUrl); it != data_.end() && it->is_string()) {
    g.logHttpUrl = it->get<std::string>();
  }
}

LaunchUserDefaultManager::Value LaunchUserDefaultManager::getValueForKey(std::string_view key,
                                                                         const Value& fallback) const {
  const std::string k(key);
  // A stored null counts as missing. A fallback of false or 0 is not null and so hides the default
  // map's entry.
  if (const auto it = data_.find(k); it != data_.end() && !it->is_null()) return *it;
  if (!fallback.is_null()) return fallback;
  const auto& defaults = LaunchDefaultValueMap();
  if (const auto it = defaults.find(k); it != defaults.end()) return *it;
  return nullptr;
}

void LaunchUserDefaultManager::setValueForKey(std::string_view key, Value value) {
  const std::string k(key);
  const auto it = data_.find(k);
  if (value.is_null()) {
    if (it == data_.end()) return;
    data_.erase(it);
  } else {
    const bool table = value.is_object() || value.is_array();
    // Numbers compare by value here: setting 1.0 over a stored 1 returns early and keeps the 1.
    if (!table && it != data_.end() && *it == value) return;
    data_[k] = std::move(value);
  }
  // Before initGameState() there is no state: the change stays in memory, and loading then
  // replaces the table.
  if (state_) state_->delaySave(data_, kSaveDelay);
}

}  // namespace launch
