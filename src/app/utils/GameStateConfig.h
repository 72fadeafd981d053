#pragma once
// Names of the save files, the keys of their envelope, the texts under which the stores keep
// their values, and the values a store gives for an unset key when the caller gives no default.
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

// Save files, all in the host's user-data folder (folder and name joined with no separator).
inline constexpr std::string_view kUserDefaultFileName = "zq_uf1001.data";
inline constexpr std::string_view kTodayDataFileName = "zq_td1001.data";
inline constexpr std::string_view kOnlineConfigFileName = "zq_ol1001.data";
inline constexpr std::string_view kSTDataFileName = "zq_st1001.data";  // named only

// The two envelope keys (shared with the launcher's store). They come from the keys file and
// are never logged.
struct SaveFileKeys {
  std::string xxteaKey;   // kDataXXTEAKey
  std::string secretKey;  // kDataSecretKey: appended to the content before hashing
  static SaveFileKeys fromSettings();
};

// Stored texts. As a rule the constant's name without the "k", first letter lower-cased.
inline constexpr std::string_view kAuthorizeType = "authorizeType";
inline constexpr std::string_view kAuthorizeDidSuccess = "authorizeDidSuccess";
inline constexpr std::string_view kDebugAuthInitSuccess = "debugAuthInitSuccess";
inline constexpr std::string_view kDebugAuthInitTime = "debugAuthInitTime";
inline constexpr std::string_view kDebugAuthLoginSuccess = "debugAuthLoginSuccess";
inline constexpr std::string_view kDebugAuthLoginTime = "debugAuthLoginTime";
inline constexpr std::string_view kDebugAuthOpen = "debugAuthOpen";
inline constexpr std::string_view kDebugAuthTypeList = "debugAuthTypeList";
inline constexpr std::string_view kDebugChannelId = "debugChannelId";
inline constexpr std::string_view kDebugIsShowFPS = "debugIsShowFPS";
inline constexpr std::string_view kDebugLaunchFromCenter = "debugLaunchFromCenter";
inline constexpr std::string_view kIsGuest = "isGuest";
inline constexpr std::string_view kRegisterTime = "registerTime";
inline constexpr std::string_view kPayBaseUrl = "payBaseUrl";
inline constexpr std::string_view kToken = "token";
inline constexpr std::string_view kUuid = "uuid";
inline constexpr std::string_view kPhUuid = "phUuid";
inline constexpr std::string_view kPhone = "phone";
inline constexpr std::string_view kFbUuid = "fbUuid";
inline constexpr std::string_view kLoginType = "loginType";
inline constexpr std::string_view kTestUuid = "testUuid";
inline constexpr std::string_view kPid = "pid";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kNickname = "nickname";
inline constexpr std::string_view kSex = "sex";
inline constexpr std::string_view kTitleId = "titleId";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kLv = "lv";
inline constexpr std::string_view kLocation = "location";
inline constexpr std::string_view kIcon = "icon";
inline constexpr std::string_view kNewtitle = "newtitle";
inline constexpr std::string_view kOriginalPwd = "originalPwd";
inline constexpr std::string_view kFirstLaunchTime = "firstLaunchTime";
inline constexpr std::string_view kIsForceOut = "isForceOut";
inline constexpr std::string_view kExitTime = "exitTime";
inline constexpr std::string_view kTodayFirstLoginTime = "todayFirstLoginTime";
inline constexpr std::string_view kFirstEnterHomeFlag = "kFirstEnterHomeFlag";
inline constexpr std::string_view kUserProperty = "userProperty";
inline constexpr std::string_view kSoundState = "soundState";
inline constexpr std::string_view kClickDiscard = "clickDiscard";
inline constexpr std::string_view kChatState = "chatState";
inline constexpr std::string_view kBgMusicState = "bgMusicState";
inline constexpr std::string_view kVibrationState = "vibrationState";
inline constexpr std::string_view kNeedHotUpdate = "needHotUpdate";
inline constexpr std::string_view kNeedUmengUpdate = "needUmengUpdate";
inline constexpr std::string_view kTutorialIds = "tutorialIds";
inline constexpr std::string_view kIsGuideFinish = "isGuideFinish";
inline constexpr std::string_view kIsAllGuideFinish = "isAllGuideFinish";
inline constexpr std::string_view kGuideProgress = "guideProgress";
inline constexpr std::string_view kAdTimesPrefix = "adtimes_";
inline constexpr std::string_view kDidPayPrefix = "did_pay_";
inline constexpr std::string_view kDidPayRmb = "did_pay_rmb";
inline constexpr std::string_view kSmsPayErrorScore = "smsPayErrorScore";
inline constexpr std::string_view kDefaultPayType = "default_pay_type";
inline constexpr std::string_view kTodayDidPay = "todayDidPay";
inline constexpr std::string_view kDidBuyDayLimitDegreesArr = "didBuyDayLimitDegreesArr";
inline constexpr std::string_view kDidBuyDayLimitCountArr = "didBuyDayLimitCountArr";
inline constexpr std::string_view kDidBuyMonthLimitDegreesArr = "didBuyMonthLimitDegreesArr";
inline constexpr std::string_view kDidBuyMonthLimitCountArr = "kDidBuyMonthLimitCountArr";
inline constexpr std::string_view kMonthLinitOverTime = "monthLinitOverTime";
inline constexpr std::string_view kLimitPayTypes = "limitPayTypes";
inline constexpr std::string_view kDebugOlineParamOpen = "debugOlineParamOpen";
inline constexpr std::string_view kDebugOlineParamConfig = "debugOlineParamConfig";
inline constexpr std::string_view kIsShowFPS = "isShowFPS";
inline constexpr std::string_view kStnumber = "stnumber";
inline constexpr std::string_view kAdLastExposureTime = "adLastExposureTime";
inline constexpr std::string_view kAdExposureDict = "adExposureDict_";
inline constexpr std::string_view kAdAwardedDict = "adAwardedDict";

// Every key constant with its name, in order of definition (for debug panels that list them).
struct StoredKeyName {
  std::string_view constant;
  std::string_view text;
};
std::span<const StoredKeyName> storedKeyNames();

// Values for unset keys when the caller gives no default.
const nlohmann::ordered_json& DefaultValueMap();
// The stores' read rule: the stored value, else the caller's fallback, else DefaultValueMap's
// entry, else null.
nlohmann::ordered_json valueWithDefaults(const nlohmann::ordered_json& stored, const std::string& key,
                                         const nlohmann::ordered_json& fallback);

}  // namespace app
