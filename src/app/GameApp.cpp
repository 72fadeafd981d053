/*
 * Carries the application from its first scene to its exit. The create function publishes the
 * object and ties the engine's events to its handlers; run enters the first scene and sets
 * enterTime_, from which play time is counted. Scene changes made here, the relogin included, pass
 * through enterScene and its timed guard. Going to the background closes the count, notes outTime_
 * and pauses the director; coming back compares against outTime_ to choose between a new login and
 * a fresh heartbeat.
 */
#include "src/app/GameApp.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventListenerCustom.h"
#include "src/app/GameController.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/EventConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/AppGlobals.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginSession.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

// Returns a reference so that create and the destructor can assign the pointer. It owns nothing:
// the unique_ptr from create does.
GameApp*& current() {
  static GameApp* app = nullptr;
  return app;
}

constexpr std::string_view kDefaultTransition = "FADE";
constexpr float kDefaultSceneTime = 0.5f;

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

}  // namespace

GameApp* currentApp() { return current(); }

void GameLaunchToApp::showToast(std::string_view text) {
  GameApp* app = currentApp();
  if (auto controller = app ? app->getController() : nullptr) controller->addToast(text);
}

GameApp::GameApp(Services services) : services_(services) {}

std::unique_ptr<GameApp> GameApp::create(Services services) {
  std::unique_ptr<GameApp> app(new GameApp(services));
  // Needs services_ already set, because now() reads the time service; a service with a fixed time
  // therefore gives a fixed seed.
  ex::seedRandom(static_cast<std::uint64_t>(app->now()));
  app->listen();
  current() = app.get();
  return app;
}

GameApp::~GameApp() {
  // Cleared only when it still points here, so destroying an older app does not unseat a newer
  // one.
  if (current() == this) current() = nullptr;
  if (!engine::Director::isAlive()) return;
  auto& director = engine::Director::getInstance();
  for (auto& l : listeners_) {
    if (l) director.getEventDispatcher().removeEventListener(l.get());
  }
  // Both timers capture this; left running, they would call into a destroyed object.
  scheduler().cancel(guardTimer_);
  scheduler().cancel(foregroundTimer_);
}

void GameApp::listen() {
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  // listeners_ has exactly four places, one for each row; a fifth event needs a larger array
  // there.
  const std::pair<std::string_view, void (GameApp::*)()> events[] = {
      {engine::kAppEnterBackgroundEvent, &GameApp::onEnterBackground},
      {engine::kAppEnterForegroundEvent, &GameApp::onEnterForeground},
      {engine::kAppResignActiveEvent, &GameApp::onResignActive},
      {engine::kAppBecomeActiveEvent, &GameApp::onBecomeActive},
  };
  for (std::size_t i = 0; i < std::size(events); ++i) {
    auto handler = events[i].second;
    listeners_[i] = engine::EventListenerCustom::create(
        std::string(events[i].first), [this, handler](engine::EventCustom&) { (this->*handler)(); });
    dispatcher.addEventListenerWithFixedPriority(listeners_[i], 1);
  }
}

KVTime& GameApp::time() const { return services_.time ? *services_.time : KVTime::shared(); }
TodayManager& GameApp::today() const {
  return services_.today ? *services_.today : gMgr().getTodayManager();
}
UserDefaultManager& GameApp::user() const {
  return services_.user ? *services_.user : gMgr().getUserDefaultManager();
}
AudioManager& GameApp::audio() const { return services_.audio ? *services_.audio : gAudioMgr(); }
std::int64_t GameApp::now() const { return time().GetCurrentTime(); }

void GameApp::run() {
  gAppMiddleMgr().device_setResVersion();
  enterScene("AuthorizeScene", nullptr, std::nullopt, 0.0f);
  enterTime_ = now();
  frameStatistics().stLEActive();
}

bool GameApp::enterScene(std::string_view name, nlohmann::ordered_json args,
                         std::optional<std::string> transition, std::optional<float> time,
                         nlohmann::ordered_json extra) {
  SceneRequest request;
  request.name = std::string(name);
  request.args = std::move(args);
  request.transition = transition.value_or(std::string(kDefaultTransition));
  request.time = time.value_or(kDefaultSceneTime);
  // Either missing half cancels both, so the host gets a consistent request. With no transition
  // and time 0.0, as run passes, "FADE" is filled in first and then cleared.
  if (request.transition.empty() || request.time <= 0) {
    request.transition.clear();
    request.time = 0;
  }
  request.extra = std::move(extra);
  if (!enableEnterScene_) return false;

  // Closed before the host is called, so a nested enterScene from showScene or didShowScene is
  // refused. The result true means the change was accepted, even if the host returned no
  // controller.
  enableEnterScene_ = false;
  // Opened by a timer of the change's own time, so a refused or failed scene never locks it.
  guardTimer_ = scheduler().scheduleOnce(
      [this](float) {
        enableEnterScene_ = true;
        guardTimer_ = engine::kInvalidTimer;
      },
      request.time);

  std::shared_ptr<GameController> controller = sceneHost().showScene(request);
  if (controller) controller->didShowScene(request.name);
  return true;
}

