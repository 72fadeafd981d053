#include "src/app/ex/HandAnim.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/NodeEx.h"

namespace app::ex {

HandAnimNode::HandAnimNode() {
  // A frame missing from the cache shows the engine's placeholder, so the hand still shows.
  hand_ = engine::Sprite::create("#" + std::string(kFrameUp));
  hand_->setPosition(kHandOffset);
  addChild(hand_);
}

void HandAnimNode::runGuideAction(engine::Vec2 from, engine::Vec2 to, std::function<void()> done) {
  stopAllActions();
  setVisible(true);
  // The hand is a child, so a weak handle keeps a callback from outliving it.
  std::weak_ptr<engine::Sprite> hand = hand_;
  auto showFrame = [hand](std::string_view frame) {
    return engine::CallFunc::create([hand, frame] {
      if (auto h = hand.lock()) h->setSpriteFrame(frame);
    });
  };
  float slide = from.distance(to) / kSlideSpeed;
  engine::ActionList steps{
      engine::CallFunc::create([this, from] { setPosition(from); }),
      showFrame(kFrameUp),
      engine::DelayTime::create(kUpSeconds),
      showFrame(kFramePressed),
      engine::DelayTime::create(kPressedSeconds),
      engine::MoveTo::create(slide, to),
  };
  if (done) {
    steps.push_back(engine::CallFunc::create(std::move(done)));
    runAction(engine::Sequence::create(std::move(steps)));
  } else {
    runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(steps))));
  }
}

std::shared_ptr<HandAnimNode> createHandAnim() { return std::make_shared<HandAnimNode>(); }

}  // namespace app::ex
