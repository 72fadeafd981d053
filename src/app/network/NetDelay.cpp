/*
 * Runs a reply handler at once, or holds it on a one-shot timer whose id stays listed until it
 * fires, so that destruction can cancel it.
 */
#include "src/app/network/NetDelay.h"

#include <algorithm>
#include <memory>

#include "engine/scene/Director.h"
#include "src/app/configs/BuildConfig.h"

namespace app {

DelayedReplies::~DelayedReplies() {
  if (!engine::Director::isAlive()) return;
  for (engine::TimerId id : timers_) engine::Director::getInstance().getScheduler().cancel(id);
}

void DelayedReplies::run(std::function<void()> handler) {
  const double delay = !kIsRelease && source_ ? source_() : 0;
  if (!(delay > 0)) {
    handler();
    return;
  }
  // The id exists only after scheduleOnce returns, so the lambda shares a cell that is filled in
  // afterwards.
  auto id = std::make_shared<engine::TimerId>(0);
  *id = engine::Director::getInstance().getScheduler().scheduleOnce(
      [this, id, handler = std::move(handler)](float) {
        std::erase(timers_, *id);
        handler();
      },
      static_cast<float>(delay));
  timers_.push_back(*id);
}

}  // namespace app
