/*
 * Runs a count-down as actions on the ring itself, so no per-frame code is needed here. The end of
 * the actions and an outside caller both finish through stop.
 */
#include "src/app/views/table/CountDownNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ProgressTimer.h"

namespace app::views::table {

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

void CountDownNode::start(float seconds) {
  // Ends a running count without calling back, so a restart isn't taken for an end.
  stop(false);
  // The last run may have left the ring red.
  timer_->setColor({255, 255, 255});
  timer_->setVisible(true);
  timer_->setPercentage(100);
  timer_->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ProgressFromTo::create(seconds, 100, 0), engine::TintTo::create(seconds, 255, 0, 0)),
      engine::CallFunc::create([this] { stop(true); })));
}

void CountDownNode::stop(bool call) {
  timer_->stopAllActions();
  // Hidden before the callback, so a callback that calls start again leaves the new ring visible.
  timer_->setVisible(false);
  if (call && endCallback_) endCallback_();
}

}  // namespace app::views::table
