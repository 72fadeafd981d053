/*
 * Runs a radial sweep on a progress timer held as a child node and calls back when the sweep runs
 * out. build makes the picture and stores range, duration and callback; start then queues showing,
 * sweeping and a closing stop as one sequence on the timer. isRunning therefore reads the timer's
 * action count and needs no flag. build has to come before start, stop and isRunning, which use
 * timer_ unchecked.
 */
#include "src/app/views/table/GameCountDown.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ProgressTimer.h"

namespace app::views {

CountDown::CountDown() = default;

std::shared_ptr<CountDown> CountDown::create(const std::string& sprite, float duration, std::optional<float> start,
                                             std::optional<float> end, EndCallback callback) {
  auto ring = std::make_shared<CountDown>();
  ring->build(sprite, duration, start, end, std::move(callback));
  return ring;
}

void CountDown::build(const std::string& sprite, float duration, std::optional<float> start, std::optional<float> end,
                      EndCallback callback) {
  auto picture = engine::Sprite::create();
  picture->setSpriteFrame(sprite);
  auto timer = engine::ui::ProgressTimer::create(std::move(picture));
  timer->setType(engine::ui::ProgressTimer::Type::Radial);
  timer->setReverseDirection(true);
  timer->setPosition({0, 0});
  timer->setVisible(false);
  if (timer_) removeChild(timer_);
  // Taken before the move below empties the local pointer; timer_ itself owns nothing, so a second
  // build removes the old child first.
  timer_ = timer.get();
  addChild(std::move(timer));
  duration_ = duration;
  if (start) start_ = *start;
  if (end) end_ = *end;
  callback_ = std::move(callback);
}

void CountDown::start(std::optional<float> seconds) {
  const float d = seconds.value_or(duration_);
  // Drops a running sweep without hiding the picture or reporting, so a restart is not taken for
  // an expiry.
  stop(false, false);
  timer_->runAction(engine::Sequence::create(engine::Show::create(),
                                             engine::ProgressFromTo::create(d, start_, end_),
                                             engine::CallFunc::create([this] { stop(); })));
}

void CountDown::stop(bool hide, bool notify) {
  timer_->stopAllActions();
  if (hide) timer_->setVisible(false);
  if (notify && callback_) {
    auto callback = callback_;  // the callback may replace or drop the ring's own
    callback();
  }
}

bool CountDown::isRunning() const { return timer_->getNumberOfRunningActions() > 0; }

}  // namespace app::views
