/*
 * Builds the scene's two layers, moves them into the node tree, which owns them from then on, and
 * keeps plain pointers for later calls.
 */
#include "src/app/views/match/MatchRootLayer.h"

#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchingLayer.h"

namespace app::views {

MatchRootLayer::MatchRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = mvc::LayerBase::create<MatchMainLayer>(args);
  main_ = main.get();
  setMainLayer(main_);
  addChild(std::move(main), kMainZOrder);

  auto matching = mvc::LayerBase::create<MatchingLayer>(args);
  // Hidden from the start, so its dimmer does not cover the match screen before a search.
  matching->setVisible(false);
  matching_ = matching.get();
  addChild(std::move(matching), kMatchingZOrder);
}

void MatchRootLayer::onEnter() {
  SceneRootLayer::onEnter();
  // Only now does the layer have the owner a weak handle needs.
  if (main_ && !main_->getTarget()) main_->setTarget(this);
  // A target that is already set is kept, so entering again changes nothing.
  if (matching_ && !matching_->getTarget()) matching_->setTarget(this);
}

void MatchRootLayer::startMatching() {
  if (!matching_) return;
  matching_->setVisible(true);
  matching_->startMatching();
}

void MatchRootLayer::onExitTransitionDidStart() {
  SceneRootLayer::onExitTransitionDidStart();
  stopAllActions();
}

}  // namespace app::views
