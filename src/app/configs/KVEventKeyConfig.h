/*
 * Expands one list of names and numbers into constants directly in namespace app and into a table
 * that pairs each name with its number. Adding an entry to the list updates both.
 */
#pragma once
// Statistics event ids that the statistics manager puts into each event line. Some codes are
// shared (the three guide events are all 110).
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app {

// A number does not identify one name: a search of the table for 110 meets kLEStartGameGuide first
// and never gets to kLEFightingGuide or kLEFightEndGuide. Names must be unique, since each becomes
// a constant.
#define JUNQI_KV_EVENT_KEYS(X) \
  X(kLEActive, 100) \
  X(kLELoadingTime, 101) \
  X(kLENetworkError, 103) \
  X(kLEClientError, 104) \
  X(kLEDataChanged, 105) \
  X(kLEStartGameGuide, 110) \
  X(kLEFightingGuide, 110) \
  X(kLEFightEndGuide, 110) \
  X(kLEGameGuide, 111) \
  X(kLEHomeActGuide, 112) \
  X(kLEHomeFuncGuide, 113) \
  X(kLESceneButtonClicked, 120) \
  X(kLEMatchButtonClicked, 121) \
  X(kLEInviteCodeCopy, 123) \
  X(kLEInviteCodeFill, 124) \
  X(kLEHongzuanAlertClicked, 125) \
  X(kLEFeedbackAlertClicked, 127) \
  X(kLEEggStoreAlertClicked, 128) \
  X(kLERmbFuncActived, 130) \
  X(kLETaskCompleted, 131) \
  X(kLEFinalPhaseMode, 132) \
  X(kLESettleButtonClicked, 133) \
  X(kLETopPetLevelUp, 134) \
  X(kLEGotPetEgg, 135) \
  X(kLEGotPet, 136) \
  X(kLECollectPet, 137) \
  X(kLEChgDiamond, 138) \
  X(kLETrialSceneClicked, 140) \
  X(kLETrialStoreAlertClicked, 141) \
  X(kLETrialBuffAlertClicked, 142) \
  X(kLETrialBuffBuySuccess, 143) \
  X(kLEDistAlertClicked, 144) \
  X(kLEPlunderSceneClicked, 145) \
  X(kLESearchCompleted, 146) \
  X(kLEFightStart, 147) \
  X(kLEFighting, 148) \
  X(kLEFightEnd, 149) \
  X(kLEFightSceneClicked, 150) \
  X(kLEFightRetAlertClicked, 151) \
  X(kLESetPetGoWork, 152) \
  X(kLENewPetHongzuanRecv, 154) \
  X(kLEWxCashoutAlertClicked, 155) \
  X(kLEAliCashoutAlertClicked, 156) \
  X(kLEHongzuanInvenstAlertClicked, 157) \
  X(kLEHongzuanDrawAlertClicked, 158) \
  X(kLEHongzuanRichAlertClicked, 159) \
  X(kLEShareGameAlertClicked, 160) \
  X(kLEChangeNickName, 921) \
  X(kLEMailClicked, 922) \
  X(kLEGetSignRewardSuccess, 923) \
  X(kLESettingAlertClicked, 924) \
  X(kLESettingAlertClose, 925) \
  X(kLEHelpAlertClicked, 926)

// This helper name is used by other config headers too, with different parameters or for other
// lists, so it is undefined again right after its use.
#define JUNQI_DEFINE(key, value) inline constexpr int key = value;
// Shared numbers are no conflict here, because each entry defines a separate int: kLEGameGuide is
// 111 and kLEHomeActGuide is 112, whatever else uses those values.
JUNQI_KV_EVENT_KEYS(JUNQI_DEFINE)
#undef JUNQI_DEFINE

#define JUNQI_ROW(key, value) NamedInt{#key, value},
inline constexpr auto kKVEventKeyTable = std::to_array<NamedInt>({JUNQI_KV_EVENT_KEYS(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
