/*
 * Runs an alert's life around two children: the dimmer at z 0 and the root node at z 1 that holds
 * the content. A subclass adds them first, then show reveals both. A tap on the dimmer or the back
 * key leads through close to hide, which tells the observer, blanks both children and schedules
 * the removal. The showing and hiding flags keep these paths from closing the alert twice.
 */
#include "src/app/views/public/AlertLayerBase.h"

#include <algorithm>

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"

namespace app::views {

AlertLayerBase::~AlertLayerBase() {
  // The dimmer is shared and may outlive the alert, while its owner is a plain pointer that would
  // dangle.
  if (blockLayer_) blockLayer_->setOwner(nullptr);
}

BlockLayer& AlertLayerBase::addBlockLayer(engine::Color4B color, bool touchFalse) {
  if (blockLayer_) {
    // The replaced dimmer must stop reporting here, as someone else may still hold it.
    blockLayer_->setOwner(nullptr);
    blockLayer_->removeFromParent();
  }
  blockLayer_ = mvc::LayerBase::create<BlockLayer>();
  blockLayer_->color(color);
  blockLayer_->setOwner(this);
  blockLayer_->setTarget(this);
  blockLayer_->setIsTouchFalse(touchFalse);
  addChild(blockLayer_, 0);
  return *blockLayer_;
}

std::shared_ptr<engine::Node> AlertLayerBase::addScreenLayout(std::string_view name) {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  auto root = engine::Node::create();
  root->setContentSize(screen);
  addChild(root, 1);
  // Set before the layout is loaded, so showing and hiding have a root node even when loading
  // fails.
  setRootNode(root);
  auto layout = ex::getCcsViewByName(name).root;
  if (!layout) return nullptr;
  engine::fitToSize(*layout, screen);
  engine::doLayout(*layout, screen);
  root->addChild(layout);
  return layout;
}

std::shared_ptr<engine::Node> AlertLayerBase::addFittedBoard(engine::Size size) {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  auto root = std::make_shared<engine::Node>();
  root->setContentSize(size);
  root->setAnchorPoint({0.5f, 0.5f});
  root->setPosition(screen.width / 2, screen.height / 2);
  ex::setBlock(*root, true);
  setRootNode(root);
  addChild(root, 1);
  auto board = std::make_shared<engine::Node>();
  board->setContentSize(size);
  board->setAnchorPoint({0.5f, 0.5f});
  board->setPosition(size.width / 2, size.height / 2);
  // The fit scale sits on the board because rootNodeShow and rootNodeHide overwrite the root's
  // scale. A 1000 wide board on a 750 wide screen gets 730 / 1000 = 0.73; a wider screen never
  // enlarges it.
  board->setScale(std::min(1.0f, (screen.width - 20) / size.width));
  root->addChild(board);
  return board;
}

void AlertLayerBase::setCanBlockLayerLongClick(bool on) {
  if (blockLayer_) blockLayer_->setIsCanLongClick(on);
}

bool AlertLayerBase::backKeyOnClicked() {
  if (showing_ || hiding_ || !enableBackKeyToClose_) return false;
  close();
  return true;
}

void AlertLayerBase::blockLayerDidClicked(BlockLayer&) {
  if (!showing_ && !hiding_ && enableOutside_) close();
}

void AlertLayerBase::rootNodeShow(float duration, float delay) {
  if (!rootNode_) return;
  auto* node = rootNode_.get();
  node->setVisible(false);
  if (duration > 0) {
    node->setScale(0);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::ScaleTo::create(duration, 1)));
  } else {
    // Undoes the zero scale that rootNodeHide leaves behind.
    node->setScale(1);
    if (delay > 0) {
      node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    } else {
      node->setVisible(true);
    }
  }
}

void AlertLayerBase::rootNodeHide(float duration) {
  if (!rootNode_) return;
  if (duration > 0) {
    rootNode_->runAction(engine::ScaleTo::create(duration, 0));
  } else {
    rootNode_->setScale(0);
  }
}

void AlertLayerBase::show(bool, float delay) {
  // hiding_ is not reset here, so an alert that has begun to hide cannot be shown again unless
  // setHiding clears it.
  if (hiding_) return;
  showing_ = true;
  rootNodeShow(0, delay);
  if (blockLayer_) blockLayer_->show(0, kAlertShownOpacity, delay);
  showing_ = false;
}

void AlertLayerBase::hide(bool) {
  if (hiding_) return;
  // Keep ourselves alive through the observer, which usually drops its reference to us.
  auto self = weak_from_this().lock();
  if (auto* observer = dynamic_cast<AlertCloseObserver*>(getAlertTarget())) observer->didCloseAlertLayer(*this);
  showing_ = false;
  hiding_ = true;
  rootNodeHide(0);
  if (blockLayer_) blockLayer_->hide(0);
  // Removal waits for an action, so the touch or key call that led here can finish while the alert
  // is still in the tree.
  runAction(engine::Sequence::create(engine::DelayTime::create(kAlertRemoveDelay), engine::RemoveSelf::create()));
}

}  // namespace app::views
