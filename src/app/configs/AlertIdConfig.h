#pragma once
// Alert ids. An alert's id decides how its buttons are routed and whether it is drawn above the
// others. The names without a number are used by dialogs that were never given an id: an alert
// made with one of them has no id (and the alert table has no row for it).
#include <array>
#include <optional>
#include <string_view>

#include "src/app/configs/NamedTable.h"

namespace app {

#define JUNQI_ALERT_IDS(X) \
  X(kDataError, -1) \
  X(kExit1, 1) \
  X(kNetworkError, 6) \
  X(kDropLoseConfirm, 8) \
  X(kLeaveLoseTable, 9) \
  X(kLoginRefuse, 21) \
  X(kShareGame, 22) \
  X(kRestartConform, 23) \
  X(kDailyTask, 40) \
  X(kAttest, 41) \
  X(kGotAmount, 42) \
  X(kMatchTask, 43) \
  X(kModeSelect, 44) \
  X(kScoreWindow, 53) \
  X(kDailySign, 54) \
  X(kGotItems, 55) \
  X(kHongzuan, 56) \
  X(kHongzuanDraw, 57) \
  X(kLoginBlockNotice, 58) \
  X(kNewPetHongzuan, 60) \
  X(kRegisterHongzuan, 61) \
  X(kLoginByPhone, 86) \
  X(kroot, 87) \
  X(kADDidClosedWarming, 97) \
  X(kAdAlertLayer, 98) \
  X(kRestartGame, 99)

#define JUNQI_ALERT_NAMES_WITHOUT_ID(X) \
  X(kActivity) \
  X(kCallService) \
  X(kCgyUpConform1) \
  X(kCgyUpConform2) \
  X(kFinishConfirm) \
  X(kGoldNotEnough) \
  X(kGotNewPet) \
  X(kGuestLoginHint) \
  X(kHatcheryUpConform) \
  X(kLoginAgain) \
  X(kLoginAgainNoSingle) \
  X(kNetworkErrorNoHome) \
  X(kNetworkErrorNoSingle) \
  X(kNotice) \
  X(kOfflineScore) \
  X(kQuickChargeGold) \
  X(kServiceProtocol) \
  X(kSignADDidClosedWarming) \
  X(kSwitchAccount) \
  X(kSwitchLoseTable) \
  X(kSyyUpConform)

namespace AlertId {
#define JUNQI_DEFINE(key, value) inline constexpr int key = value;
JUNQI_ALERT_IDS(JUNQI_DEFINE)
#undef JUNQI_DEFINE
#define JUNQI_DEFINE(key) inline constexpr std::optional<int> key = std::nullopt;
JUNQI_ALERT_NAMES_WITHOUT_ID(JUNQI_DEFINE)
#undef JUNQI_DEFINE
}  // namespace AlertId

#define JUNQI_ROW(key, value) NamedInt{#key, value},
inline constexpr auto kAlertIdTable = std::to_array<NamedInt>({JUNQI_ALERT_IDS(JUNQI_ROW)});
#undef JUNQI_ROW

#define JUNQI_ROW(key) std::string_view{#key},
inline constexpr auto kAlertNamesWithoutId = std::to_array<std::string_view>({JUNQI_ALERT_NAMES_WITHOUT_ID(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
