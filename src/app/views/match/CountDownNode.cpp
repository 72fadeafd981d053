/*
 * Shows a radial countdown: start() sets the length and a full white dial, updRemTime() animates
 * one second of it, and stop() hides it.
 */
#include "src/app/views/match/CountDownNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ProgressTimer.h"

namespace app::views::match {

CountDownNode::CountDownNode(EndCallback endCallback) : endCallback_(std::move(endCallback)) {
  auto picture = engine::Sprite::create();
  picture->setSpriteFrame(kFrame);
  auto timer = engine::ui::ProgressTimer::create(std::move(picture));
  timer->setType(engine::ui::ProgressTimer::Type::Radial);
  timer->setReverseDirection(true);
  timer->setVisible(false);
  timer_ = timer.get();
  addChild(std::move(timer));
}

void CountDownNode::start(float totalSeconds) {
  // NaN, infinity and lengths below 1 become 1, which keeps the divisions in updRemTime() away
  // from zero.
  total_ = std::isfinite(totalSeconds) && totalSeconds >= 1 ? totalSeconds : 1;
  stop(false);
  timer_->setPercentage(100);
  timer_->setColor({255, 255, 255});
  timer_->setVisible(true);
}

void CountDownNode::updRemTime(float remaining) {
  // With 5 of 10 seconds left, f is 0.5 and g is 0.4: the dial runs from 50 to 40 percent while
  // green and blue move to 128, reddening it.
  const float f = std::clamp(remaining / total_, 0.0f, 1.0f);
  const float g = std::clamp((remaining - 1) / total_, 0.0f, 1.0f);
  timer_->stopAllActions();
  const auto fade = static_cast<std::uint8_t>(std::lround(255 * f));
  timer_->runAction(engine::Spawn::create(engine::ProgressFromTo::create(1, 100 * f, 100 * g),
                                          engine::TintTo::create(1, 255, fade, fade)));
}

void CountDownNode::stop(bool call) {
  timer_->stopAllActions();
  timer_->setVisible(false);
  // start() passes false, so restarting does not report an end.
  if (call && endCallback_) endCallback_();
}

}  // namespace app::views::match
