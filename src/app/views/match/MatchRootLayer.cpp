#include "src/app/views/match/MatchRootLayer.h"

#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchingLayer.h"

namespace app::views {

MatchRootLayer::MatchRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = mvc::LayerBase::create<MatchMainLayer>(args);
  main->setTarget(this);
  main_ = main.get();
  setMainLayer(main_);
  addChild(std::move(main), kMainZOrder);

  auto matching = mvc::LayerBase::create<MatchingLayer>(args);
  matching->setTarget(this);
  matching->setVisible(false);
  matching_ = matching.get();
  addChild(std::move(matching), kMatchingZOrder);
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
