/*
 * Builds the clock from three sprites and keeps both hands turning with endless rotations, started
 * by the constructor's closing call to resetSpeed.
 */
#include "src/app/views/public/ClockNode.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/DisplayEx.h"

namespace app::views {

ClockNode::ClockNode() {
  setName("ClockNode");
  ex::addPlist("texture/home.plist");
  addChild(engine::Sprite::create("#home_door_clock_1.png"));
  minute_ = engine::Sprite::create("#home_door_clock_2.png");
  second_ = engine::Sprite::create("#home_door_clock_3.png");
  for (auto* hand : {minute_.get(), second_.get()}) {
    hand->setAnchorPoint({0, 0.5f});  // turns about the face's centre
    hand->setPosition(0, 0);
  }
  addChild(minute_, 1);
  addChild(second_, 2);
  resetSpeed();
}

// The old rotations must stop first: RotateBy is relative, so a second pair would add to the first
// and double the speed. The hands go on from their present angles.
void ClockNode::resetSpeed(float) {
  minute_->stopAllActions();
  second_->stopAllActions();
  second_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSecondTurn, 360)));
  minute_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kMinuteTurn, 360)));
}

}  // namespace app::views
