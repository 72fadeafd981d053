/*
 * Carries a scene from creation to exit. init prepares the music name and the controller, onEnter
 * notes the time and starts the music, and the bus listeners live only from the end of the
 * entering transition to the start of the leaving one. Loading and toast calls go through the
 * controller and do nothing when it or the layer is absent.
 */
#include "src/app/scenes/SceneBase.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app {

namespace {
constexpr std::string_view kAuthFinished = "e_auth_finished";
constexpr std::string_view kAuthSwitchAccountFinished = "e_auth_switch_account_finished";
}  // namespace

SceneBase::SceneBase(const json&) { setName("SceneBase"); }

SceneBase::~SceneBase() = default;

std::int64_t SceneBase::deviceNow() {
  // Rounding down happens before any subtraction, so a stay from 10.9 to 12.1 counts as 2 seconds.
  return static_cast<std::int64_t>(std::floor(engine::Director::getInstance().now()));
}

std::string SceneBase::lobbyMusic() { return std::string(kLobbyMusicPrefix) + gAudioMgr().audioFileSuffix(); }

void SceneBase::init(const json& params) {
  if (auto* app = currentApp()) app->checkIsSameDay();
  // Only a default: a subclass that wants another track or silence sets it after this init
  // returns.
  musicName_ = lobbyMusic();
  initController(params);
  initRootLayer(params);
}

void SceneBase::initController(const json& params) { adoptController(ControllerBase::create(params)); }

// A null controller leaves the current one in place. A different one replaces it as the scene's
// child, and the parent check keeps an already attached controller from being added twice.
void SceneBase::adoptController(std::shared_ptr<ControllerBase> controller) {
  if (!controller) return;
  if (controller_ && controller_ != controller) controller_->removeFromParent();
  controller_ = std::move(controller);
  if (!controller_->getParent()) addChild(controller_);
}

SceneBase* SceneBase::setController(std::shared_ptr<ControllerBase> controller) {
  adoptController(std::move(controller));
  return this;
}

SceneBase* SceneBase::setTarget(engine::Node* target) {
  target_ = engine::WeakRef<engine::Node>(target);
  return this;
}

SceneBase* SceneBase::setMusicName(std::string name) {
  musicName_ = std::move(name);
  return this;
}

void SceneBase::showLoading(const json& params) {
  if (auto* loading = controller_ ? controller_->getLoadingRootLayer() : nullptr) loading->showLoading(params);
}

void SceneBase::hideLoading() {
  if (auto* loading = controller_ ? controller_->getLoadingRootLayer() : nullptr) loading->hideLoading();
}

void SceneBase::addToast(std::string_view text) {
  if (auto* toast = controller_ ? controller_->getToastRootLayer() : nullptr) toast->addToast(text);
}

void SceneBase::addToast(std::string_view text, float time) {
  if (auto* toast = controller_ ? controller_->getToastRootLayer() : nullptr) toast->addToast(text, time);
}

void SceneBase::handleAuthorizeFinished(const json& event) {
  auto* app = currentApp();
  if (!app) return;
  const auto code = event.find("code");
  // A missing or non-numeric code takes the lobby branch, just like a number other than 200.
  if (code != event.end() && code->is_number() && code->get<int>() == 200) {
    app->enterScene("LoginScene", nullptr, std::nullopt, 0.0f);
  } else {
    app->enterScene("LobbyScene", json{{"toast", kNotLoggedInToast}});
  }
}

// Goes through the virtual handler, so a subclass that overrides handleAuthorizeFinished changes
// both events.
void SceneBase::handleAuthorizeSwitchAccountFinished(const json& event) { handleAuthorizeFinished(event); }

void SceneBase::onEnter() {
  engine::Scene::onEnter();
  stTime_ = deviceNow();
  gAudioMgr().playBackgroundMusic(std::string_view(musicName_));
}

void SceneBase::onEnterTransitionDidFinish() {
  engine::Scene::onEnterTransitionDidFinish();
  registerMessages();
}

void SceneBase::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { handleAuthorizeFinished(e.msg()); }, kAuthFinished);
  regMsg(*this, [this](const MsgEvent& e) { handleAuthorizeSwitchAccountFinished(e.msg()); },
         kAuthSwitchAccountFinished);
}

void SceneBase::onExitTransitionDidStart() {
  engine::Scene::onExitTransitionDidStart();
  unregAllMsg(*this);
}

void SceneBase::onExit() {
  engine::Scene::onExit();
  // Repeated here so that the listeners also go when no leaving transition was announced.
  unregAllMsg(*this);
  // Entered at 100 and left at 160 passes 60; a scene that never entered passes 0.
  stSceneDuration(stTime_ ? deviceNow() - *stTime_ : 0);
}

}  // namespace app
