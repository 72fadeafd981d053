/*
 * Shows one text tip at a time and swaps it for the next with a vertical roll. showTip drops a
 * repeated text, builds a strip with newTipLabel and hands it to showLabelNode, which also accepts
 * a node made elsewhere. The child list owns the strips; labelNode_ only remembers the latest one
 * weakly, so it reads as null once that strip is gone.
 */
#include "src/launch/views/public/TipsLabelNode.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"
#include "src/launch/utils/LaunchDisplayEx.h"

namespace launch {

std::shared_ptr<TipsLabelNode> TipsLabelNode::create() { return std::shared_ptr<TipsLabelNode>(new TipsLabelNode()); }

TipsLabelNode::TipsLabelNode() { setContentSize({0, 32}); }

std::shared_ptr<engine::Node> TipsLabelNode::newTipLabel(const std::string& text) {
  auto label = launchTTFLabel(text, 24, {255, 255, 255, 255}, {0, 0}, engine::TextHAlign::Center, engine::TextVAlign::Center);
  const engine::Size textSize = label->getContentSize();
  // The extra 8 by 4, with the label placed at (4, 2), leaves a margin of 4 at each side and 2
  // above and below: a 100 by 28 text gets a 108 by 32 strip.
  const engine::Size size{textSize.width + 8, textSize.height + 4};
  auto node = engine::Node::create();
  node->setContentSize(size);
  auto backdrop = engine::LayerColor::create({0, 0, 0, 150}, size.width, size.height);
  node->addChild(backdrop);
  label->setAnchorPoint({0, 0});
  label->setPosition({4, 2});
  node->addChild(label);
  return node;
}

void TipsLabelNode::showTip(const std::string& text) {
  // A repeated text does not restart the roll. The stored text starts empty, so an empty first tip
  // shows nothing.
  if (text == tipString_) return;
  tipString_ = text;
  auto label = newTipLabel(text);
  label->setAnchorPoint({0.5f, 0});
  label->setPosition({0, 0});
  showLabelNode(std::move(label));
}

void TipsLabelNode::showLabelNode(std::shared_ptr<engine::Node> label) {
  // Taken before labelNode_ is pointed at the new strip, otherwise the old one could not be found
  // to roll it out.
  engine::Node* old = labelNode_.get();
  addChild(label);
  if (old) {
    // Anchored at its top, so it shrinks towards where its top was.
    old->setAnchorPoint({0.5f, 1});
    // Moving the anchor from bottom to top would shift the strip down by its height; raising y by
    // that height keeps it in place.
    old->setPosition({0, old->getContentSize().height});
    old->runAction(engine::Sequence::create(engine::ScaleTo::create(kRollSeconds, 1, 0), engine::RemoveSelf::create()));
    label->setAnchorPoint({0.5f, 0});
    label->setPosition({0, 0});
    label->setScaleY(0);
    label->runAction(engine::ScaleTo::create(kRollSeconds, 1, 1));
  }
  labelNode_ = engine::WeakRef<engine::Node>(label.get());
}

}  // namespace launch
