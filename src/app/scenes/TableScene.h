#pragma once
// The dormant game table (Chinese chess against the computer, and the card table); entered by
// name, "TableScene", and by no screen of the game. Its screen is the table controller's root
// layer; like the lobby and the match scene it counts how long the table and a room list showed.
#include "src/app/controllers/TableController.h"
#include "src/app/scenes/RoomListScene.h"

namespace app {

struct TableSceneNames {
  static constexpr const char* kScene = "TableScene";
  static constexpr const char* kRoomList = "TableRoomScene";
};

class TableScene final : public RoomListScene<TableController, TableSceneNames> {
 public:
  using RoomListScene::RoomListScene;
};

}  // namespace app
