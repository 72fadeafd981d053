#pragma once
// Development builds can imitate a slow network: a positive delay holds back the handling of
// every server reply by that many seconds. Release builds never delay.
#include <functional>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace app {

using NetDelaySource = std::function<double()>;

// Runs reply handlers now, or after the source's delay on one-shot global timers; handlers still
// waiting are dropped with the owner.
class DelayedReplies {
 public:
  DelayedReplies() = default;
  ~DelayedReplies();
  DelayedReplies(const DelayedReplies&) = delete;
  DelayedReplies& operator=(const DelayedReplies&) = delete;

  void setSource(NetDelaySource source) { source_ = std::move(source); }
  void run(std::function<void()> handler);
  std::size_t waiting() const { return timers_.size(); }

 private:
  NetDelaySource source_;
  std::vector<engine::TimerId> timers_;
};

}  // namespace app
