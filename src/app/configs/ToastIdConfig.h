/*
 * Expands one list of names and numbers twice: into int constants in the namespace ToastId, for
 * code that names a toast directly, and into kToastIdTable, where findByKey turns a constant's
 * name given as text into its number.
 */
#pragma once
// Toast ids: each selects the row of the same id in the server's toast table, whose content is
// the text. Only dormant modules show them.
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app {

// The numbers are written out because they have gaps, such as 24 and 32, and must keep matching
// the server's rows. A position therefore does not give the id: the row at index 23 of the table
// holds 25.
#define JUNQI_TOAST_IDS(X) \
  X(kGotPlunderCount, 1) \
  X(kDiamonNotEnough, 2) \
  X(kAdCooling, 3) \
  X(kAdTimeOver, 4) \
  X(kPayNotOpen, 5) \
  X(kRestSeatFull, 6) \
  X(kFeedbackFail, 7) \
  X(kFightAutoOut, 8) \
  X(kDayChanged, 9) \
  X(kCallFail, 10) \
  X(kAwardGot, 11) \
  X(kNetworkError, 12) \
  X(kNeedSign, 13) \
  X(kRestFull, 14) \
  X(kPetWorking, 15) \
  X(kRecyleFail, 16) \
  X(kWorkingOverflow, 17) \
  X(kLvNotEnough31, 18) \
  X(kLvNotEnough33, 19) \
  X(kNoPetWaitForFood, 20) \
  X(kNeedMoreRestSeat, 21) \
  X(kGoldNotEnough, 22) \
  X(kStorageEmpty, 23) \
  X(kPetNeedLvup, 25) \
  X(kWaitFoodEnd, 26) \
  X(kMainGuideNotOver, 27) \
  X(kTopPetCanntMerge, 28) \
  X(kTopPetCanntRecyle, 29) \
  X(kMailIdPlunded, 30) \
  X(kSearchUserFail, 31) \
  X(kChangeDiamondRequesting, 33) \
  X(kNetworkRetry, 34) \
  X(kNetworkNotAvailable, 35) \
  X(kCannotPlunder, 36) \
  X(kPlunderCountOver, 39) \
  X(kOthersStockman, 40) \
  X(kOthersHatchery, 41) \
  X(kOthersFeeder, 42) \
  X(kFreeEggGot, 43) \
  X(kDrawAwardGot, 44) \
  X(kTodayDrawed, 45) \
  X(kDrawAndMoreReward, 46) \
  X(kNeedDrawFirst, 47) \
  X(kGkPassed, 50) \
  X(kTowerReseted, 51) \
  X(kEmptyGk, 52) \
  X(kCurGkNoPassed, 53) \
  X(kNeedSelectPet, 54) \
  X(kTrialNotEnough, 55) \
  X(kDidGotTrial, 56) \
  X(kReceiveTBSReward, 57) \
  X(kHasnotGained, 58) \
  X(kPetHatchEnd, 59) \
  X(kPetHasnotOpen, 60) \
  X(kHasTopLevel, 61) \
  X(kSkillActing, 62) \
  X(kSkillCooling, 63) \
  X(kGoodsCooling, 64) \
  X(kComeTomorrow, 65) \
  X(kSameProperty, 66) \
  X(kChangeNameRefuse, 67) \
  X(kFrogRewardReced, 68) \
  X(kInputFeedback, 69) \
  X(kInputFeedbackError, 70) \
  X(kFeedbackSuccess, 71) \
  X(kGkResetOk, 72) \
  X(kFirstEnterTower, 73) \
  X(kTodayReseted, 74) \
  X(kBuyBuffRefuseByPassed, 75) \
  X(kBuyBuffRefuseByBought, 76) \
  X(kBuyBuffRefuseByProperty, 77) \
  X(kGotPet, 78) \
  X(kCopySuccess, 79) \
  X(kCopyFail, 80) \
  X(kReceiveFreeEggs, 81) \
  X(kSkillStarted, 82) \
  X(kChangeNameSuccess, 83) \
  X(kChangeNameNoChange, 84) \
  X(kChangeNameOverLimit, 85) \
  X(kChangeNameExist, 86) \
  X(kChangeNameFail, 87)

namespace ToastId {
#define JUNQI_DEFINE(key, value) inline constexpr int key = value;
// Makes ToastId::kNeedSign equal to 13, for example. A name used twice fails to compile; a number
// used twice does not.
JUNQI_TOAST_IDS(JUNQI_DEFINE)
#undef JUNQI_DEFINE
}  // namespace ToastId

// #key stores the bare spelling of the name, so findByKey<NamedInt>(kToastIdTable, "kNeedSign")
// yields 13; the ToastId prefix is not part of the key.
#define JUNQI_ROW(key, value) NamedInt{#key, value},
inline constexpr auto kToastIdTable = std::to_array<NamedInt>({JUNQI_TOAST_IDS(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
