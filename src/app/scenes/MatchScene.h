#pragma once
// The match screen; its screen is the match controller's root layer.
#include "src/app/scenes/RoomListTimes.h"
#include "src/app/scenes/SceneBase.h"

namespace app {

class MatchScene : public SceneBase {
 public:
  explicit MatchScene(const json& params = nullptr);
  const char* getClassName() const override { return "MatchScene"; }

  void didShowedRoomList();
  void didClosedRoomList();
  static RoomListTimes& times();

 protected:
  void init(const json& params) override;
  void initController(const json& params) override;
  void stSceneDuration(std::int64_t seconds) override;
};

}  // namespace app