std::shared_ptr<GameController> GameApp::getController() const {
  if (auto c = controller_.lock()) return c;
  return sceneHost().runningSceneController();
}

void GameApp::setController(const std::shared_ptr<GameController>& controller) {
  // The old controller hears of its successor before controller_ changes, and setting the same one
  // again does not make it its own successor.
  if (auto old = controller_.lock(); old && old != controller) old->setWillEnterController(controller);
  controller_ = controller;
}

void GameApp::relogin() {
  loginSession().setIsLogin(false);
  loginSession().clearEnterHomeTime();
  enterScene("LoginScene", nullptr, std::nullopt, 0.0f);
}

void GameApp::exit() {
  if (exited_) return;
  exited_ = true;
  // Must precede the flush: it puts the last stretch of play time into the day's store.
  updatePlayTime();
  // The director ends right after this: a save left on its timer would never be written.
  flushAllPendingSaves();
  loginSession().closeConnect();
  if (!gAppMiddleMgr().app_exit()) engine::Director::getInstance().end();
}

void GameApp::checkIsSameDay() {
  if (!loginSession().isSwitchSuccess()) return;
  if (time().CheckIsSameDay()) return;
  sendMsg(EVENT_CHANGE_DAY);
  if constexpr (!kIsRelease) {
    if (auto controller = getController()) controller->addToast(kDayChangeToast);
  }
}

std::int64_t GameApp::updatePlayTime(std::optional<std::int64_t> time) {
  const std::int64_t at = time.value_or(now());
  const auto stored = today().getValueForKey(kPlayTotalTimeKey, 0);
  std::int64_t total = stored.is_number() ? stored.get<std::int64_t>() : 0;
  // With 100 stored, enterTime_ 1000 and at 1060, the total becomes 160 and the mark moves to
  // 1060, so a repeat at 1060 adds nothing. Before run, or when the clock has gone back, the
  // stored total is returned unchanged.
  if (enterTime_ && *enterTime_ < at) {
    total += at - *enterTime_;
    today().setValueForKey(kPlayTotalTimeKey, total);
    enterTime_ = at;
  }
  return total;
}

bool GameApp::isFirstEnterGame() {
  if (!firstEnter_) {
    const auto stored = user().getValueForKey(kFirstEnterGameKey, true);
    // Cached, so the answer stays true for this whole run although false is stored at once for the
    // next. A stored value that is not a boolean counts as a first entry.
    firstEnter_ = !stored.is_boolean() || stored.get<bool>();
    if (*firstEnter_) user().setValueForKey(kFirstEnterGameKey, false);
  }
  return *firstEnter_;
}

std::string GameApp::platformTypeFor(std::string_view targetPlatform) {
  return targetPlatform == "android" || targetPlatform == "windows" ? "1" : "2";
}

const std::string& GameApp::getOSPlatformType() {
  if (!osPlatformType_) osPlatformType_ = platformTypeFor(targetPlatformName());
  return *osPlatformType_;
}

void GameApp::onEnterBackground() {
  audio().stopBackgroundMusic();
  outTime_ = now();
  updatePlayTime(outTime_);
  sendMsg(EVENT_PAUSE_TABLE_SEAT);
  // The paused director runs no timers, so nothing may wait on one.
  flushAllPendingSaves();
  engine::Director::getInstance().pause();
}

void GameApp::onEnterForeground() {
  auto& director = engine::Director::getInstance();
  // Read before resume, which ends the paused state.
  const bool wasPaused = director.isPaused();
  director.resume();
  if (auto name = sceneHost().runningSceneMusic()) audio().playBackgroundMusic(*name);
  // Restarts the count here, so time in the background is not counted as play.
  enterTime_ = now();
  if (outTime_) {
    // Exactly 300 seconds away keeps the session; 301 logs in again and skips the heartbeat and
    // the delayed message.
    if (now() - *outTime_ > kReloginAfterSeconds) {
      relogin();
      return;
    }
    loginSession().stopSendHeadbeat();
    loginSession().startSendHeadbeat();
  }
  outTime_.reset();
  if (wasPaused) {
    // Drops a message still waiting from an earlier return, so two returns within 0.1 seconds send
    // one.
    scheduler().cancel(foregroundTimer_);
    foregroundTimer_ = scheduler().scheduleOnce(
        [this](float) {
          foregroundTimer_ = engine::kInvalidTimer;
          sendMsg(engine::kAppEnterForegroundEvent);
        },
        kForegroundMsgDelay);
  }
}

}  // namespace app
