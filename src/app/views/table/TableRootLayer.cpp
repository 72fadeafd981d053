/*
 * Creates the table's main layer during construction and passes its ownership to the layer tree,
 * keeping only a plain pointer in `main_`. On entering the scene this layer becomes the main
 * layer's target, unless one is already set.
 */
#include "src/app/views/table/TableRootLayer.h"

#include "src/app/views/table/TableMainLayer.h"

namespace app::views {

TableRootLayer::TableRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = mvc::LayerBase::create<TableMainLayer>(args);
  // The raw pointer is taken before the move into `addChild`, which leaves `main` empty.
  main_ = main.get();
  setMainLayer(main_);
  addChild(std::move(main), kMainZOrder);
}

void TableRootLayer::onEnter() {
  SceneRootLayer::onEnter();
  // Only now does the layer have the owner a weak handle needs.
  if (main_ && !main_->getTarget()) main_->setTarget(this);
}

void TableRootLayer::reloadProfile(const Value& data) {
  if (auto* profile = dynamic_cast<SceneRootLayer*>(getProfileLayer())) profile->reloadView(data);
}

bool TableRootLayer::backOnClicked() {
  engine::Node* child = getChildByTag(kBackChildTag);
  if (!child || getOpacity() == 0) return false;
  child->setVisible(false);
  return true;
}

void TableRootLayer::onExitTransitionDidStart() {
  stopAllActions();
  SceneRootLayer::onExitTransitionDidStart();
}

}  // namespace app::views
