/*
 * Gives the stores their envelope keys, the list of stored key names and the rule for reading a
 * value that may be unset. A read goes through valueWithDefaults, which falls back step by step
 * and ends at the table in DefaultValueMap. Both tables are function-local statics handed out by
 * view or reference, so callers may keep what they get.
 */
#include "src/app/utils/GameStateConfig.h"

#include <array>

#include "src/app/configs/Keys.h"

namespace app {

SaveFileKeys SaveFileKeys::fromSettings() {
  const Keys& keys = Keys::shared();
  // Both members are strings, so swapping the two would still compile; the order must follow the
  // struct.
  return {std::string(keys.dataXXTEAKey()), std::string(keys.dataSecretKey())};
}

std::span<const StoredKeyName> storedKeyNames() {
// One argument yields both halves, so name and text cannot drift apart: JQ_KEY(kToken) gives
// "kToken" and "token".
#define JQ_KEY(name) StoredKeyName{#name, name}
  // Static storage keeps the returned span valid after the call.
  static constexpr std::array kNames = {
      JQ_KEY(kAuthorizeType), JQ_KEY(kAuthorizeDidSuccess), JQ_KEY(kDebugAuthInitSuccess),
      JQ_KEY(kDebugAuthInitTime), JQ_KEY(kDebugAuthLoginSuccess), JQ_KEY(kDebugAuthLoginTime),
      JQ_KEY(kDebugAuthOpen), JQ_KEY(kDebugAuthTypeList), JQ_KEY(kDebugChannelId),
      JQ_KEY(kDebugIsShowFPS), JQ_KEY(kDebugLaunchFromCenter), JQ_KEY(kIsGuest),
      JQ_KEY(kRegisterTime), JQ_KEY(kPayBaseUrl), JQ_KEY(kToken), JQ_KEY(kUuid), JQ_KEY(kPhUuid),
      JQ_KEY(kPhone), JQ_KEY(kFbUuid), JQ_KEY(kLoginType), JQ_KEY(kTestUuid), JQ_KEY(kPid),
      JQ_KEY(kPassword), JQ_KEY(kNickname), JQ_KEY(kSex), JQ_KEY(kTitleId), JQ_KEY(kTitle),
      JQ_KEY(kLv), JQ_KEY(kLocation), JQ_KEY(kIcon), JQ_KEY(kNewtitle), JQ_KEY(kOriginalPwd),
      JQ_KEY(kFirstLaunchTime), JQ_KEY(kIsForceOut), JQ_KEY(kExitTime),
      JQ_KEY(kTodayFirstLoginTime), JQ_KEY(kFirstEnterHomeFlag), JQ_KEY(kUserProperty),
      JQ_KEY(kSoundState), JQ_KEY(kClickDiscard), JQ_KEY(kChatState), JQ_KEY(kBgMusicState),
      JQ_KEY(kVibrationState), JQ_KEY(kNeedHotUpdate), JQ_KEY(kNeedUmengUpdate),
      JQ_KEY(kTutorialIds), JQ_KEY(kIsGuideFinish), JQ_KEY(kIsAllGuideFinish),
      JQ_KEY(kGuideProgress), JQ_KEY(kAdTimesPrefix), JQ_KEY(kDidPayPrefix), JQ_KEY(kDidPayRmb),
      JQ_KEY(kSmsPayErrorScore), JQ_KEY(kDefaultPayType), JQ_KEY(kTodayDidPay),
      JQ_KEY(kDidBuyDayLimitDegreesArr), JQ_KEY(kDidBuyDayLimitCountArr),
      JQ_KEY(kDidBuyMonthLimitDegreesArr), JQ_KEY(kDidBuyMonthLimitCountArr),
      JQ_KEY(kMonthLinitOverTime), JQ_KEY(kLimitPayTypes), JQ_KEY(kDebugOlineParamOpen),
      JQ_KEY(kDebugOlineParamConfig), JQ_KEY(kIsShowFPS), JQ_KEY(kStnumber),
      JQ_KEY(kAdLastExposureTime), JQ_KEY(kAdExposureDict), JQ_KEY(kAdAwardedDict),
  };
#undef JQ_KEY
  return kNames;
}

const nlohmann::ordered_json& DefaultValueMap() {
  // The library builds an object only while each entry is a pair starting with a string; one entry
  // of another shape would make the whole an array, and lookups by key would find nothing.
  static const nlohmann::ordered_json kDefaults = {
      {"authorizeType", -1},       {"debugAuthInitSuccess", false}, {"debugAuthInitTime", 1},
      {"debugAuthLoginSuccess", false}, {"debugAuthLoginTime", 1},  {"debugAuthOpen", false},
      {"debugAuthTypeList", ""},   {"debugChannelId", 0},           {"debugIsShowFPS", false},
      {"isGuest", false},          {"pid", 0},                      {"uuid", ""},
      {"phUuid", ""},              {"fbUuid", ""},                  {"phone", ""},
  };
  return kDefaults;
}

nlohmann::ordered_json valueWithDefaults(const nlohmann::ordered_json& stored, const std::string& key,
                                         const nlohmann::ordered_json& fallback) {
  // Presence decides, not content: a stored null, false or "" wins over the defaults.
  if (const auto it = stored.find(key); it != stored.end()) return *it;
  // Null means no fallback was given. For an unset "authorizeType", a fallback of 0 gives 0, while
  // null gives -1 from the table.
  if (!fallback.is_null()) return fallback;
  const auto& defaults = DefaultValueMap();
  if (const auto it = defaults.find(key); it != defaults.end()) return *it;
  return nullptr;
}

}  // namespace app
