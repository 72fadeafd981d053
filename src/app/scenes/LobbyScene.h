#pragma once
// The lobby; its screen is the lobby controller's root layer.
#include "src/app/scenes/RoomListTimes.h"
#include "src/app/scenes/SceneBase.h"

namespace app {

class LobbyScene : public SceneBase {
 public:
  explicit LobbyScene(const json& params = nullptr);
  const char* getClassName() const override { return "LobbyScene"; }

  void didShowedRoomList();
  void didClosedRoomList();
  static RoomListTimes& times();

 protected:
  void init(const json& params) override;
  void initController(const json& params) override;
  void stSceneDuration(std::int64_t seconds) override;
};

}  // namespace app
