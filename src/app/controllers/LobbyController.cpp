/*
 * Runs the lobby on top of ControllerBase: init settles the first-entry flag, and the end of the
 * enter transition stamps the entry time, sends the report and starts the alert chain. A return to
 * the foreground runs the same chain again. Both paths share the flags in lobbyProgress(), which
 * outlive the controller. Reward messages from the bus open their alert directly, without the
 * chain's check for an open one.
 */
#include "src/app/controllers/LobbyController.h"

#include "engine/base/Log.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/manager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"

namespace app {

namespace {

std::string storedPhUuid() {
  const auto v = gMgr().getUserDefaultManager().getValueForKey(kPhUuid, "");
  return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

LobbyController::LobbyController(const mvc::ViewArgs& params) : ControllerBase(params) {}

void LobbyController::init(mvc::ViewArgs params) {
  ControllerBase::init(std::move(params));
  setEnableAutoLogin(true);
  auto& store = gMgr().getUserDefaultManager();
  const auto flag = store.getValueForKey(kFirstEnterHomeFlag, true);
  // Only a stored boolean false gives false here; a value of another type counts as a first entry.
  // The member keeps true for this controller even though false is stored right after.
  firstEnterHomeFlag_ = !flag.is_boolean() || flag.get<bool>();
  if (firstEnterHomeFlag_) store.setValueForKey(kFirstEnterHomeFlag, false);
}

void LobbyController::initSceneRootLayer() {
  auto layer = addRootLayer("lobby.LobbyRootLayer", kSceneRootZOrder);
  // The cast gives null for a missing layer or a view of another class; the slot is still set
  // below, just without a target.
  if (auto* root = dynamic_cast<views::SceneRootLayer*>(layer.get())) root->setTarget(this);
  setSceneRootLayer(layer);
}

void LobbyController::initEventListener() {
  ControllerBase::initEventListener();
  for (std::string_view name : {"responseRecRdBoxRw", "responseRecvTaskRw", "responseRecInviteAchieve"})
    regMsg(*this, [this](const MsgEvent& e) { handleGainAmountReward(e.msg()); }, name);
}

void LobbyController::onEnterTransitionDidFinish() {
  ControllerBase::onEnterTransitionDidFinish();
  // Cleared by a new login after a long absence, so that entry is counted again.
  if (!lobbyProgress().enterHomeTime()) lobbyProgress().setEnterHomeTime(KVTime::shared().GetCurrentTime());
  auto& reported = launchGlobals().reportState;
  // The flag lives in launchGlobals(), not in the controller, so a second lobby controller in the
  // same run skips the report.
  if (!reported.role_play) {
    gAppMiddleMgr().report_vemo_info("role_play", storedPhUuid());
    reported.role_play = true;
  }
  showStartAlert(kStartStepEnter);
}

std::optional<bool> LobbyController::showStartAlert(int step) {
  engine::log(engine::LogLevel::Info, "APP", "showStartAlert step " + std::to_string(step));
  // Tested before the registration flag is set, so an offer held back by an open alert is still
  // due at the next call.
  if (getAlertCount() >= 1) return false;
  if (lobbyProgress().newRecvRdFlag() == 0 && !lobbyProgress().registerRwFlag()) {
    lobbyProgress().setRegisterRwFlag(true);
    if (auto* alerts = getAlertRootLayer()) alerts->showGotAmountAlert(json{{"adPosId", kAdRegisterRD}});
    return true;
  }
  autoShowGuide();
  return std::nullopt;
}

void LobbyController::handleEnterForeground(const json& event) {
  ControllerBase::handleEnterForeground(event);
  showStartAlert(kStartStepForeground);
}

void LobbyController::backOnClicked() {
  auto* guide = getGuideRootLayer();
  // An open guide layer swallows the back key.
  if (guide && guide->getGuideLayer()) return;
  auto* root = getSceneRootLayer();
  if (auto* main = root ? dynamic_cast<LobbyBackKeyHandler*>(root->getMainLayer()) : nullptr) main->backOnClicked();
}

void LobbyController::handleGainAmountReward(const json& event) {
  // The object test must come first, because value() throws on any other JSON type. A missing code
  // reads as 0 and is dropped.
  if (!event.is_object() || event.value("code", 0) != 200) return;
  const auto data = event.find("data");
  if (data == event.end() || !data->is_object() || !data->contains("items")) return;
  if (auto* alerts = getAlertRootLayer()) alerts->showGotAmountAlert(*data);
}

}  // namespace app
