#include "src/app/init.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/AppToLaunch.h"
#include "src/app/DebugTrace.h"
#include "src/app/GameApp.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/services/StartUpSteps.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

constexpr int kBackAfterSeconds = 1;

void step(const InitTrace& trace, std::string_view name, void (*fn)()) {
  fn();
  if (trace) trace(name);
}

}  // namespace

// Our engine needs no script framework; the node extensions are plain functions. What the
// display extensions change of the engine is its default label font.
void initFramework() { engine::Label::setDefaultFontName(std::string(ex::kDefaultTTFFont)); }

void initRegistry() { gMgr(); }

void initUIScale() {
  startGlobals().uiScale =
      engine::Director::getInstance().getWinSize().width / static_cast<float>(DESIGN_WIDTH);
}

// Both facades exist before any manager; the launcher's globals take the resource server's
// address from the settings.
void initLaunchBridges() {
  appToLaunch();
  setLaunchToApp(std::make_unique<GameLaunchToApp>());
  initLaunchServers();
}

// The tables are fixed for the run at their first reading.
void initConfigTables() { gMgr().getConfigs(kGameParamsTable); }

void initStoreKeys() { Keys::shared(); }

// The bridge itself was chosen by platform when the services were built.
void initHostBridge() {
  // What it reads of the game and asks of it, the services built with the bridge.
  gAppMiddleMgr().init();
}

void initAudioSuffix() { startGlobals().audioFileSuffix = gAppMiddleMgr().getAudioFileSuffix(); }

void initLog() { AppLog::shared(); }

void initMsgBus() {
  MsgManager::shared();
  installDebugTrace();
}

void initTimeAndUtils() { KVTime::shared(); }

// Opening the stores reads their three save files.
void initStores() {
  gMgr().getUserDefaultManager();
  gMgr().getTodayManager();
  gMgr().getOnlineParamManager();
}

void initAudio() { gAudioMgr().setAudioFileSuffix(startGlobals().audioFileSuffix); }

void initNetworkPoll() { gNetworkManager().startLinstener(); }

void initUtils(const InitTrace& trace) {
  step(trace, "initStoreKeys", initStoreKeys);
  step(trace, "initHostBridge", initHostBridge);
  step(trace, "initAudioSuffix", initAudioSuffix);
  step(trace, "initLog", initLog);
  step(trace, "initMsgBus", initMsgBus);
  step(trace, "initTimeAndUtils", initTimeAndUtils);
  step(trace, "initStores", initStores);
  step(trace, "initAudio", initAudio);
  step(trace, "initNetworkPoll", initNetworkPoll);
}

void initNetworkLayer() { startUpSteps().initNetworkLayer(); }
void initUiKit() { startUpSteps().initUiKit(); }
// The platform clock with fractions of a second is the director's clock; nothing to set up.
void initSocketClock() {}
void initStatisticsManager() { frameStatistics().createStatisticsManager(); }
// The online switches are the online-parameter store opened with the other stores.
void initParamsManager() { gMgr().getOnlineParamManager(); }
void initBackAfterTime() { startGlobals().backAfterTime = kBackAfterSeconds; }
// Both tables are compile-time constants.
void initStartTables() {}

// GCC 12 at -O3 reports a false -Wrestrict in the inlined copy of a string + std::string&&.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
void initSearchPaths() {
  auto& files = engine::FileUtils::getInstance();
  files.addSearchPath(std::string(kIconSearchPath), true);
  // The hot-update copy goes in front, so an updated icon wins.
  if (const auto& regeng = launchGlobals().regengPath; !regeng.empty()) {
    files.addSearchPath(regeng + std::string(kIconSearchPath), true);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Plain functions of this module.
void initStorageShortcuts() {}

void initPublishManagers() { gMgr().initPublishListener(); }

void startStatisticsFlush() { frameStatistics().startSendEventScheduler(); }

void initGame(const InitTrace& trace) {
  step(trace, "initFramework", initFramework);
  step(trace, "initRegistry", initRegistry);
  step(trace, "initUIScale", initUIScale);
  step(trace, "initLaunchBridges", initLaunchBridges);
  step(trace, "initConfigTables", initConfigTables);
  initUtils(trace);
  step(trace, "initNetworkLayer", initNetworkLayer);
  step(trace, "initUiKit", initUiKit);
  step(trace, "initSocketClock", initSocketClock);
  step(trace, "initStatisticsManager", initStatisticsManager);
  step(trace, "initParamsManager", initParamsManager);
  step(trace, "initBackAfterTime", initBackAfterTime);
  step(trace, "initStartTables", initStartTables);
  step(trace, "initSearchPaths", initSearchPaths);
  step(trace, "initStorageShortcuts", initStorageShortcuts);
  step(trace, "initPublishManagers", initPublishManagers);
  step(trace, "startStatisticsFlush", startStatisticsFlush);
}

}  // namespace app
