/*
 * Gives the program one access point to rewarded videos, backed by a slot with a fallback factory.
 */
#include "src/app/uikit/reward/RewardedVideos.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::uikit {
namespace {

// Because canStart is false here, VideoGate::start returns before it arms a timer or reaches the
// empty showVideoAd.
class NoVideos final : public RewardedVideos {
 public:
  bool canStart() override { return false; }
  void showVideoAd(int, const Value&, const Value&) override {}
  bool isGateLocked() override { return false; }
};

ServiceSlot<RewardedVideos, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<RewardedVideos, WhenMissing::FirstUse> s(
      "rewarded videos", []() -> std::unique_ptr<RewardedVideos> { return std::make_unique<NoVideos>(); });
  return s;
}

}  // namespace

RewardedVideos& rewardedVideos() { return slot().get(); }
void installService(RewardedVideos* videos) { slot().install(videos); }
void replaceService(std::unique_ptr<RewardedVideos> videos) { slot().replace(std::move(videos)); }

}  // namespace app::uikit
