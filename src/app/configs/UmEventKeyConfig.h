/*
 * Keeps the statistics keys as one macro list and expands it into string_view constants and into
 * kUmEventKeyTable. A caller that knows the event in code uses the constant; a caller that holds
 * the constant's name as text gets the key through findByKey, or nullopt for a name that is not
 * listed. Both forms come from the same entry, so one edit there changes both.
 */
#pragma once
// Click-statistics keys of features this game does not offer; only dormant modules name them.
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app {

// The keys are texts, not numbers, since they join parts with underscores and some begin with a
// word. A shorter key may stand beside longer ones that start with it, as 17_11 beside 17_11_1,
// 17_11_2 and 17_11_3; each is an entry of its own, so keys have to be compared whole and not by
// prefix. An entry that loses its closing backslash ends the list there, and the next line is then
// read as code.
#define JUNQI_UM_EVENT_KEYS(X) \
  X(kSTStartGameTimeConsuming, "22_1") \
  X(kSTAuthorizeSingleClickCount, "21_1") \
  X(kSTAuthorizeOnlineClickCount, "21_2") \
  X(kSTLoadingTime, "loading_time") \
  X(kSTHallHeadClicked, "hall_1") \
  X(kSTClickedKefuOfHomeMenu, "hall_15") \
  X(kSTHallMessageClicked, "hall_6") \
  X(kSTHallBagClicked, "hall_8") \
  X(kSTHallStoreClicked, "hall_9") \
  X(kSTClickedTitleOfHomeMenu, "hall_19") \
  X(kSTHallSettingClicked, "hall_4") \
  X(kSTGameQuickClicked, "15_2") \
  X(kSTClickedRoomCellOfRoomList, "15_10") \
  X(kSTClickedHallOfRoomList, "15_11") \
  X(kSTProfileEditHeadClicked, "1_1") \
  X(kSTProfileCameraClicked, "1_3") \
  X(kSTProfileLocalImageClicked, "1_2") \
  X(kSTChangeHeadIconWay, "1_8") \
  X(kSTProfileSwitchAccountClicked, "1_6") \
  X(kSTSwitchAccountShow, "17_11") \
  X(kSTSwitchAccountConfirmClicked, "17_11_2") \
  X(kSTSwitchAccountCancelClicked, "17_11_1") \
  X(kSTSwitchAccountResult, "17_11_3") \
  X(kSTProfileChangePasswordClicked, "1_7") \
  X(kSTChangePasswordShow, "17_13") \
  X(kSTChangePasswordConfirmClicked, "17_13_2") \
  X(kSTChangePasswordCancelClicked, "17_13_1") \
  X(kSTChangePasswordResult, "17_13_3") \
  X(kSTSettingTabClicked, "4_5") \
  X(kSTSettingSwitchBgMusic, "4_1") \
  X(kSTSettingSwitchSound, "4_2") \
  X(kSTSettingSwitchChat, "4_3") \
  X(kSTSettingSwitchSingleClick, "4_4") \
  X(kSTClickedGetPointOfVip, "23_1") \
  X(kSTClickedLevelInfoSwitchOfVip, "23_2") \
  X(kSTClickedGetPointEnterStoreOfVip, "23_1_1") \
  X(kSTClickedGetPointEnterBagOfVip, "23_1_2") \
  X(kSTClickedSubmitOpinionOfKefu, "17_5_3") \
  X(kSTClickedPhoneOfKefu, "17_5_4") \
  X(kSTClickedCancelOfKefu, "17_5_5") \
  X(kSTCallServiceShow, "17_5") \
  X(kSTCallServiceConfirmClicked, "17_5_2") \
  X(kSTCallServiceCancelClicked, "17_5_1") \
  X(kSTTaskGoClicked, "5_2") \
  X(kSTTaskAwardClicked, "5_3") \
  X(kSTTaskAwardAllTaskClicked, "5_4") \
  X(kSTTaskFinished, "5_1") \
  X(kSTAchieveGoClicked, "7_3") \
  X(kSTClickedTabOfTitle, "17_27") \
  X(kSTClickedChangeOfTitle, "17_27_1") \
  X(kSTClickedUnloadOfTitle, "17_27_2") \
  X(kSTTitleDone, "17_27_3") \
  X(kSTBagTabClicked, "8_1") \
  X(kSTBagStoreClicked, "8_4") \
  X(kSTClickedMergeOfItemDetailed, "17_17_3") \
  X(kSTMergeConfirmClicked, "17_17_2") \
  X(kSTMergeCancelClicked, "17_17_1") \
  X(kSTMergeShow, "17_17") \
  X(kSTMergeItemSucc, "17_17_4_1") \
  X(kSTMergeItemFial, "17_17_4_2") \
  X(kSTBagMerge, "8_7") \
  X(kSTClickedSaleOfItemDetailed, "8_8_1") \
  X(kSTClickedSaleOfItemSaleAlert, "8_8_2") \
  X(kSTClickedCancelOfItemSaleAlert, "8_8_3") \
  X(kSTItemSaleSucc, "8_8_4") \
  X(kSTItemSaleFial, "8_8_5") \
  X(kSTClickedEquipOfItemDetailed, "8_5_1") \
  X(kSTBagEquipClicked, "8_5") \
  X(kSTClickedPlusOfBagEquip, "8_5_2") \
  X(kSTClickedPlusOfTableEquip, "8_5_3") \
  X(kSTChangeEquipResult, "8_5_4") \
  X(kSTBagChangeEquip, "8_6") \
  X(kSTUnloadEquipOfScene, "8_5_5") \
  X(kSTStore, "9_1") \
  X(kSTStoreGoodsClicked, "9_2") \
  X(kSTDiamondBuyShow, "18_2_1") \
  X(kSTDiamondBuyBTNClicked, "18_2_2") \
  X(kSTNoticeConfirmClicked, "17_1") \
  X(kSTNetErrorShow, "17_10") \
  X(kSTNetErrorSingleClicked, "17_10_1") \
  X(kSTNetErrorLoginClicked, "17_10_2") \
  X(kSTLoadMiniResResult, "28_1") \
  X(kSTClickedEnterBagOfEquipOverdueAlert, "29_3") \
  X(kSTClickedEnterStroeOfEquipOverdueAlert, "29_4") \
  X(kSTClickedCloseOfEquipOverdueAlert, "29_5") \
  X(kSTGameMoreClicked, "15_21") \
  X(kSTGameChatClicked, "15_20") \
  X(kSTClickedTabOfTableFace, "15_20_3") \
  X(kSTChatCommon, "15_20_1") \
  X(kSTUMClickedSendOfTableChat, "15_20_4") \
  X(kSTChatEMO, "15_20_2") \
  X(kSTGameWaitWinClicked, "15_18") \
  X(kSTGameSettleClicked, "15_16") \
  X(kSTGameEquipClicked, "15_19") \
  X(kSTGameBoxClicked, "15_17") \
  X(kSTShareClicked, "15_23_5") \
  X(kSTGameContinueClicked, "15_23_4") \
  X(kSTClickedPlaySettleInfoCell, "15_23_7") \
  X(kSTGameDownRoom, "15_7") \
  X(kSTGameUpRoom, "15_6") \
  X(kSTGameBroke, "15_23_1") \
  X(kSTGameConfirmLose, "15_5") \
  X(kSTTwoModelBeChowWin, "15_10_4") \
  X(kSTDazongBeChowWin, "15_11_2") \
  X(kSTXLCHBeChowWin, "15_12_4") \
  X(kSTFKXZBeChowWin, "15_13_4")

// The entry for kSTLoadingTime becomes a constant that views the literal loading_time; no text is
// copied and the view stays valid for the whole run. The macro name is shared with the other
// tables, which is why it is undefined again after use.
#define JUNQI_DEFINE(key, value) inline constexpr std::string_view key = value;
// These constants land directly in app, without a namespace of their own such as ToastId, so each
// name has to differ from everything else declared in app. In the table the same name is the
// lookup key: findByKey<NamedText>(kUmEventKeyTable, "kSTHallBagClicked") gives hall_8.
JUNQI_UM_EVENT_KEYS(JUNQI_DEFINE)
#undef JUNQI_DEFINE

#define JUNQI_ROW(key, value) NamedText{#key, value},
inline constexpr auto kUmEventKeyTable = std::to_array<NamedText>({JUNQI_UM_EVENT_KEYS(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
