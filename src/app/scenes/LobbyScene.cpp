/*
 * Feeds the room-list statistic from the lobby's life: creation and the opening or closing of the
 * list pass the device clock to times().
 */
#include "src/app/scenes/LobbyScene.h"

#include "src/app/controllers/LobbyController.h"

namespace app {

LobbyScene::LobbyScene(const json& params) : SceneBase(params) {}

RoomListTimes& LobbyScene::times() {
  static RoomListTimes t{"LobbyScene", "LobbyRoomScene", std::nullopt, std::nullopt};
  return t;
}

void LobbyScene::init(const json& params) {
  SceneBase::init(params);
  times().created(deviceNow());
}

void LobbyScene::initController(const json& params) {
  adoptController(ControllerBase::create<LobbyController>(params));
}

void LobbyScene::didShowedRoomList() { times().didShowedRoomList(deviceNow()); }

void LobbyScene::didClosedRoomList() { times().didClosedRoomList(deviceNow()); }

// The seconds argument is ignored; leaving only drops the marks still running.
void LobbyScene::stSceneDuration(std::int64_t) { times().exited(); }

}  // namespace app
