/*
 * Hands out the statistics sink through one function-local slot that the accessor, the install
 * call and the replace call share. The slot's factory supplies an object whose methods do nothing,
 * so the frame can report before a real sink is installed.
 */
#include "src/app/utils/FrameStatistics.h"

#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class NoStatistics final : public FrameStatistics {
 public:
  void createStatisticsManager() override {}
  void startSendEventScheduler() override {}
  void stLEActive() override {}
  void stLEClientError(const ClientErrorReport&) override {}
};

ServiceSlot<FrameStatistics, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<FrameStatistics, WhenMissing::FirstUse> s("frame statistics", []() -> std::unique_ptr<FrameStatistics> {
    return std::make_unique<NoStatistics>();
  });
  return s;
}

}  // namespace

FrameStatistics& frameStatistics() { return slot().get(); }
void installService(FrameStatistics* statistics) { slot().install(statistics); }
void replaceService(std::unique_ptr<FrameStatistics> statistics) { slot().replace(std::move(statistics)); }

}  // namespace app
