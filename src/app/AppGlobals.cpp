/*
 * Holds the start-up globals and gives short access to stored values. The user store, the today
 * store and the parameter table are reached through gMgr() at each call, so nothing is cached
 * here.
 */
#include "src/app/AppGlobals.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "src/app/manager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

std::string_view targetPlatformName() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "ios";
#else
  return "mac";
#endif
#elif defined(_WIN32)
  return "windows";
#else
  return "linux";
#endif
}

StartGlobals& startGlobals() {
  static StartGlobals globals;
  return globals;
}

StoreValue getValue(std::string_view key, const StoreValue& fallback) {
  return gMgr().getUserDefaultManager().getValueForKey(key, fallback);
}

void setValue(std::string_view key, StoreValue value) {
  gMgr().getUserDefaultManager().setValueForKey(key, std::move(value));
}

StoreValue getTodayValue(std::string_view key, const StoreValue& fallback) {
  return gMgr().getTodayManager().getValueForKey(key, fallback);
}

void setTodayValue(std::string_view key, StoreValue value) {
  gMgr().getTodayManager().setValueForKey(key, std::move(value));
}

StoreValue getParamValue(std::string_view key, const StoreValue& fallback) {
  const auto* table = gMgr().getConfigs(kGameParamsTable);
  // A table that is absent or not an object gives the fallback, as find below needs an object.
  if (!table || !table->is_object()) return fallback;
  const auto it = table->find(key);
  // A stored false gives the fallback even when that is true, whereas 0 and an empty string are
  // returned as they are.
  if (it == table->end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) return fallback;
  return *it;
}

}  // namespace app
