/*
 * Leads the launch as a chain of scenes in which each scene's callback picks the next step, until
 * startApp calls the game entry. The version request goes out when the logo scene enters, so its
 * answer may come before or after the logo is done; the decisions therefore read whatever
 * versionStatus_, the server address and the parameter state hold at that moment. status_ records
 * the current stage, and its END value blocks a second hand-over.
 */
#include "src/launch/LaunchMain.h"

#include <chrono>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Transition.h"
#include "src/launch/LaunchAppToLaunch.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/scenes/LogoScene.h"
#include "src/launch/scenes/RegengScene.h"
#include "src/launch/scenes/TransitionScene.h"
#include "src/launch/scenes/UpdateScene.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchDisplayEx.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

constexpr float kSceneFadeSeconds = 0.2f;
// The sheets the launcher's layouts take their pictures from.
constexpr std::string_view kSheets[] = {"texture/public.plist", "texture/launch.plist"};

std::function<void()>& gameEntry() {
  static std::function<void()> entry;
  return entry;
}

// Held by pointer so that resetShared can swap the object; a reference taken from shared() before
// that is no longer valid.
std::unique_ptr<LaunchMain>& instance() {
  static std::unique_ptr<LaunchMain> main = std::make_unique<LaunchMain>();
  return main;
}

engine::Transition fade() { return engine::Transition{engine::Transition::Fade, kSceneFadeSeconds}; }

void show(std::shared_ptr<engine::Scene> scene, engine::Transition transition = {}) {
  auto& director = engine::Director::getInstance();
  // The first scene has nothing to fade from, so it is run directly even when a transition is
  // given.
  if (!director.getRunningScene() || transition.isNone()) {
    director.runWithScene(std::move(scene));
    return;
  }
  // The scene is passed as a copy of the pointer, not moved, because the fallback still needs it
  // when replaceScene refuses.
  if (!director.replaceScene(scene, transition)) director.runWithScene(std::move(scene));
}

}  // namespace

void setGameEntry(std::function<void()> entry) { gameEntry() = std::move(entry); }


LaunchMain& LaunchMain::shared() { return *instance(); }

void LaunchMain::resetShared() {
  // The scheduled repeat captures the old object, so it must be cancelled before that object is
  // destroyed.
  instance()->cancelRepeat();
  instance() = std::make_unique<LaunchMain>();
}

void LaunchMain::start() {
  status_ = LaunchStatus::NONE;
  // Every label made without a font asks for the launcher's font (the game sets the same).
  engine::Label::setDefaultFontName(std::string(kLaunchFont));
  for (std::string_view sheet : kSheets) engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  auto& bridge = gLaunchMgr().getAppMiddleManager();
  bridge.report_vemo_info("load_start", "");
  auto& store = gLaunchMgr().getUserDefaultManager();
  // The device number is the device time of the first run, stored and reused from then on. A
  // stored value that is not an integer, such as text, is replaced in the same way.
  const LaunchJson stored = store.getValueForKey(kLaunchDeviceNoKey);
  if (stored.is_number_integer() || stored.is_number_unsigned()) {
    launchGlobals().deviceNo = stored.get<std::int64_t>();
  } else {
    const std::int64_t now = LaunchUtils::deviceTime();
    launchGlobals().deviceNo = now;
    store.setValueForKey(kLaunchDeviceNoKey, now);
  }
  showLogoScene();
}

void LaunchMain::showLogoScene() {
  status_ = LaunchStatus::SHOWLOGO;
  show(LogoScene::create({[this] { logoSceneDidEnter(); }, [this] { logoSceneDidShowed(); }}));
}

void LaunchMain::showTransitionScene() {
  status_ = LaunchStatus::SHOWTRANSITION;
  show(TransitionScene::create([this](std::optional<int> result) { transitionSceneDidShow(result); }));
}

void LaunchMain::showUpdateScene() {
  status_ = LaunchStatus::SHOWUPDATE;
  show(UpdateScene::create([this](std::optional<int>) { updateSceneDidShow(); }), fade());
}

void LaunchMain::showRegengScene() {
  status_ = LaunchStatus::SHOWREGENG;
  show(RegengScene::create([this](std::optional<int>) { regengSceneDidShow(); }), fade());
}

void LaunchMain::logoSceneDidEnter() { requestVersion(); }

// True while something is still to be awaited or installed. With a server address and no
// parameters pending, an unfinished check (versionStatus_ empty) is decided by the status kept
// from an earlier check: REGENG there makes the launch wait, NONE lets the game start at once.
bool LaunchMain::shouldUpdate() {
  if (!launchGlobals().userUrl) return true;
  if (gLaunchMgr().getOnlineParamManager().isWaitParameters()) return true;
  const bool current = versionStatus_ && *versionStatus_ == VersionStatus::NONE;
  return !current && getOldVersionStatus() != VersionStatus::NONE;
}

void LaunchMain::logoSceneDidShowed() {
  if (!shouldUpdate()) {
    startApp();
  } else if (!versionStatus_ || !launchGlobals().userUrl || gLaunchMgr().getOnlineParamManager().isWaitParameters()) {
    showTransitionScene();
  } else if (updateOperations().isNeedShowUpdateAtLaunch()) {
    showUpdateScene();
  } else {
    // With no app-update scene to show, this goes on as if that scene had just been left.
    updateSceneDidShow();
  }
}

void LaunchMain::transitionSceneDidShow(std::optional<int> result) {
  if (result) {
    // Any number, even one that only reports the panel, stops the automatic repeat, so that no
    // timed request runs beside the player's choice. The transition scene stays in charge until a
    // call without a result.
    cancelRepeat();
    if (*result == TransitionScene::kQuit) LaunchUtils::exit();
    else if (*result == TransitionScene::kRetry) requestVersion();
    return;
  }
  // Unlike after the logo, a check that is still unfinished here starts the game instead of
  // waiting again.
  if (!shouldUpdate() || !versionStatus_) startApp();
  else if (updateOperations().isNeedShowUpdateAtLaunch()) showUpdateScene();
  else updateSceneDidShow();
}

void LaunchMain::updateSceneDidShow() {
  auto& regeng = regengOperations();
  // checkUpdate holds the hot update back while an app update exists, so its download can start
  // here. The transition scene covers the wait, and transitionSceneDidShow decides again when it
  // ends.
  if (regeng.isWaitDownloadFlist()) {
    regeng.start();
    showTransitionScene();
  } else if (regeng.isNeedShowRegeng()) {
    showRegengScene();
  } else {
    regengSceneDidShow();
  }
}

void LaunchMain::regengSceneDidShow() { startApp(); }

void LaunchMain::startApp() {
  if (status_ == LaunchStatus::END) return;
  // Set before the calls below, so a nested or later call returns at the guard and the game entry
  // cannot run twice.
  status_ = LaunchStatus::END;
  // A download that runs on, or starts later in this run, installs nothing.
  regengOperations().setBackDownLoad(true);
  gLaunchMgr().getAppMiddleManager().report_vemo_info("load_finish", "");
  // Without an entry from setGameEntry the launch simply ends here.
  if (gameEntry()) gameEntry()();
}

void startLaunch() {
  // The launcher's services, and the game's facade onto them, exist before the first scene.
  installLaunchServices();
  app::initLaunchServers();
  LaunchMain::shared().start();
}

}  // namespace launch
