/*
 * Builds the launcher store's table of fallback values once, on the first call, and hands out the
 * same read-only object afterwards.
 */
#include "src/launch/configs/LaunchGameStateConfig.h"

namespace launch {

const nlohmann::ordered_json& LaunchDefaultValueMap() {
  // Each element is a pair starting with a string, so the JSON library builds an object; an
  // element of another shape would turn the whole table into an array.
  static const nlohmann::ordered_json kDefaults = {
      {kLuanchClientActivateTime, 0},     {kLuanchOnlineTime, 0},
      {kLuanchStnumber, 0},               {kLuanchUid, 0},
      {kLuanchUuid, ""},                  {kLuanchSplashOpen, false},
      {kDebugChannelId, 0},               {kDebugDownloadFailIndex1, 0},
      {kDebugDownloadFailIndex2, 0},      {kDebugGetVersionDuration, 0},
      {kDebugIsShowRegengDebugInfo, false}, {kDebugMinDownloadDuration, 0},
  };
  return kDefaults;
}

}  // namespace launch
