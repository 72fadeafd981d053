/*
 * Tracks one pending video with a flag and a time-out. start and awaitReply set both, settle
 * clears both, and expire, reached from the timer or a didSocketClose message, settles and then
 * calls the owner back.
 */
#include "src/app/uikit/reward/VideoGate.h"

#include "engine/scene/Director.h"
#include "src/app/uikit/reward/RewardedVideos.h"

namespace app::uikit {

VideoGate::VideoGate(GiveBack onGiveBack) : giveBack_(std::move(onGiveBack)) {
  regMsg(*this, [this](const MsgEvent&) {
    if (pending_) expire();
  }, "didSocketClose");
}

VideoGate::~VideoGate() {
  disarm();
  unregAllMsg(*this);
}

bool VideoGate::start(int positionId, const Value& awardData, const Value& suffix) {
  RewardedVideos& videos = rewardedVideos();
  if (!videos.canStart()) return false;
  // Set before showVideoAd because the outcome may arrive inside that call; settle then clears the
  // flag, the refusal check is skipped and start returns true.
  pending_ = true;
  arm();
  videos.showVideoAd(positionId, awardData, suffix);
  // Refused without a word (no network): nothing locked, nothing will be heard.
  if (pending_ && !videos.isGateLocked()) {
    settle();
    return false;
  }
  return true;
}

void VideoGate::settle() {
  pending_ = false;
  disarm();
}

void VideoGate::awaitReply() {
  pending_ = true;
  arm();
}

void VideoGate::arm() {
  // Restarts the wait: awaitReply called 10 seconds into a video allows another full 15.
  disarm();
  if (!engine::Director::isAlive()) return;
  timer_ = engine::Director::getInstance().getScheduler().scheduleGlobal(
      [this](float) {
        // Forgotten first, so that the disarm inside expire does not cancel the timer now firing.
        timer_ = engine::kInvalidTimer;
        if (pending_) expire();
      },
      kTimeoutSeconds, false);
}

void VideoGate::disarm() {
  if (timer_ == engine::kInvalidTimer) return;
  if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(timer_);
  timer_ = engine::kInvalidTimer;
}

void VideoGate::expire() {
  // Settling comes first so that a giveBack_ which calls start again keeps its new pending state.
  settle();
  if (giveBack_) giveBack_();
}

}  // namespace app::uikit
