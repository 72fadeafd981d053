#pragma once
// A dialog's side of the ad manager's one video gate. The dialog disables its button and asks
// the gate to start the position's video; the gate starts it only when the ad manager's gate is
// open (so two quick taps start one video) and says at once when no video could start. While a
// video of this dialog is pending, the dialog settles it from the ad messages and the reward
// reply; when none of them comes (the socket closed, or the time-out passed since the last
// step), the gate gives the dialog its controls back, so no dialog stays locked.
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/utils/MsgManager.h"

namespace app::uikit {

class VideoGate : public MsgTarget {
 public:
  using Value = nlohmann::ordered_json;
  using GiveBack = std::function<void()>;

  static constexpr float kTimeoutSeconds = 15;

  explicit VideoGate(GiveBack onGiveBack = {});
  ~VideoGate() override;
  VideoGate(const VideoGate&) = delete;
  VideoGate& operator=(const VideoGate&) = delete;
  std::string msgTargetName() const override { return "VideoGate"; }

  void setGiveBack(GiveBack onGiveBack) { giveBack_ = std::move(onGiveBack); }

  // Starts the rewarded video of the position through rewardedVideos(). False when none started:
  // no ad manager, a video already under way, or refused at once (no network); the caller gives
  // its controls back. True also when the outcome arrived during the call.
  bool start(int positionId, const Value& awardData = Value::object(), const Value& suffix = nullptr);
  bool isPending() const { return pending_; }
  // The outcome is in hand (not shown, closed unrewarded, or the reward reply came).
  void settle();
  // The video earned its reward: wait, for the time-out again, for the reward reply.
  void awaitReply();

 private:
  void arm();
  void disarm();
  void expire();

  GiveBack giveBack_;
  bool pending_ = false;
  engine::TimerId timer_ = engine::kInvalidTimer;
};

}  // namespace app::uikit
