/*
 * Connects the match screen to its root layer, the reward replies and the back key. The root layer
 * gets the controller as its target, and two reward messages share one handler that passes their
 * data to the alert layer. The back key is offered to an open guide first, then to the main layer,
 * and only then does it end the match and leave for the lobby.
 */
#include "src/app/controllers/MatchController.h"

#include "engine/base/Log.h"
#include "src/app/GameApp.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"

namespace app {

// Returns a reference to the single static function, so assigning to the result installs the hook
// for later callers.
std::function<void()>& matchFinishGameHook() {
  static std::function<void()> hook;
  return hook;
}

MatchController::MatchController(const mvc::ViewArgs& params) : ControllerBase(params) {}

void MatchController::init(mvc::ViewArgs params) {
  ControllerBase::init(std::move(params));
  setEnableAutoLogin(true);
}

void MatchController::initSceneRootLayer() {
  auto layer = addRootLayer("match.MatchRootLayer", kSceneRootZOrder);
  if (auto* root = dynamic_cast<views::SceneRootLayer*>(layer.get())) root->setTarget(this);
  setSceneRootLayer(layer);
}

void MatchController::initEventListener() {
  ControllerBase::initEventListener();
  for (std::string_view name : {"responseRecvTaskRw", "responseRecMatchTaskAmount"})
    regMsg(*this, [this](const MsgEvent& e) { handleGainAmountReward(e.msg()); }, name);
}

void MatchController::backOnClicked() {
  auto* guide = getGuideRootLayer();
  // An open guide swallows the key, so the player cannot leave in the middle of it.
  if (guide && guide->getGuideLayer()) {
    engine::log(engine::LogLevel::Info, "APP", std::string(kCannotLeave));
    return;
  }
  auto* root = getSceneRootLayer();
  if (auto* main = root ? dynamic_cast<MatchMoreButtons*>(root->getMainLayer()) : nullptr) {
    main->moreOnClicked();
    return;
  }
  // The match is finished before the scene change is requested.
  if (const auto& finish = matchFinishGameHook()) finish();
  if (auto* app = currentApp()) app->enterScene("LobbyScene", nullptr, std::nullopt, 0.0f);
}

void MatchController::handleGainAmountReward(const json& event) {
  // The object test must come first, because value() throws on any other JSON type.
  if (!event.is_object() || event.value("code", 0) != 200) return;
  const auto data = event.find("data");
  if (data == event.end() || !data->is_object() || !data->contains("items")) return;
  if (auto* alerts = getAlertRootLayer()) alerts->showGotAmountAlert(*data);
}

}  // namespace app
