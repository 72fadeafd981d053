#include "src/app/models/st/STManager.h"

#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/AppHooks.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/Utils.h"

namespace app {
namespace {

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

void logEvents(const std::vector<STEvent>& events) {
  for (const auto& e : events) printEvent("{};{}", e.id, e.label);
}

}  // namespace

STManager::STManager(STSources sources) : sources_(std::move(sources)) {}

STManager::~STManager() {
  if (engine::Director::isAlive()) scheduler().cancel(flushTimer_);
}

void STManager::startSendEventScheduler() {
  flush();
  scheduler().cancel(flushTimer_);
  flushTimer_ = scheduler().scheduleGlobal([this](float) { flush(); }, kFlushSeconds, true);
}

void STManager::stopSendEventScheduler() {
  scheduler().cancel(flushTimer_);
  flushTimer_ = engine::kInvalidTimer;
}

bool STManager::isSchedulerRunning() const {
  return flushTimer_ != engine::kInvalidTimer && scheduler().isScheduled(flushTimer_);
}

void STManager::flush() {
  if (queue_.empty()) return;
  // Taken out first: a sink that queues an event leaves it for the next flush.
  std::vector<STEvent> events = std::exchange(queue_, {});
  if (sink_) {
    sink_(events);
  } else {
    logEvents(events);
  }
}

void STManager::push(int id, std::string label) {
  print_st("queue {} {}", id, label);
  queue_.push_back(STEvent{id, std::move(label)});
}

std::string_view STManager::networkTypeName(int type) {
  switch (type) {
    case 1: return "WIFI";
    case 2: return "MOBILE";
    default: return "NONE";
  }
}

std::string STManager::maskErrorText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    switch (c) {
      case ';': case ',': case '$': case '"': case '\n': case '\r': case '\t': c = '*'; break;
      default: break;
    }
  }
  return out;
}

std::string STManager::runningSceneName() const {
  if (sources_.sceneName) return sources_.sceneName();
  if (!engine::Director::isAlive()) return {};
  const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  return scene ? scene->getClassName() : std::string();
}

std::string STManager::sceneLabel(std::string sceneName) const {
  return sceneName.empty() ? std::string(kUnknownScene) : std::move(sceneName);
}

std::string STManager::networkName() const {
  const int type = sources_.networkType ? sources_.networkType() : gNetworkManager().getNetStatus();
  return std::string(networkTypeName(type));
}

void STManager::stLEActive() {
  const std::int64_t now = sources_.now ? sources_.now() : KVTime::shared().GetCurrentTime();
  const std::string device = sources_.deviceInfo ? sources_.deviceInfo() : gAppMiddleMgr().device_getDeviceInfo();
  const std::string udid = sources_.udid ? sources_.udid() : gAppMiddleMgr().device_getUDID();
  const std::string idfa = sources_.idfa ? sources_.idfa() : gAppMiddleMgr().device_getIDFA();
  push(kEventActive, std::to_string(now) + ";" + networkName() + ";" + device + ";" + udid + ";" + idfa);
}

void STManager::stLELoadingTime(std::string_view text) { push(kEventLoadingTime, std::string(text)); }

void STManager::stLENetworkError(std::string_view reason) {
  push(kEventNetworkError, networkName() + ";" + runningSceneName() + ";" + std::string(reason));
}

void STManager::stLEClientError(std::string_view error) {
  push(kEventClientError, sceneLabel(runningSceneName()) + ";" + maskErrorText(error));
}

void STManager::stLEClientError(const ClientErrorReport& report) {
  push(report.id, sceneLabel(report.sceneName) + ";" + maskErrorText(report.text));
}

void STManager::stLEShareGameAlertClicked(std::string_view value) {
  push(kEventShareGameAlert, std::string(value));
}

void STManager::stLESceneDuration(std::string_view sceneName, double seconds) {
  push(kEventSceneDuration, std::string(sceneName) + ";" + utils::numberText(seconds));
}

namespace {
ServiceSlot<STManager>& statisticsSlot() {
  static ServiceSlot<STManager> slot("gKVSTMgr");
  return slot;
}
}  // namespace

STManager& gKVSTMgr() { return statisticsSlot().get(); }
void installService(STManager* statistics) { statisticsSlot().install(statistics); }

void installStatisticsHooks() {
  AppHooks& hooks = appHooks();
  hooks.createStatisticsManager = [] { gKVSTMgr(); };
  hooks.startSendEventScheduler = [] { gKVSTMgr().startSendEventScheduler(); };
  hooks.stLEActive = [] { gKVSTMgr().stLEActive(); };
  hooks.stLEClientError = [](const ClientErrorReport& report) { gKVSTMgr().stLEClientError(report); };
}

}  // namespace app
