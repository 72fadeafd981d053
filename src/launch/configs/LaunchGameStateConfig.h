#pragma once
// The launcher store's file, its keys and the values it gives for unset keys. The envelope keys
// are the game's save-file pair (one pair for every store), read from the keys file.
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/GameStateConfig.h"

namespace launch {

inline constexpr std::string_view kLaunchUserDefaultFileName = "zq_lf.data";

// kLaunchDataXXTEAKey and kLaunchDataSecretKey.
inline app::SaveFileKeys launchSaveFileKeys() { return app::SaveFileKeys::fromSettings(); }

inline constexpr std::string_view kLuanchClientActivateTime = "clientActivateTime";
inline constexpr std::string_view kLuanchOnlineTime = "onlineTime";
inline constexpr std::string_view kLuanchStnumber = "stnumber";
inline constexpr std::string_view kLuanchUid = "uid";
inline constexpr std::string_view kLuanchUuid = "uuid";
inline constexpr std::string_view kLuanchSplashOpen = "splashOpen";
inline constexpr std::string_view kLaunchSrvPath = "kLaunchSrvPath";
inline constexpr std::string_view kLaunchLogHttpUrl = "kLaunchLogHttpUrl";
inline constexpr std::string_view kDebugChannelId = "debugChannelId";
inline constexpr std::string_view kDebugDownloadFailIndex1 = "debugDownloadFailIndex1";
inline constexpr std::string_view kDebugDownloadFailIndex2 = "debugDownloadFailIndex2";
inline constexpr std::string_view kDebugGetVersionDuration = "debugGetVersionDuration";
inline constexpr std::string_view kDebugIsShowRegengDebugInfo = "debugIsShowRegengDebugInfo";
inline constexpr std::string_view kDebugMinDownloadDuration = "debugMinDownloadDuration";

// Keys used by their texts.
inline constexpr std::string_view kLaunchDeviceNoKey = "kLaunchDeviceNo";
inline constexpr std::string_view kSrvPathKey = "kSrvPath";
inline constexpr std::string_view kDataVerNumKey = "kDataVerNum";
inline constexpr std::string_view kCustVerNumKey = "kCustVerNum";
inline constexpr std::string_view kCustDatasKey = "kCustDatas";

// The launcher's debug switch; nothing sets it, so the debug keys have no effect.
inline constexpr bool kIsDebug = false;

// What a key read without a default of its own gives.
const nlohmann::ordered_json& LaunchDefaultValueMap();

}  // namespace launch
