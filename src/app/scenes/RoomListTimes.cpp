/*
 * Keeps two optional start times that take turns: showing or closing the room list starts one
 * count and, if the other was running, clears it and reports its seconds.
 */
#include "src/app/scenes/RoomListTimes.h"

#include "src/app/models/st/STManager.h"

namespace app {

void RoomListTimes::created(std::int64_t now) {
  startShowHomeTime_ = now;
  startShowRoomListTime_.reset();
}

void RoomListTimes::didShowedRoomList(std::int64_t now) {
  startShowRoomListTime_ = now;
  // Created at 100 and shown at 130, this sends 30 for homeName; a second show in a row sends
  // nothing but restarts the list's count.
  if (!startShowHomeTime_) return;
  const std::int64_t seconds = now - *startShowHomeTime_;
  startShowHomeTime_.reset();
  reportSceneDuration(homeName, seconds);
}

void RoomListTimes::didClosedRoomList(std::int64_t now) {
  startShowHomeTime_ = now;
  if (!startShowRoomListTime_) return;
  const std::int64_t seconds = now - *startShowRoomListTime_;
  startShowRoomListTime_.reset();
  reportSceneDuration(roomListName, seconds);
}

void RoomListTimes::exited() {
  startShowHomeTime_.reset();
  startShowRoomListTime_.reset();
}

void reportSceneDuration(const std::string& sceneName, std::int64_t seconds) {
  gKVSTMgr().stLESceneDuration(sceneName, seconds);
}

}  // namespace app
