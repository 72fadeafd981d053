#pragma once
// The game's initialisation after the launcher: it starts the process-wide services that
// AppServices built (in the same order), before the application object exists. Each step is a
// function of its own and reports its name, so the order can be checked.
#include <functional>
#include <string_view>

#include "src/app/AppGlobals.h"

namespace app {

// Receives the name of every step as it runs.
using InitTrace = std::function<void(std::string_view step)>;

// The whole initialisation, in order. The frame's own steps and the statistics run through
// the services installFrameServices installs (StartUpSteps, FrameStatistics), or do nothing.
void initGame(const InitTrace& trace = {});

// The steps, one by one (initGame runs them in the order below).
void initFramework();
void initRegistry();
void initUIScale();
void initLaunchBridges();
void initConfigTables();
void initUtils(const InitTrace& trace = {});  // the sub-steps below, in order
void initStoreKeys();
void initHostBridge();
void initAudioSuffix();
void initLog();
void initMsgBus();
void initTimeAndUtils();
void initStores();
void initAudio();
void initNetworkPoll();
void initNetworkLayer();
void initUiKit();
void initSocketClock();
void initStatisticsManager();
void initParamsManager();
void initBackAfterTime();
void initStartTables();
void initSearchPaths();
void initStorageShortcuts();
void initPublishManagers();
void startStatisticsFlush();

}  // namespace app
