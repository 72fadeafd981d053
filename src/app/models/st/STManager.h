#pragma once
// The statistics queue. Events (id, label) wait in memory; a 5 s global timer drains them. With no
// statistics server in this build a drain writes the events to the statistics log and forgets
// them; the sink is a hook so the real sender replaces only that step.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace app {

struct ClientErrorReport;

struct STEvent {
  int id = 0;
  std::string label;
  bool operator==(const STEvent&) const = default;
};

// Where the labels' facts come from. Empty members use the running program's.
struct STSources {
  // Class name of the running scene; empty when none runs.
  std::function<std::string()> sceneName;
  // Network type as the host reports it (0 none, 1 Wi-Fi, 2 mobile).
  std::function<int()> networkType;
  std::function<std::int64_t()> now;  // server-corrected seconds
  std::function<std::string()> deviceInfo;
  std::function<std::string()> udid;
  std::function<std::string()> idfa;
};

class STManager {
 public:
  using Sink = std::function<void(const std::vector<STEvent>& events)>;

  static constexpr float kFlushSeconds = 5;
  static constexpr int kEventActive = 100;
  static constexpr int kEventLoadingTime = 101;
  static constexpr int kEventNetworkError = 103;
  static constexpr int kEventClientError = 104;
  static constexpr int kEventShareGameAlert = 160;
  static constexpr int kEventSceneDuration = 0;
  static constexpr std::string_view kUnknownScene = "UNKNOWN";

  explicit STManager(STSources sources = {});
  ~STManager();
  STManager(const STManager&) = delete;
  STManager& operator=(const STManager&) = delete;

  // Sends what is queued at once, then (re)starts the 5 s flush.
  void startSendEventScheduler();
  void stopSendEventScheduler();
  bool isSchedulerRunning() const;
  // Hands every queued event to the sink and empties the queue.
  void flush();

  void stLEActive();
  void stLELoadingTime(std::string_view text);
  void stLENetworkError(std::string_view reason);
  void stLEClientError(std::string_view error);
  void stLEClientError(const ClientErrorReport& report);
  void stLEShareGameAlertClicked(std::string_view value);
  void stLESceneDuration(std::string_view sceneName, double seconds);
  // Accepted and not queued.
  template <class... Args> void stLEChangeNickName(const Args&...) {}

  const std::vector<STEvent>& queued() const { return queue_; }
  // Empty: the statistics log.
  void setSink(Sink sink) { sink_ = std::move(sink); }

  // Network type names as they enter labels.
  static std::string_view networkTypeName(int type);
  // Every ";", ",", "$", double quote, line feed, carriage return and tab becomes "*".
  static std::string maskErrorText(std::string_view text);

 private:
  void push(int id, std::string label);
  std::string sceneLabel(std::string sceneName) const;
  std::string runningSceneName() const;
  std::string networkName() const;

  STSources sources_;
  Sink sink_;
  std::vector<STEvent> queue_;
  engine::TimerId flushTimer_ = engine::kInvalidTimer;
};

// The one statistics manager (made on first use).
// The statistics manager, which app_main builds (AppServices); used before that, a development
// build stops with the service's name.
STManager& gKVSTMgr();
void installService(STManager* statistics);
// Points the application hooks of the statistics manager at gKVSTMgr().
void installStatisticsHooks();

}  // namespace app
