#pragma once
// The app-update screen: the update offer's alert over the loading background. It ends when the
// alert is cancelled or hidden, and ends the program when the alert asks to quit.
#include "src/launch/scenes/LaunchScene.h"

namespace launch {

class UpdateScene : public LaunchScene {
 public:
  static constexpr std::string_view kLayout = "ccs/launch/update/scene_update";

  static std::shared_ptr<UpdateScene> create(EndCall endCall);
  const char* getClassName() const override { return "UpdateScene"; }

 protected:
  explicit UpdateScene(EndCall endCall);
  void onEntry() override;

 private:
  std::shared_ptr<void> mediator_;  // the alert's view
};

}  // namespace launch
