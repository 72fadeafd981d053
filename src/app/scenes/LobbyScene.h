#pragma once
// The lobby; its screen is the lobby controller's root layer.
#include "src/app/controllers/LobbyController.h"
#include "src/app/scenes/RoomListScene.h"

namespace app {

struct LobbySceneNames {
  static constexpr const char* kScene = "LobbyScene";
  static constexpr const char* kRoomList = "LobbyRoomScene";
};

class LobbyScene final : public RoomListScene<LobbyController, LobbySceneNames> {
 public:
  using RoomListScene::RoomListScene;
};

}  // namespace app
