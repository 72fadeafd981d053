/*
 * Builds the lobby scene around a single main layer, which is handed over to the node tree as a
 * child.
 */
#include "src/app/views/lobby/LobbyRootLayer.h"

#include "src/app/views/lobby/LobbyMainLayer.h"

namespace app::views {

LobbyRootLayer::LobbyRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = mvc::LayerBase::create<LobbyMainLayer>(args);
  // The raw pointer is registered first, because the move on the next line leaves `main` empty.
  setMainLayer(main.get());
  addChild(std::move(main), kMainZOrder);
}

void LobbyRootLayer::onEnter() {
  SceneRootLayer::onEnter();
  // Only now does the layer have the owner a weak handle needs.
  if (auto* main = getLobbyMainLayer(); main && !main->getTarget()) main->setTarget(this);
}

LobbyMainLayer* LobbyRootLayer::getLobbyMainLayer() const { return dynamic_cast<LobbyMainLayer*>(getMainLayer()); }

void LobbyRootLayer::onExitTransitionDidStart() {
  SceneRootLayer::onExitTransitionDidStart();
  stopAllActions();
}

}  // namespace app::views
