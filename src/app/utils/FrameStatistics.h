#pragma once
// The statistics the application frame reports: the manager made at start-up and its sending
// started, the app coming back to the front, and errors the error handler caught. app_main
// installs the statistics manager's; before that (and in a test that installs none) nothing is
// reported.
#include <memory>
#include <string>

namespace app {

// The client-error statistic: the statistics manager queues it as event `id`.
struct ClientErrorReport {
  static constexpr int kEventId = 104;
  int id = kEventId;
  std::string sceneName;  // class name of the running scene, empty when none runs
  std::string text;       // the message followed by the trace
};

class FrameStatistics {
 public:
  virtual ~FrameStatistics() = default;
  virtual void createStatisticsManager() = 0;
  virtual void startSendEventScheduler() = 0;
  virtual void stLEActive() = 0;
  virtual void stLEClientError(const ClientErrorReport& report) = 0;
};

FrameStatistics& frameStatistics();
// app_main's object (not owned); null takes it down.
void installService(FrameStatistics* statistics);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<FrameStatistics> statistics);

}  // namespace app
