#pragma once
// The lobby scene's own view: it holds the lobby's one main layer.
#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class LobbyMainLayer;

class LobbyRootLayer : public SceneRootLayer {
 public:
  static constexpr int kMainZOrder = 1;

  explicit LobbyRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "LobbyRootLayer"; }

  LobbyMainLayer* getLobbyMainLayer() const;

  void onEnter() override;
  void onExitTransitionDidStart() override;

  // The room list and the package board are not part of this lobby.
  void didShowedRoomList() {}
  void didClosedRoomList() {}
};

}  // namespace app::views
