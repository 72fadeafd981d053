#include "src/app/views/lobby/LobbyRootLayer.h"

#include "src/app/views/lobby/LobbyMainLayer.h"

namespace app::views {

LobbyRootLayer::LobbyRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = mvc::LayerBase::create<LobbyMainLayer>(args);
  main->setTarget(this);
  setMainLayer(main.get());
  addChild(std::move(main), kMainZOrder);
}

LobbyMainLayer* LobbyRootLayer::getLobbyMainLayer() const { return dynamic_cast<LobbyMainLayer*>(getMainLayer()); }

void LobbyRootLayer::onExitTransitionDidStart() {
  SceneRootLayer::onExitTransitionDidStart();
  stopAllActions();
}

}  // namespace app::views
