/*
 * Measures two views that take turns: at most one start mark is set at a time, and each switch
 * closes one and opens the other.
 */
#include "src/app/scenes/RoomListTimes.h"

#include "src/app/models/st/STManager.h"

namespace app {

void RoomListTimes::created(std::int64_t now) {
  startShowHomeTime = now;
  startShowRoomListTime.reset();
}

// Created at 100 and shown at 130 reports 30 for homeName; closing at 150 reports 20 for
// roomListName.
void RoomListTimes::didShowedRoomList(std::int64_t now) {
  startShowRoomListTime = now;
  if (!startShowHomeTime) return;
  const std::int64_t seconds = now - *startShowHomeTime;
  startShowHomeTime.reset();
  reportSceneDuration(homeName, seconds);
}

void RoomListTimes::didClosedRoomList(std::int64_t now) {
  startShowHomeTime = now;
  if (!startShowRoomListTime) return;
  const std::int64_t seconds = now - *startShowRoomListTime;
  startShowRoomListTime.reset();
  reportSceneDuration(roomListName, seconds);
}

void RoomListTimes::exited() {
  startShowHomeTime.reset();
  startShowRoomListTime.reset();
}

void reportSceneDuration(const std::string& sceneName, std::int64_t seconds) {
  gKVSTMgr().stLESceneDuration(sceneName, seconds);
}

}  // namespace app
