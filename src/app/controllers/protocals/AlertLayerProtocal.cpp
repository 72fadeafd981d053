#include "src/app/controllers/protocals/AlertLayerProtocal.h"

#include <functional>
#include <map>
#include <utility>

#include "src/app/GameApp.h"
#include "src/app/GameController.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/CurrentGame.h"
#include "src/app/models/login/LoginSession.h"
#include "src/app/models/st/STManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/NormalAlertLayer.h"

namespace app {
namespace {

// The share statistic carries the top pet level, and this game has no pets.
constexpr std::string_view kShareStatValue = "0";

// The text an alert's addInfo gives to copy; empty when it has none.
std::string addInfoText(const views::AlertLayerBase& alert) {
  const auto* normal = dynamic_cast<const views::NormalAlertLayer*>(&alert);
  if (!normal) return {};
  const auto& info = normal->getAddInfo();
  if (info.is_string()) return info.get<std::string>();
  if (info.is_null()) return {};
  return info.dump();
}

// The start-alert chain of a controller, or empty when it has none.
std::function<void(int)> startAlertChainOf(GameController* controller) {
  if (auto* chain = dynamic_cast<StartAlertChain*>(controller))
    return [chain](int step) { chain->showStartAlert(step); };
  return {};
}

// The start-alert step that closing an alert continues with; an alert without an id continues
// with the default step.
const std::map<int, int>& closeChainSteps() {
  static const std::map<int, int> steps = {
      {AlertId::kNewPetHongzuan, AlertLayerProtocal::kChainStepDefault},
      {AlertId::kGotItems, AlertLayerProtocal::kChainStepGotItems},
      {AlertId::kRegisterHongzuan, AlertLayerProtocal::kChainStepRegisterHongzuan},
      {AlertId::kHongzuan, AlertLayerProtocal::kChainStepHongzuan},
  };
  return steps;
}

using ButtonAction = void (*)(views::AlertLayerBase& alert);

// The application's exit asks the host and ends the program itself when refused; without an
// application only the host is asked.
void exitApp() {
  if (GameApp* app = currentApp()) {
    app->exit();
  } else if (!gAppMiddleMgr().app_exit()) {
    print_app("exit: no application and the host refused");
  }
}

void hideAndExit(views::AlertLayerBase& alert) {
  alert.hide();
  exitApp();
}

// What the right button does, by alert id; any other alert only closes.
const std::map<int, ButtonAction>& rightButtonActions() {
  static const std::map<int, ButtonAction> actions = {
      // The application's exit asks the host itself; asking here as well would ask twice.
      {AlertId::kExit1, hideAndExit},
      {AlertId::kLoginRefuse, hideAndExit},
      {AlertId::kRestartGame, hideAndExit},
      {AlertId::kDataError, hideAndExit},
      {AlertId::kLeaveLoseTable,
       [](views::AlertLayerBase& alert) {
         currentGame().didUserLeaveTable();
         alert.hide();
         routing().enterScene("LobbyScene", nullptr, std::string());
       }},
      {AlertId::kDropLoseConfirm,
       [](views::AlertLayerBase& alert) {
         currentGame().didUserDrop();
         alert.hide();
       }},
      {AlertId::kNetworkError,
       [](views::AlertLayerBase& alert) {
         routing().enterScene("AuthorizeScene", nullptr, std::string());
         alert.hide();
       }},
      // The maintenance notice: a new login, which asks for the notice again should it fail.
      {AlertId::kLoginBlockNotice,
       [](views::AlertLayerBase& alert) {
         alert.hide();
         routing().enterScene("LoginScene", nullptr, std::string());
       }},
      // The card table's phone prompt: a new login, on a closed connection.
      {AlertId::kLoginByPhone,
       [](views::AlertLayerBase& alert) {
         alert.hide();
         loginSession().closeConnect();
         routing().enterScene("AuthorizeScene", nullptr, std::string());
       }},
      {AlertId::kShareGame,
       [](views::AlertLayerBase& alert) {
         AlertLayerProtocal::copyShareText(alert);
         alert.hide();
       }},
  };
  return actions;
}

}  // namespace

void AlertLayerProtocal::alertDidClickedClose(views::AlertLayerBase& alert) {
  stClose(alert);
  const std::optional<int> id = alert.getId();
  // The controller is taken first: hiding may end the last reference elsewhere.
  const std::shared_ptr<GameController> current = routing().currentController();
  const std::function<void(int)> chain = startAlertChainOf(current.get());

  std::optional<int> step;
  if (!id) {
    step = kChainStepDefault;
  } else if (auto it = closeChainSteps().find(*id); it != closeChainSteps().end()) {
    step = it->second;
  }
  // Off the stack before the chain runs, so the chain counts only the others.
  alert.hide();
  if (step && chain) chain(*step);
}

void AlertLayerProtocal::alertDidClickedLeft(views::AlertLayerBase& alert, engine::Node* button) {
  stLeft(alert);
  const std::optional<int> id = alert.getId();
  if (id == AlertId::kLoginBlockNotice) {
    hideAndExit(alert);
    return;
  }
  if (id == AlertId::kNetworkError) {
    routing().enterScene(
        "LobbyScene", RoutingPayload{{"failedCode", kOfflineFailedCode}, {"toast", kOfflineToast}},
        std::nullopt);
  } else if (!id) {
    if (const auto* carrier = dynamic_cast<const LvupLayerCarrier*>(&alert)) {
      if (LvupConformHandler* lvup = carrier->getLvupLayer()) lvup->onLvupConform();
    }
  }
  alert.hide();
}

void AlertLayerProtocal::alertDidClickedRight(views::AlertLayerBase& alert, engine::Node* button) {
  stRight(alert);
  const auto& actions = rightButtonActions();
  if (auto it = actions.find(alert.getId().value_or(0)); it != actions.end()) {
    it->second(alert);
  } else {
    alert.hide();
  }
}

void AlertLayerProtocal::copyShareText(views::AlertLayerBase& alert) {
  gKVSTMgr().stLEShareGameAlertClicked(kShareStatValue);
  std::string text = addInfoText(alert);
  if (text.empty()) text = kShareTextMissing;
  toasts().showToast(gAppMiddleMgr().device_copyString(text) ? kCopyDone : kCopyFailed);
}

}  // namespace app
