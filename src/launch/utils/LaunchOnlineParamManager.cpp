/*
 * Holds the versions, server path, customisation data and channel the launcher works with, and
 * mirrors them in the launcher store. init() fills the fields from the store, the two save methods
 * replace them after a download and write them back, and the lookups read the copy in memory. The
 * store has to be loaded before init(), which would otherwise see only the fallbacks.
 */
#include "src/launch/utils/LaunchOnlineParamManager.h"

#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/app/utils/JsonFields.h"

namespace launch {
namespace {

int wholeNumber(const nlohmann::ordered_json& v, int fallback) {
  return app::fields::smallIntValue(v, fallback);
}

}  // namespace

void LaunchOnlineParamManager::init() {
  LaunchUserDefaultManager& store = gLaunchMgr().getUserDefaultManager();
  // The fallback 0 is not null, so the store's default map is not asked. A stored value of another
  // type is left to wholeNumber and its own fallback.
  dataVerNum_ = wholeNumber(store.getValueForKey(kDataVerNumKey, 0), 0);
  const Value path = store.getValueForKey(kSrvPathKey, "");
  srvPath_ = path.is_string() ? path.get<std::string>() : std::string();
  custVerNum_ = wholeNumber(store.getValueForKey(kCustVerNumKey, 0), 0);
  const Value data = store.getValueForKey(kCustDatasKey, Value::object());
  custDatas_ = data.is_object() ? data : Value::object();
  channel_ = gLaunchMgr().getAppMiddleManager().device_getChannelId();
  LaunchManagerBase::init();
}

// Only the version and server path reach the store, not the tables. After a restart the version is
// known while getGameParams() is empty.
void LaunchOnlineParamManager::saveParams(int verNum, Value tables) {
  gameParams_ = std::move(tables);
  dataVerNum_ = verNum;
  srvPath_ = launchGlobals().srvPath;
  LaunchUserDefaultManager& store = gLaunchMgr().getUserDefaultManager();
  store.setValueForKey(kDataVerNumKey, verNum);
  store.setValueForKey(kSrvPathKey, srvPath_);
}

void LaunchOnlineParamManager::saveCustDatas(int verNum, Value data) {
  // Anything but an object becomes an empty one, so the lookups can use find() without checking
  // the type.
  custDatas_ = data.is_object() ? std::move(data) : Value::object();
  custVerNum_ = verNum;
  srvPath_ = launchGlobals().srvPath;
  LaunchUserDefaultManager& store = gLaunchMgr().getUserDefaultManager();
  store.setValueForKey(kCustVerNumKey, verNum);
  store.setValueForKey(kCustDatasKey, custDatas_);
  store.setValueForKey(kSrvPathKey, srvPath_);
}

LaunchOnlineParamManager::Value LaunchOnlineParamManager::getOnlineParams() const {
  const auto it = custDatas_.find("onoff_config");
  return it != custDatas_.end() && it->is_object() ? *it : Value::object();
}

LaunchOnlineParamManager::Value LaunchOnlineParamManager::channelEntry(std::string_view member) const {
  const auto list = custDatas_.find(std::string(member));
  if (list == custDatas_.end() || !list->is_array()) return Value::object();
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    const auto channels = entry.find("channels");
    if (channels == entry.end() || !channels->is_array()) continue;
    for (const auto& c : *channels) {
      // The first entry listing the channel wins: for channel 7, an entry with [3] is passed over
      // and one with [7, 9] returned. Numbers compare by value, so 7.0 matches too, but the string
      // "7" doesn't.
      if (c.is_number() && c == Value(channel_)) return entry;
    }
  }
  return Value::object();
}

}  // namespace launch
