#pragma once
// The two screen times the lobby and the match scene keep for the scene-duration statistic: how
// long the main view and the room list were shown. Shared by every scene of one class.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RoomListTimes {
  std::string homeName;      // "LobbyScene" / "MatchScene"
  std::string roomListName;  // "LobbyRoomScene" / "MatchRoomScene"
  std::optional<std::int64_t> startShowHomeTime_;
  std::optional<std::int64_t> startShowRoomListTime_;

  void created(std::int64_t now);
  // Each sends the time of the view that was left, when it was being counted.
  void didShowedRoomList(std::int64_t now);
  void didClosedRoomList(std::int64_t now);
  // Nothing is sent.
  void exited();
};

// Queues the scene-duration statistic.
void reportSceneDuration(const std::string& sceneName, std::int64_t seconds);

}  // namespace app
