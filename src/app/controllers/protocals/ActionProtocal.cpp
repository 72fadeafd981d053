/*
 * Turns a numeric event action into a call on the routing, the target's alert layer or the host.
 * doEventAction sorts the id into actions that run, known ones that do nothing and unknown ones
 * that print a warning, and gives the target back in each case. Only the web-link action reads the
 * parameter record.
 */
#include "src/app/controllers/protocals/ActionProtocal.h"

#include <algorithm>
#include <string>

#include "src/app/Routing.h"
#include "src/app/configs/EventActionConfig.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/SceneController.h"

namespace app {
namespace {

// Actions that open screens, dialogs or managers this game does not have.
void notInThisGame(int id) { print_app("event action {}: not in this game", id); }

}  // namespace

// Checks membership in the id table only; a listed id may still have no effect in doEventAction.
bool ActionProtocal::isExistActionById(std::optional<int> id) {
  if (!id) return false;
  return std::any_of(kEventActionIdTable.begin(), kEventActionIdTable.end(),
                     [&](const NamedInt& row) { return row.value == *id; });
}

views::SceneController& ActionProtocal::doEventAction(std::optional<int> id, const Payload& data) {
  if (!id) return target_;
  // The conditional produces a new record in both cases, and binding it to the reference keeps it
  // alive until the function returns.
  const Payload& params = data.is_null() ? Payload::object() : data;
  namespace E = EventActionId;
  switch (*id) {
    case E::kShowLobbyScene:
      routing().enterScene("LobbyScene");
      break;
    case E::kShowFeedbackAlertLayer:
      // The controller may have no alert layer, and the action is then dropped silently.
      if (auto* alerts = target_.getAlertRootLayer()) alerts->showFeedbackAlert();
      break;
    case E::kShowContactAlertLayer:
      if (auto* alerts = target_.getAlertRootLayer()) alerts->showCallService();
      break;
    case E::kOpenWebLink:
      openWebLink(params);
      break;
    case E::kQuickStart:
    case E::kCheckUpdate:
    case E::kShowMessageAlertLayer:
    case E::kShowNoticeAlertLayer:
    case E::kShowQuickPayAlertLayer:
    case E::kShowPackagePayAlertLayer:
    case E::kShowADPayAlertLayer:
      // These ids are accepted without a log line, unlike the group below, which records each
      // request.
      break;
    // The rank-match and mini-game actions are conditional on managers this game does not
    // have, so their conditions never hold.
    case E::kShowSingleHall:
    case E::kShowBagScene:
    case E::kShowStoreScene:
    case E::kShowDetailedInfoAlertLayer:
    case E::kShowHomeOnlineRoomListScene:
    case E::kShowChooseMjModeScene:
    case E::kShowVipAlertLayer:
    case E::kShowTitleAlertLayer:
    case E::kShowTaskAlertLayer:
    case E::kShowMatchrankAlertLayer:
    case E::kShowMiniGameScene:
      notInThisGame(*id);
      break;
    default:
      // Reached only by ids without a case above, so a newly added action needs its own case to
      // avoid this warning.
      bridge::console(std::string(kUnknownActionLine) + std::to_string(*id));
      break;
  }
  return target_;
}

void ActionProtocal::openWebLink(const Payload& data) {
  const auto it = data.find("link");
  // A missing link, one that is not a string, such as {"link": 5}, or an empty one ends the action
  // without a message; only a refused address is logged.
  if (it == data.end() || !it->is_string()) return;
  const std::string link = it->get<std::string>();
  if (link.empty()) return;
  // The link comes from server data: only web addresses are handed to the system.
  if (!bridge::isOpenableUrl(link)) {
    print_app("event action 35: refused link {}", link);
    return;
  }
  bridge::openUrl(link);
}

}  // namespace app
