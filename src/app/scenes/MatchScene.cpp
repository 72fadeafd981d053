/*
 * Makes the match controller and times the main view against the room list.
 */
#include "src/app/scenes/MatchScene.h"

#include "src/app/controllers/MatchController.h"

namespace app {

MatchScene::MatchScene(const json& params) : SceneBase(params) {}

RoomListTimes& MatchScene::times() {
  static RoomListTimes t{"MatchScene", "MatchRoomScene", std::nullopt, std::nullopt};
  return t;
}

void MatchScene::init(const json& params) {
  SceneBase::init(params);
  // times() is one static object that outlives the scene, so creation restarts its marks;
  // otherwise a new scene could count from an earlier one's start.
  times().created(deviceNow());
}

void MatchScene::initController(const json& params) {
  adoptController(ControllerBase::create<MatchController>(params));
}

void MatchScene::didShowedRoomList() { times().didShowedRoomList(deviceNow()); }

void MatchScene::didClosedRoomList() { times().didClosedRoomList(deviceNow()); }

void MatchScene::stSceneDuration(std::int64_t) { times().exited(); }

}  // namespace app
