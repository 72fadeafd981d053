/*
 * Expands one list of names and ids twice, into constants inside EventActionId and into a table of
 * names with their values, so the two cannot drift apart.
 */
#pragma once
// Ids of the actions that a controller's event-action dispatch carries out.
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app {

// Ids have gaps, so an id is not an index into the table: index 2 holds kShowSingleHall, whose id
// is 6.
#define JUNQI_EVENT_ACTION_IDS(X) \
  X(kShowLobbyScene, 1) \
  X(kQuickStart, 2) \
  X(kShowSingleHall, 6) \
  X(kShowBagScene, 10) \
  X(kShowStoreScene, 11) \
  X(kShowDetailedInfoAlertLayer, 12) \
  X(kShowFeedbackAlertLayer, 14) \
  X(kShowContactAlertLayer, 15) \
  X(kCheckUpdate, 17) \
  X(kShowMessageAlertLayer, 19) \
  X(kShowNoticeAlertLayer, 20) \
  X(kShowQuickPayAlertLayer, 21) \
  X(kShowPackagePayAlertLayer, 22) \
  X(kShowADPayAlertLayer, 23) \
  X(kShowHomeOnlineRoomListScene, 26) \
  X(kShowChooseMjModeScene, 29) \
  X(kShowVipAlertLayer, 30) \
  X(kShowTitleAlertLayer, 31) \
  X(kShowTaskAlertLayer, 32) \
  X(kShowMatchrankAlertLayer, 34) \
  X(kOpenWebLink, 35) \
  X(kShowMiniGameScene, 36)

namespace EventActionId {
#define JUNQI_DEFINE(key, value) inline constexpr int key = value;
JUNQI_EVENT_ACTION_IDS(JUNQI_DEFINE)
#undef JUNQI_DEFINE
}  // namespace EventActionId

// The # turns the identifier into text, so X(kQuickStart, 2) becomes the row {"kQuickStart", 2}.
#define JUNQI_ROW(key, value) NamedInt{#key, value},
inline constexpr auto kEventActionIdTable =
    std::to_array<NamedInt>({JUNQI_EVENT_ACTION_IDS(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
