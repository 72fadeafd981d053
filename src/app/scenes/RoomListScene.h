#pragma once
// The lobby and the match scene are one scene under two names: each makes its own controller and
// counts how long its main view and its room list were shown, in times shared by the class.
#include "src/app/controllers/ControllerBase.h"
#include "src/app/scenes/RoomListTimes.h"
#include "src/app/scenes/SceneBase.h"

namespace app {

// Names has `kScene` (the class name, also the main view's statistic) and `kRoomList`.
template <class Controller, class Names>
class RoomListScene : public SceneBase {
 public:
  explicit RoomListScene(const json& params = nullptr) : SceneBase(params) {}
  const char* getClassName() const override { return Names::kScene; }

  void didShowedRoomList() { times().didShowedRoomList(deviceNow()); }
  void didClosedRoomList() { times().didClosedRoomList(deviceNow()); }
  static RoomListTimes& times() {
    static RoomListTimes t{Names::kScene, Names::kRoomList, std::nullopt, std::nullopt};
    return t;
  }

 protected:
  void init(const json& params) override {
    SceneBase::init(params);
    times().created(deviceNow());
  }
  void initController(const json& params) override {
    adoptController(ControllerBase::create<Controller>(params));
  }
  void stSceneDuration(std::int64_t) override { times().exited(); }
};

}  // namespace app
