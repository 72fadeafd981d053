#pragma once
// The match scene; its screen is the match controller's root layer.
#include "src/app/controllers/MatchController.h"
#include "src/app/scenes/RoomListScene.h"

namespace app {

struct MatchSceneNames {
  static constexpr const char* kScene = "MatchScene";
  static constexpr const char* kRoomList = "MatchRoomScene";
};

class MatchScene final : public RoomListScene<MatchController, MatchSceneNames> {
 public:
  using RoomListScene::RoomListScene;
};

}  // namespace app
