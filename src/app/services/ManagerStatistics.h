#pragma once
// The frame's statistics on the shared statistics manager (gKVSTMgr).
#include "src/app/utils/FrameStatistics.h"

namespace app {

class ManagerStatistics final : public FrameStatistics {
 public:
  void createStatisticsManager() override;
  void startSendEventScheduler() override;
  void stLEActive() override;
  void stLEClientError(const ClientErrorReport& report) override;
};

}  // namespace app
